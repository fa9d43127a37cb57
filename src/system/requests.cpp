#include "system/requests.h"

int32_t ScenePending = 0;
int32_t LoadRequest = 0;
int32_t SaveRequest = 0;
int32_t SaveSlot = 0;
int32_t ScreenRequest = 0;
int32_t ColourRequest = 0;
int32_t QuitRequest = 0;

void ClearRequests() {
  ScenePending = 0;
  LoadRequest = 0;
  SaveRequest = 0;
  SaveSlot = 0;
  ScreenRequest = 0;
  ColourRequest = 0;
  QuitRequest = 0;
}
