/*
 * Releases the subsystems once, guarded by a flag, because several paths lead here, among them a
 * failed load, a quit request and a restart. The window is asked to close only if ClosingState is
 * still 0.
 */
#include "shell/quit_application.h"

#include "audio/media_objects.h"
#include "audio/music.h"
#include "audio/sound_objects.h"
#include "draw/fonts.h"
#include "draw/screen.h"
#include "scene/scene_loader.h"
#include "platform/window.h"
#include "render3d/device3d.h"
#include "system/input.h"
#include "script/vm/variable_table.h"
#include "shell/game_frame.h"
#include "system/options.h"
#include "system/trace.h"

namespace {
bool Done = false;
}  // namespace

int32_t QuitApplication() {
  if (Done) return 1;
  // Set before the releases, so a nested call returns at once.
  Done = true;
  ShutdownGameData();
  voMusic::Release();
  vo4D::Uninit();
  voSystem::Release();
  voDraw::FreeFontBlock();
  voSound::Release();
  // CD audio is stopped last; the media players go with the sound output.
  voMusic::StopCd();
  ResetMediaObjects();
  voDraw::Uninit();
  if (ClosingState == 0) PostCloseMessage();
  ClosingState = 2;
  TraceLine("shut down after %d frames, g0 %d", RunningFrames, GlobalInts[0]);
  return 1;
}

void ShutDown() {
  ShutdownGameData();
  QuitApplication();
}

void ResetQuitApplication() { Done = false; }
