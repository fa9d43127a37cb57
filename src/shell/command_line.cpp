/*
 * Turns the saved argument text into settings by searching it for fixed option words. An absent
 * option leaves its setting as it was, so defaults have to be in place before the call.
 */
#include "shell/command_line.h"

#include <string_view>

#include "scene/scene_settings.h"
#include "system/options.h"
#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

std::string_view Args() { return voSystem::GetCommandLineArgs(); }

bool Has(std::string_view text) { return HasCommandLineOption(text) >= 0; }

// The percentage after "-vs" / "-va" and one blank, as atoi reads it; false
// when the option is absent or nothing follows it.
bool ReadPercent(std::string_view option, float* volume) {
  int32_t at = HasCommandLineOption(option);
  if (at < 0) return false;
  std::string_view args = Args();
  // One character past the option: for "-vs 50" at offset 0 this is 0 + 3 + 1 = 4, the "5", and 50
  // becomes 0.5.
  size_t number = static_cast<size_t>(at) + option.size() + 1;
  if (number >= args.size()) return false;
  *volume = static_cast<float>(ReadSettingInt(args.substr(number))) * 0.01f;
  return true;
}

}  // namespace

void ReadCommandLineOptions() {
  if (Has("-reload")) ReloadOption = ReloadFlag = 1;
  if (Has("-novsync")) NoVsyncLock = 1;
  if (Has("-sleep0")) SleepWait = 0;
  // Tested after -sleep0, so -1 stands when both are given.
  if (Has("-nosleep")) SleepWait = -1;
  if (Has("-nostop")) WindowFlags |= kWindowKeepRunning;
  if (Has("-wm")) {
    static constexpr std::string_view kModes[] = {"-wm full", "-wm window", "-wm w2", "-wm w3",
                                                  "-wm w4",   "-wm wh",     "-wm wq"};
    // The first match in table order wins, not the first in the text. The index plus 1 is the mode
    // number, so "-wm w2" stores 3.
    for (int32_t i = 0; i < 7; ++i) {
      if (Has(kModes[i])) {
        ScreenModeOption = i + 1;
        break;
      }
    }
  }
  if (Has("-color")) {
    if (Has("-color 16")) ColourOption = 1;
    else if (Has("-color 32")) ColourOption = 2;
  }
  if (Has("-ws")) {
    if (Has("-ws vsync")) {
      SetRefreshMode(1);
      WsOptionGiven = 1;
    } else if (Has("-ws vs2")) {
      SetRefreshMode(2);
      WsOptionGiven = 1;
    } else if (Has("-ws novsync")) {
      SetRefreshMode(0);
      WsOptionGiven = 1;
    }
  }
  ReadPercent("-vs", &SoundMasterVolume);
  ReadPercent("-va", &MusicMasterVolume);
}
