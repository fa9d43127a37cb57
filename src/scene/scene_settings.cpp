/*
 * Gathers the program-wide settings from the scene 0 records, then applies the screen size and
 * angle units. The other settings are only kept in Scene0Settings.
 */
#include "scene/scene_settings.h"

#include "events/angles.h"
#include "gamedata/scene_table.h"
#include "system/system_state.h"


namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// Reads leading blanks, one sign and digits, and stops at the first other character: " -12px"
// gives -12, an empty text 0.
int32_t ReadSettingInt(std::string_view value) {
  size_t k = 0;
  while (k < value.size() && IsBlank(value[k])) ++k;
  bool negative = false;
  if (k < value.size() && (value[k] == '+' || value[k] == '-')) negative = value[k++] == '-';
  int64_t n = 0;
  for (; k < value.size() && value[k] >= '0' && value[k] <= '9'; ++k) {
    n = n * 10 + (value[k] - '0');
    // The cap stops overflow yet leaves room for -2147483648; 5000000000 ends as 2147483647.
    if (n > int64_t{INT32_MAX} + 1) n = int64_t{INT32_MAX} + 1;
  }
  if (negative) n = -n;
  if (n > INT32_MAX) n = INT32_MAX;
  return static_cast<int32_t>(n);
}

SceneSettings ReadSceneSettings() {
  SceneSettings s;
  for (const SceneRecord& r : SceneTable) {
    // When a kind occurs twice, the later record wins.
    if (r.scene != 0) continue;
    std::string_view value = SceneValue(r);
    switch (r.kind) {
      case kSettingWindowTitle: s.windowTitle = std::string(value); break;
      case kSettingGameWidth: s.gameWidth = ReadSettingInt(value); break;
      case kSettingGameHeight: s.gameHeight = ReadSettingInt(value); break;
      case kSettingStartMode: s.startMode = ReadSettingInt(value); break;
      case kSettingColor32: s.color32 = ReadSettingInt(value); break;
      case kSettingReserved: s.reserved = ReadSettingInt(value); break;
      case kSettingAngleUnits: {
        int32_t units = ReadSettingInt(value);
        // Any other number leaves the earlier value in place.
        if (units == 256 || units == 4096) s.angleUnits = units;
        break;
      }
      default: break;
    }
  }
  return s;
}

void ApplySceneSettings() {
  Scene0Settings = ReadSceneSettings();
  GameWidth = Scene0Settings.gameWidth;
  GameHeight = Scene0Settings.gameHeight;
  SetAngleUnits(Scene0Settings.angleUnits);
}
