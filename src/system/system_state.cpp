/*
 * Defines the globals that the input, frame, display and request code share, and gives them their
 * start values in one function. The definitions have no initialisers, so they hold zero until
 * ResetSystemState runs, and zero is not the start value everywhere: GameWidth begins at 640 and
 * FullScreen at 1. Plain values are assigned directly, while requests, the random generator, the
 * script budget and the frame input go through functions of their own.
 */
#include "system/system_state.h"

#include <algorithm>
#include <iterator>

#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "system/frame_late.h"
#include "system/input.h"
#include "system/options.h"
#include "system/input_joystick.h"
#include "system/memory_account.h"
#include "system/random_seed.h"
#include "system/requests.h"
#include "system/script_work.h"
#include "system/system_functions.h"

// Defined here, set by ResetSystemState (program entry and tests start with it).
int32_t FrameSkipOn;
int32_t RefreshMode;
bool Draw3DOn;
int32_t MouseX;
int32_t MouseY;
int32_t GameWidth;
int32_t GameHeight;

int32_t AppActive;
int32_t ClientWidth;
int32_t ClientHeight;
int32_t SysKeyMode;
float FrameDeltaSeconds;
uint32_t PreviousFrameTime;
uint32_t InputTime;
int32_t CursorClipped;
// Inside namespace voSystem the unqualified name finds the function of the same name, so the array
// is ::CursorClipRect there.
int32_t CursorClipRect[4];

int32_t SceneNumber;
int32_t SleepWait;
int32_t SleepTime;
int32_t RefreshOn;
float FramesPerSecond;
int32_t ScreenTint;
int32_t LoadInfoOn;
float HitTolerance;
int32_t ReloadOption;
int32_t ReloadFlag;
int32_t ScreenModeOption;
int32_t NoVsyncLock;
int32_t WsOptionGiven;
float SoundMasterVolume;
float MusicMasterVolume;

int32_t ScreenWidth;
int32_t ScreenHeight;
int32_t OutputWidth;
int32_t OutputHeight;
int32_t FullScreen;
int32_t ColorDepth;
int32_t AltColorDepth1;
int32_t AltColorDepth2;

int32_t ScenePending;
int32_t LoadRequest;
int32_t SaveRequest;
int32_t SaveSlot;
int32_t LoadSlot;
int32_t ScreenRequest;
int32_t ColourRequest;
int32_t QuitRequest;

int32_t FrameState;
int32_t SceneLoading;
int32_t PassGuard;
int32_t InitError;

int32_t StartMode;
int32_t ColorMode;
int32_t ScreenFlag;
int32_t ColourOption;
int32_t WindowFlags;
int32_t DesktopBitsPerPixel;
int32_t DesktopSizeMode;
int32_t ClosingState;

int32_t RandomSeed;

KeyFlagSet KeyFlags;
int32_t ReplayDirections[4];
int32_t ReplayButtons[12];
int32_t MouseLatches[6];
int32_t MouseFlags[6];
int32_t PreviousInputMask;

InputEventQueue InputQueue;
HandledInputEvent CurrentInputEvent;
int32_t InputMode;

int32_t TrackedMouseX;
int32_t TrackedMouseY;
int32_t MouseMovePending;

// Save files hold these records whole, 7 x 184 = 1288 bytes, so a change of size or layout changes
// the save format.
JoystickRecord JoystickTable[kJoystickRecords];
int32_t KeyHoldCounters[kHoldCounterCount];

DisplayForMessageHook PrepareDisplayForMessage;

void ResetSystemState() {
  ResetMemoryAccount();
  FrameSkipOn = 0;
  RefreshMode = 1;
  Draw3DOn = false;
  MouseX = 0;
  MouseY = 0;
  GameWidth = 640;
  GameHeight = 480;

  AppActive = 0;
  ClientWidth = 0;
  ClientHeight = 0;
  SysKeyMode = 0;
  FrameDeltaSeconds = 0.0f;
  PreviousFrameTime = 0;
  InputTime = 0;
  CursorClipped = 0;
  std::fill(std::begin(CursorClipRect), std::end(CursorClipRect), 0);

  SceneNumber = 1;
  SleepWait = 1;
  SleepTime = 13;
  RefreshOn = 1;
  FramesPerSecond = 0.0f;
  ScreenTint = 0;
  LoadInfoOn = 0;
  HitTolerance = 0.999f;
  ReloadOption = 0;
  ReloadFlag = 0;
  ScreenModeOption = kModeNone;
  NoVsyncLock = 0;
  WsOptionGiven = 0;
  SoundMasterVolume = 0.9f;
  MusicMasterVolume = 0.9f;

  // While the size is 0, ChargePresentWork multiplies by zero and charges nothing.
  ScreenWidth = 0;
  ScreenHeight = 0;
  OutputWidth = 0;
  OutputHeight = 0;
  FullScreen = 1;
  ColorDepth = 16;
  AltColorDepth1 = 0;
  AltColorDepth2 = 0;

  ClearRequests();

  FrameState = kFrameStartup;
  SceneLoading = 0;
  PassGuard = 0;
  InitError = 0;

  StartMode = 1;
  ColorMode = 0;
  ScreenFlag = 1;
  ColourOption = 0;
  WindowFlags = 1;
  DesktopBitsPerPixel = 32;
  DesktopSizeMode = 0;
  ClosingState = 0;

  // Set before ApplyRandomSeed, which reads it; in the other order the generator would restart
  // from the previous seed.
  RandomSeed = 1;
  ApplyRandomSeed();

  // Without this a new program's budget of 0 would count as used up.
  BeginScriptFrame();

  ClearFrameInput();
  PreviousInputMask = 0;

  // Zeroes the whole queue, readPosition included; ClearInputQueue comes after it so that this
  // assignment cannot overwrite what that call sets.
  InputQueue = InputEventQueue{};
  ClearInputQueue();
  CurrentInputEvent = HandledInputEvent{};
  InputMode = 0;

  TrackedMouseX = 0;
  TrackedMouseY = 0;
  MouseMovePending = 0;

  // The masks become 0 as well, so no physical button drives a logical one until masks are set
  // again.
  std::fill(std::begin(JoystickTable), std::end(JoystickTable), JoystickRecord{});

  PrepareDisplayForMessage = nullptr;
  ResetFrameLate();
  ResetSystemFunctions();
}
