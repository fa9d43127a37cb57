// The system room's state: settings and per-frame state that the system
// script variables read and write, the requests, the frame driver's flags,
// the option settings, voSystem's input, mouse and joystick data and the
// random seed. Defined with their start values in system_state.cpp;
// ResetSystemState puts every one back.
#pragma once
#include <cstddef>
#include <cstdint>

extern int32_t FrameSkipOn;    // sFrmSkp: the event pass may skip drawing on a late frame
extern int32_t RefreshMode;    // sRfMode: 0 none, 1 vertical blank, 2 scan line, 3 compositor flush
extern bool Draw3DOn;          // 3D drawing is on for this run
extern int32_t MouseX;         // mouse position in game pixels
extern int32_t MouseY;
extern int32_t GameWidth;      // scene 0 settings
extern int32_t GameHeight;

// Application and window state of the message loop and the window procedure.
extern int32_t AppActive;            // 1 while the application is the active one
extern int32_t ClientWidth;          // the window's client size
extern int32_t ClientHeight;
extern int32_t SysKeyMode;           // system keys: 0 swallowed, 1 ordinary keys, 2 ordinary except Alt
extern float FrameDeltaSeconds;      // seconds since the previous frame pass
extern uint32_t PreviousFrameTime;   // clock ms of the previous frame pass
extern uint32_t InputTime;           // clock ms right after the frame's input was read
extern int32_t CursorClipped;        // 1 while the cursor is confined to CursorClipRect
extern int32_t CursorClipRect[4];    // left, top, right, bottom (right and bottom exclusive)

// Frame and program settings that the system script variables read and write.
extern int32_t SceneNumber;          // sScene: the current scene, or the one a change will load
extern int32_t SleepWait;            // sSleepW: -1 busy wait, 0 a Sleep(0) loop, other one Sleep
extern int32_t SleepTime;            // sSleepT: the current frame time in ms
extern int32_t RefreshOn;            // sRefrsh: 1 the frame waits and presents, 0 neither
extern float FramesPerSecond;        // sFpsDat: renewed every 2 s
extern int32_t ScreenTint;           // sScrOut: tint level -100..100 drawn after the pass in 3D
extern int32_t LoadInfoOn;           // sLoadIf: show the loading progress
extern float HitTolerance;           // sHitCom: tolerance of the box hit tests
extern int32_t ReloadOption;         // "-reload": the first scene load is followed by the temporary save
extern int32_t ReloadFlag;           // sReload: this run was started with "-reload" (scripts only)
extern int32_t ScreenModeOption;     // screen mode code of the run: 1 full, 2 window, 3 w2 .. 7 wq
extern int32_t NoVsyncLock;          // "-novsync": the vertical-sync mode stays 0
extern int32_t WsOptionGiven;        // a restart passes the vertical-sync mode on with "-ws"
extern float SoundMasterVolume;      // 1.0 is full volume ("-vs"); sSndVol reads it x 100
extern float MusicMasterVolume;      // ("-va"); sAudVol

// The display: the game picture's size (the back buffer's), its size on the
// display, the screen mode and the colour depths. The screen set-up writes them.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t OutputWidth;     // the picture's size on the display; 0 = the screen size
extern int32_t OutputHeight;
extern int32_t FullScreen;      // 1 full screen, 0 a window (set by the shell; initial 1)
extern int32_t ColorDepth;      // depth asked for in full screen; after set-up the depth in use
extern int32_t AltColorDepth1;  // alternatives tried in full screen; 0 = none
extern int32_t AltColorDepth2;

// Program-wide requests: commands and the window raise them, the game frame
// acts on them at fixed points (system/requests.h).
extern int32_t ScenePending;   // a scene change to sScene is pending
extern int32_t LoadRequest;    // load save slot LoadSlot or the temporary save
extern int32_t SaveRequest;    // write save slot SaveSlot
extern int32_t SaveSlot;
// The slot a load reads has its own variable, so that a save and a load asked
// for in one frame each keep their slot (one variable for both wrote the save
// into the slot about to be loaded).
extern int32_t LoadSlot;
extern int32_t ScreenRequest;  // restart in another screen mode
extern int32_t ColourRequest;  // restart in another colour depth
extern int32_t QuitRequest;    // shut down at the end of the frame

// The frame driver (system/frame_driver.h).
extern int32_t FrameState;    // 1 start-up frames, 2 game frame
extern int32_t SceneLoading;  // 1 from the first loader step of a scene until it runs
extern int32_t PassGuard;     // 1 from the end of the event pass to the end of the frame
extern int32_t InitError;     // the screen could not be set up; the first frame shuts down

