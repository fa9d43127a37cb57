#include "shell/screen_setup.h"

#include "audio/music.h"
#include "audio/sound_objects.h"
#include "draw/fonts.h"
#include "draw/screen.h"
#include "render3d/device3d.h"
#include "system/input.h"
#include "system/input_joystick.h"
#include "system/system_functions.h"
#include "system/system_state.h"

int32_t SetUpScreen(int32_t width, int32_t height) {
  if (voDraw::Screen(width, height, 1) == 0) return 0;
  // The 3D device, sound, MIDI and CD audio come before the input devices.
  // A failed 3D device leaves 3D drawing off (the start-up probe). Sound runs on the null sink when no
  // audio device opens, so a headless game keeps its sounds. MIDI may then
  // take sound slot 0 for its port; the CD table starts empty.
  vo4D::Init();
  voSound::Init();
  voSound::ClearSlots();
  voMusic::Init();
  voMusic::ResetCd();
  voSystem::Init();
  voDraw::InitFontList();
  ResetJoysticks();
  if (CursorClipped != 0) voSystem::ClipCursorToWindow();
  return 1;
}
