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
extern int32_t FullScreen;     // 1 exclusive full screen, 0 window
extern int32_t ScreenWidth;    // size of the game picture (the back buffer)
extern int32_t ScreenHeight;
extern int32_t SysKeyMode;     // system keys: 0 swallowed, 1 ordinary keys, 2 ordinary except Alt
