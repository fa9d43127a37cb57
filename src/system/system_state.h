// System values shared across subsystems: settings and per-frame state that the
// system script variables read and write.
#pragma once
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
