/*
 * Defines the shell's shared values, all zero until ResetShellState gives them their start values.
 */
#include "shell/shell_state.h"

#include "shell/message_loop.h"
#include "shell/quit_application.h"
#include "shell/startup.h"

uint32_t FrameStart;
int32_t FrameStartTaken;
int32_t FrameNoWait;
int32_t FrameCycle;
int32_t FrameCounter;
uint32_t RateWindowEnd;
int32_t RunningFrames;

int32_t AppVisible;
int32_t CursorShown;
int32_t WindowOriginX;
int32_t WindowOriginY;

void ResetShellState() {
  FrameStart = 0;
  FrameStartTaken = 0;
  FrameNoWait = 0;
  FrameCycle = 0;
  FrameCounter = 0;
  RateWindowEnd = 0;
  RunningFrames = 0;

  // At 0 RunMessageLoop would wait for window messages and run no frame pass.
  AppVisible = 1;
  CursorShown = 1;
  WindowOriginX = 0;
  WindowOriginY = 0;

  ResetStartupFrames();
  ResetQuitApplication();
  ResetTermination();
}
