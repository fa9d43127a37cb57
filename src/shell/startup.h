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
// Fills every dispatch table once: event kinds, draw types and particle
// renderers of the colour depth (16 or 32), move types, commands, map-layer
// drawing, variables and particle motions. InitEngine's second step.
void FillDispatchTables(int32_t colourDepth);
// Forgets that the first start-up frame has run (the room's reset).
void ResetStartupFrames();

inline constexpr char kSysFontName[] = "SYSFONT";
inline constexpr char kTempSaveReadMessage[] = "一時退避データの読込みに失敗しました。\nアプリケーションを終了します。";
