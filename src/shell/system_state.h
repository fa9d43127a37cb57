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
