/*
 * Resets the state of each subsystem and then fills the dispatch tables. The fill has to come
 * after ResetVmState, which nulls every command, getter and setter slot and would wipe entries
 * stored earlier.
 */
#include "shell/engine_state.h"

#include "audio/audio_state.h"
#include "draw/draw_state.h"
#include "events/events_state.h"
#include "gamedata/gamedata_state.h"
#include "particles/particles_state.h"
#include "render3d/render3d_state.h"
#include "scene/scene_state.h"
#include "script/commands/commands_state.h"
#include "script/vm/vm_state.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "system/system_state.h"

void ResetEngineState() {
  // Bottom to top.
  ResetSystemState();
  ResetDrawState();
  ResetAudioState();
  ResetRender3DState();
  ResetGameDataState();
  ResetEventsState();
  ResetVmState();
  ResetParticlesState();
  ResetSceneState();
  ResetCommandsState();
  ResetShellState();
  FillDispatchTables(16);
}
