/*
 * Searches the saved argument text for options and guards the refresh mode against the
 * vertical-sync lock.
 */
#include "system/options.h"

#include <string_view>

#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

std::string_view Args() { return voSystem::GetCommandLineArgs(); }

}  // namespace

int32_t HasCommandLineOption(std::string_view text) {
  // A match at the very start returns 0, so callers must compare with -1.
  size_t at = Args().find(text);
  return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

void SetRefreshMode(int32_t mode) {
  if (NoVsyncLock == 0) RefreshMode = mode;
}
