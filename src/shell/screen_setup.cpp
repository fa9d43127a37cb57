#include "shell/screen_setup.h"

#include "audio/music.h"
#include "audio/sound_objects.h"
#include "draw/fonts.h"
#include "draw/screen.h"
#include "system/input.h"
#include "system/input_joystick.h"
#include "system/system_functions.h"
#include "system/system_state.h"

int32_t SetUpScreen(int32_t width, int32_t height) {
  if (voDraw::Screen(width, height, 1) == 0) return 0;
  // The 3D device, sound, MIDI and CD audio come before the input devices
  // once their subsystems start here. Sound runs on the null sink when no
  // audio device opens, so a headless game keeps its sounds. MIDI may then
  // take sound slot 0 for its port; the CD table starts empty.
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
