// The scene loader: one resource of the scene per call, so that the window
// keeps presenting while a scene loads; and the lifetime of a scene's data.
#pragma once
#include <cstdint>
#include <vector>

#include "gamedata/scene_resources.h"
#include "scene/scene_state.h"

// The loader state and GameDataReleased: scene/scene_state.h.
inline int32_t IsGameDataReleased() { return GameDataReleased; }

inline constexpr char kLoadingFormat[] = "NowLoading...[%d/%d]";
inline constexpr char kInitializingText[] = "Initialize...         ";

// One step of loading scene sScene: 0 busy, 1 loaded (idle again), -1 the
// scene has no event data file or loading it failed.
int32_t LoadSceneStep();
// Releases everything that belongs to the scene.
void UnloadGameData();
// Releases the scene and the program-wide data, once.
void ShutdownGameData();
// The 3D flats of the loaded events (only while 3D drawing is on).
void CreateEventFlats();
// Puts the loader and the shut-down flags back to their start (start-up, the room's reset).
void ResetSceneLoader();
