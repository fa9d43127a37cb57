/*
 * Zeroes the request flags and both slots; ResetSystemState runs it too.
 */
#include "system/requests.h"

void ClearRequests() {
  ScenePending = 0;
  LoadRequest = 0;
  SaveRequest = 0;
  SaveSlot = 0;
  LoadSlot = 0;
  ScreenRequest = 0;
  ColourRequest = 0;
  QuitRequest = 0;
}
