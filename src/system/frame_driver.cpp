#include "system/frame_driver.h"

int32_t FrameState = kFrameStartup;
int32_t SceneLoading = 0;
int32_t PassGuard = 0;
int32_t InitError = 0;
