// The game's settings: the records of scene 0 of the scene table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "system/error_report.h"

struct SceneSettings {
  std::string windowTitle = kEngineCaption;  // CP932 bytes
  int32_t gameWidth = 640;    // -1: a window mode uses the desktop's size
  int32_t gameHeight = 480;
  int32_t startMode = 1;      // 1 ask, 2 window, other full screen
  int32_t color32 = 0;        // non-zero: 32-bit colour
  int32_t reserved = 0;
  int32_t angleUnits = 256;   // steps per circle: 256 or 4096
};

// The settings after the defaults and every record of scene 0 in file order
// (a later record of a kind wins). Angle units other than 256 and 4096 are ignored.
SceneSettings ReadSceneSettings();
// The settings in force, and the ones the scene table gives: Scene0Settings :=
// ReadSceneSettings(); GameWidth, GameHeight := its game size; the angle system
// takes its units. The entry point calls it after LoadSceneFile and applies the
// rest (start-up mode, colour) to its own settings.
extern SceneSettings Scene0Settings;
void ApplySceneSettings();

// A settings value read as the C library's atoi reads it (leading blanks, a
// sign, digits; anything else ends it; "abc" is 0), limited to the int32 range.
int32_t ReadSettingInt(std::string_view value);
