/*
 * Defines shared settings and per-frame values with their start values: a 640 x 480 game, refresh
 * on the vertical blank, 3D drawing off.
 */
#include "shell/system_state.h"

int32_t FrameSkipOn = 0;
int32_t RefreshMode = 1;
bool Draw3DOn = false;
int32_t MouseX = 0;
int32_t MouseY = 0;
int32_t GameWidth = 640;
int32_t GameHeight = 480;

int32_t AppActive = 0;
int32_t ClientWidth = 0;
int32_t ClientHeight = 0;
int32_t SysKeyMode = 0;
float FrameDeltaSeconds = 0.0f;
uint32_t PreviousFrameTime = 0;
uint32_t InputTime = 0;
int32_t CursorClipped = 0;
int32_t CursorClipRect[4] = {0, 0, 0, 0};
