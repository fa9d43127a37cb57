// The scene room's state: the game's settings from scene 0, the scene
// loader's progress and the temporary-save flag. Defined in scene_state.cpp;
// ResetSceneState puts each value back to its start value.
#pragma once
#include <cstdint>
#include <string>

#include "system/error_report.h"

// The game's settings: the records of scene 0 (scene/scene_settings.h).
struct SceneSettings {
  std::string windowTitle = kEngineCaption;  // CP932 bytes
  int32_t gameWidth = 640;    // -1: a window mode uses the desktop's size
  int32_t gameHeight = 480;
  int32_t startMode = 1;      // 1 ask, 2 window, other full screen
  int32_t color32 = 0;        // non-zero: 32-bit colour
  int32_t reserved = 0;
  int32_t angleUnits = 256;   // steps per circle: 256 or 4096
};
// The settings in force (ApplySceneSettings).
extern SceneSettings Scene0Settings;

// The scene loader (scene/scene_loader.h).
// Loader state: 0 idle .. 6.
extern int32_t LoaderState;
extern int32_t LoaderTotalSteps;
extern int32_t LoaderStepsDone;
extern int32_t LoaderScanPosition;

// The number of the scene whose tables the loader built, 0 while none are
// loaded. sScene names the next scene as soon as a change is asked for, while
// the tables stay the old scene's until its loader starts.
extern int32_t TablesSceneNumber;

// 1 from the start of the shut-down on.
extern int32_t GameDataReleased;

// 1 once the temporary save has been written; no further event pass runs
// (scene/save_file.h).
extern int32_t TempSaveWritten;

void ResetSceneState();
