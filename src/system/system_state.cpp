#include "system/system_state.h"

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

int32_t SceneNumber = 1;
int32_t SleepWait = 1;
int32_t SleepTime = 13;
int32_t RefreshOn = 1;
float FramesPerSecond = 0.0f;
int32_t ScreenTint = 0;
int32_t LoadInfoOn = 0;
float HitTolerance = 0.999f;
int32_t ReloadOption = 0;
int32_t ReloadFlag = 0;
int32_t ScreenModeOption = 2;
int32_t NoVsyncLock = 0;
int32_t WsOptionGiven = 0;
float SoundMasterVolume = 0.9f;
float MusicMasterVolume = 0.9f;

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t OutputWidth = 0;
int32_t OutputHeight = 0;
int32_t FullScreen = 1;
int32_t ColorDepth = 16;
int32_t AltColorDepth1 = 0;
int32_t AltColorDepth2 = 0;
