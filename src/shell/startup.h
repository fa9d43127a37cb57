// The two start-up frames and the engine initialisation.
#pragma once
#include <cstdint>

// The random seed kept for input-record files; 1 at start-up.

// While FrameState is 1: the first call decides on 3D drawing and initialises
// the engine; the second reads the scene of the temporary save after a
// "-reload" start and switches to the game frame.
void StartupFrame();
// Dispatch tables, angle tables, engine images, defaults, title and pxtone.
void InitEngine();
// Forgets that the first start-up frame has run (tests).
void ResetStartupFrames();

inline constexpr char kSysFontName[] = "SYSFONT";
inline constexpr char kTempSaveReadMessage[] = "一時退避データの読込みに失敗しました。\nアプリケーションを終了します。";
