/*
 * Takes the program from a finished screen set-up to the running game in two calls of
 * StartupFrame. The first decides on 3D drawing and runs InitEngine, which fills the tables,
 * creates the engine images and sets the defaults; the second may replace the start scene by the
 * saved one and then hands over to the game frame. Failures travel through QuitRequest and
 * InitError, which StartupFrame turns into a shutdown.
 */
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "audio/pxtone.h"
#include "common/random.h"
#include "draw/image_objects.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/draw_types.h"
#include "events/event_pass.h"
#include "events/map_draw_table.h"
#include "events/paths.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "gamedata/scene_table.h"
#include "particles/emission.h"
#include "particles/particle_handlers.h"
#include "particles/particle_tables.h"
#include "platform/window.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"
#include "render3d/textures.h"
#include "script/commands/input_record.h"
#include "script/commands/command_families.h"
#include "script/commands/path_commands.h"
#include "script/vm/scripted_moves.h"
#include "script/vm/variable_table.h"
#include "system/error_report.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "system/input_joystick.h"
#include "system/options.h"
#include "shell/quit_application.h"
#include "system/requests.h"
#include "system/system_functions.h"
#include "system/system_state.h"
#include "system/trace.h"


namespace {

// Tells the two start-up calls apart; it stays false when the call ends in the shutdown at the top
// of StartupFrame.
bool FirstFrameDone = false;

// Begins a trial scene and turns 3D on only if that works; the scene is ended again so that none
// stays open. It must run before InitEngine, which creates the tint flat only when Draw3DOn is
// set.
void Decide3D() {
  Draw3DOn = false;
  if (HasCommandLineOption("-no3d") >= 0) return;
  if (!vo4D::HasDevice()) return;
  CurrentTextureMemo = 0xFFFF;
  if (vo4D::BeginScene()) {
    Draw3DOn = true;
    vo4D::Clear();
    vo4D::EndScene();
  }
}

}  // namespace

// The event-kind and move-type tables get their base entries before the particle and script
// modules register theirs in the same tables.
void FillDispatchTables(int32_t colourDepth) {
  SetEventKindTable();
  RegisterParticleEventKinds(EventKindTable);
  if (colourDepth == 32) {
    SetDrawTypeTable32();
    SetParticleRenderers32();
  } else {
    SetDrawTypeTable16();
    SetParticleRenderers16();
  }
  SetMoveTypeTable();
  RegisterScriptedMoveTypes(MoveTypeTable);
  InitCommandTable();
  SetPathActionTable();
  RegisterPathPointActions();
  PathEmitterBurst = EmitParticleBurst;
  SetMapDrawTable();
  InitVariableTable();
  SetParticleMoveTable();
}

void InitEngine() {
  // 1. Flags and the random seed.
  QuitRequest = 0;
  InitError = 0;
  ResetSceneLoader();
  SetProgramRandomSeed(1);

  // 2. Dispatch tables.
  FillDispatchTables(ColorMode == 1 ? 32 : 16);

  // 3. Angle tables.
  BuildAllAngleTables();

  // 4. Engine images: the work object is a square large enough for either side.
  int32_t width = GameWidth;
  int32_t height = GameHeight;
  if (width == -1) voSystem::GetDisplaySize(width, height);
  // A 640 x 480 game gets a 640 x 640 work object.
  int32_t side = std::max(width, height);
  WorkObject = voDraw::CreateObject(side, side, 1);
  SysFontObject = voDraw::LoadObject(kSysFontName, 2, nullptr);
  if (SysFontObject == 0) {
    TraceLine("the system font could not be loaded");
    QuitRequest = 1;
  }
  // Leaves the defaults below unset; StartupFrame checks QuitRequest after this call and shuts
  // down.
  if (QuitRequest != 0) return;

  // 5. Defaults.
  HitTolerance = 0.999f;
  SceneNumber = 1;
  ScenePending = 1;
  LoadRequest = 0;
  SaveRequest = 0;
  RefreshOn = 1;
  FrameSkipOn = 0;
  LoadInfoOn = 0;
  ScreenTint = 0;
  SleepTime = 13;
  ClearOneShotInputs();
  SetJoystickDefaults();
  std::fill(std::begin(GlobalInts), std::end(GlobalInts), 0);

  // 6. The window title; the last kind-10000 record of scene 0 wins.
  for (const SceneRecord& r : SceneTable)
    if (r.scene == 0 && r.kind == kSettingWindowTitle) WindowSetTitle(std::string(SceneValue(r)).c_str());

  // 7. The tint flat of the screen tint.
  if (Draw3DOn) TintFlat = vo4D::Flat::Create();

  // 8. "-novsync" keeps vertical sync off.
  if (HasCommandLineOption("-novsync") >= 0) RefreshMode = 0;

  // 9. pxtone.
  ReadyPxtone(WindowHandle());
}

void StartupFrame() {
  // Comes before any engine work, so a failed InitScreen ends the program without InitEngine
  // having run.
  if (QuitRequest != 0 || InitError != 0) {
    ShutDown();
    return;
  }
  if (!FirstFrameDone) {
    Decide3D();
    InitEngine();
    voDraw::ClearScreen();
    voDraw::Present();
    FirstFrameDone = true;
    if (QuitRequest != 0) ShutDown();
    return;
  }
  if (ReloadOption != 0) {
    int32_t scene = 0;
    // A failed read raises the quit. A scene number of 0 or less is no error: scene 1, left
    // pending by InitEngine, then stays the start scene.
    if (!ReadSaveSceneNumber(kTempSaveName, &scene)) {
      QuitRequest = 1;
    } else if (scene > 0) {
      SceneNumber = scene;
      ScenePending = 1;
    }
    if (QuitRequest != 0) {
      // End here: loading scene 1 under the raised quit would report a
      // failed event file as well.
      ShowEngineWarning(kTempSaveReadMessage);
      ShutDown();
      return;
    }
  }
  FrameState = kFrameGame;
}

void ResetStartupFrames() { FirstFrameDone = false; }
