// The choice between full screen and a window at start-up, and the screen set-up.
#pragma once
#include <cstdint>

inline constexpr char kFullScreenQuestion[] = "フルスクリーンモードで起動しますか？";
inline constexpr char kScreenInitMessage[] = "スクリーンの初期化に失敗しました。\nアプリケーションを終了します。";

// Chooses the screen mode from ScreenModeOption, or from StartMode (asking
// when it is 1), for a desktop of the given size: sets ScreenFlag, FullScreen,
// ColorMode, OutputWidth/Height, ClientWidth/Height and DesktopSizeMode.
// DesktopBitsPerPixel must be set. ScreenModeOption then holds the mode chosen.
// False when the game size (GameWidth -1 is the desktop's) or the client size
// is none the screen can take; a bad game size returns before any question.
bool ChooseScreenMode(int32_t desktopWidth, int32_t desktopHeight);
// Sets up the screen for the game size; a failure shows its message and sets
// InitError. FrameState := 1 in every case.
void InitScreen();
