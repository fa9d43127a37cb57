/*
 * Defines the shared scene variables; their reset goes through ResetSceneLoader, which also clears
 * the loader's private flags.
 */
#include "scene/scene_state.h"

#include "scene/scene_loader.h"

SceneSettings Scene0Settings;

int32_t LoaderState;
int32_t LoaderTotalSteps;
int32_t LoaderStepsDone;
int32_t LoaderScanPosition;
int32_t TablesSceneNumber;
int32_t GameDataReleased;

int32_t TempSaveWritten;

void ResetSceneState() {
  Scene0Settings = SceneSettings{};
  ResetSceneLoader();
  TempSaveWritten = 0;
}
