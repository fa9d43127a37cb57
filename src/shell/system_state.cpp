#include "shell/system_state.h"

int32_t FrameSkipOn = 0;
int32_t RefreshMode = 1;
bool Draw3DOn = false;
int32_t MouseX = 0;
int32_t MouseY = 0;
int32_t GameWidth = 640;
int32_t GameHeight = 480;
int32_t FullScreen = 1;
int32_t ScreenWidth = 640;
int32_t ScreenHeight = 480;
int32_t SysKeyMode = 0;
