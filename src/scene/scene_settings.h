// The game's settings: the records of scene 0 of the scene table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "scene/scene_state.h"

// SceneSettings and Scene0Settings: scene/scene_state.h.

// The settings after the defaults and every record of scene 0 in file order
// (a later record of a kind wins). Angle units other than 256 and 4096 are ignored.
SceneSettings ReadSceneSettings();
// The settings in force, and the ones the scene table gives: Scene0Settings :=
// ReadSceneSettings(); GameWidth, GameHeight := its game size; the angle system
// takes its units. The entry point calls it after LoadSceneFile and applies the
// rest (start-up mode, colour) to its own settings.
void ApplySceneSettings();

// A settings value read as the C library's atoi reads it (leading blanks, a
// sign, digits; anything else ends it; "abc" is 0), limited to the int32 range.
int32_t ReadSettingInt(std::string_view value);
