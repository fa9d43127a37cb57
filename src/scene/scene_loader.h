// The scene loader: one resource of the scene per call, so that the window
// keeps presenting while a scene loads; and the lifetime of a scene's data.
#pragma once
#include <cstdint>
#include <vector>

#include "gamedata/scene_resources.h"

// Loader state: 0 idle .. 6.
extern int32_t LoaderState;
extern int32_t LoaderTotalSteps;
extern int32_t LoaderStepsDone;
extern int32_t LoaderScanPosition;

// 1 from the start of the shut-down on.
extern int32_t GameDataReleased;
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
// Puts the loader and the shut-down flags back to their start (tests, start-up).
void ResetSceneLoader();