// Command-line options and the settings they and scene 0 set (system/options.h).
extern int32_t StartMode;            // 1 ask, 2 window, other full screen
extern int32_t ColorMode;            // sColor: 1 32-bit colour, 0 16-bit
extern int32_t ScreenFlag;           // 1 started in full screen, 0 in a window (sScreen, Alt+Enter)
extern int32_t ColourOption;         // "-color": 0 none, 1 16-bit, 2 32-bit
extern int32_t WindowFlags;          // bit 1 (value 2): "-nostop"
extern int32_t DesktopBitsPerPixel;  // the desktop's depth at start
extern int32_t DesktopSizeMode;      // a window mode took the desktop's size
extern int32_t ClosingState;         // 0 running, 1 closing by the close box, 2 shut down

// The seed last applied by a scene change, SetRandomSeed or a loaded record
// file (system/random_seed.h).
extern int32_t RandomSeed;

// The frame's input as the game frame leaves it for the scripts (system/frame_input.h).
// 1 while the key is down, 0 after it went up (sKArwU .. sKey_C).
struct KeyFlagSet {
  int32_t up;
  int32_t down;
  int32_t left;
  int32_t right;
  int32_t space;
  int32_t shift;
  int32_t z;
  int32_t x;
  int32_t c;
};
extern KeyFlagSet KeyFlags;
// Replay flags set by the input playback for one event pass.
extern int32_t ReplayDirections[4];
extern int32_t ReplayButtons[12];
// Mouse flags: the window procedure's latches and the script-visible flags.
extern int32_t MouseLatches[6];
extern int32_t MouseFlags[6];  // sMse_LC, sMse_RC, sMse_LP, sMse_RP, sMse_LD, sMse_RD
// The combined input mask seen by the last input-change test (IfInputChanged).
extern int32_t PreviousInputMask;

// The input event queue of voSystem (system/input.h).
constexpr int32_t kInputQueueSize = 256;

// One queue entry, laid out as the device's buffered record.
struct InputEvent {
  uint32_t code;
  uint32_t data;
  uint32_t timeStamp;
  uint32_t sequence;
};
static_assert(sizeof(InputEvent) == 16);

struct InputEventQueue {
  InputEvent entries[kInputQueueSize];
  uint8_t joystick[kInputQueueSize];  // joystick number (device index + 1) of joystick entries
  int32_t count;                      // entries filled this frame
  int32_t readPosition;               // -1 before the first pop
};

// The event the game frame handles now.
struct HandledInputEvent {
  uint8_t kind;      // 0 none, 1 keyboard, 2 mouse, 3 joystick
  int8_t joystick;   // joystick number
  uint16_t code;
  int32_t value;     // 1 pressed / 0 released for keys and buttons, else the data
  float age;         // seconds from the record's time stamp to the input time
};

extern InputEventQueue InputQueue;
extern HandledInputEvent CurrentInputEvent;
extern int32_t InputMode;

// The tracked mouse position (client pixels) of the tracking input mode, and
// the synthetic move waiting to be queued by the next input poll (system/mouse.h).
extern int32_t TrackedMouseX;
extern int32_t TrackedMouseY;
extern int32_t MouseMovePending;

// The joystick records read by the game (saved whole in save files), their
// button assignment masks, and the key hold counters (system/input_joystick.h).
constexpr int32_t kJoystickRecords = 7;  // record j (1..6) is fed by joystick j - 1; record 0 never
constexpr int32_t kJoystickRecordButtons = 12;

struct JoystickRecord {
  int32_t axes[10];                                // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1, POV 0, POV 1
  int32_t logicalButtons[kJoystickRecordButtons];  // buttons 1..12: 1 held, 0 released
  int32_t physicalButtons[kJoystickRecordButtons]; // buttons 0..11 (codes 560..571)
  int32_t masks[kJoystickRecordButtons];           // bit n of mask k: physical k drives logical n + 1
};
static_assert(sizeof(JoystickRecord) == 184);
static_assert(offsetof(JoystickRecord, logicalButtons) == 40);
static_assert(offsetof(JoystickRecord, physicalButtons) == 88);
static_assert(offsetof(JoystickRecord, masks) == 136);

extern JoystickRecord JoystickTable[kJoystickRecords];

// Consecutive frames each input has been held (0 when released).
enum : int32_t {
  kHoldUp,
  kHoldRight,
  kHoldDown,
  kHoldLeft,
  kHoldSpace,
  kHoldButton1,
  kHoldButton2,
  kHoldButton3,
  kHoldButton4,
  kHoldCounterCount
};
extern int32_t KeyHoldCounters[kHoldCounterCount];

// Run before every box (nullptr: nothing to do). A box over our desktop-size
// full screen needs nothing here: the platform box frees a confined pointer
// while it is shown (system/error_report.h).
using DisplayForMessageHook = void (*)();
extern DisplayForMessageHook PrepareDisplayForMessage;

// Puts every value of the room back to its start value: the ones above, the
// error report's hook, the late-frame test, the input queue's empty-event mark,
// the saved command line and window flags of voSystem, and the shared random
// generator seeded with the start seed.
void ResetSystemState();
