// One frame of a running game: the scene-loading phase, or input, event pass,
// pending save, pacing, present, the frame rate and the end-of-frame requests.
#pragma once
#include <cstdint>

inline constexpr char kSceneLoadFailedFormat[] =
    "シーン:#%d のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。";
inline constexpr char kSaveLoadFailedMessage[] = "データの読込みに失敗しました。\nアプリケーションを終了します。";

// Frame pacing state.
extern uint32_t FrameStart;       // clock ms the frame's wait counts from
extern int32_t FrameStartTaken;   // FrameStart holds a time (the first paced frame has run)
extern int32_t FrameNoWait;       // the next paced frame presents without waiting
extern int32_t FrameCycle;        // 0..2 of the 17-16-17 cycle
extern int32_t FrameCounter;      // frames of the current rate window, capped at 999
extern uint32_t RateWindowEnd;    // clock ms the rate window ends
extern int32_t RunningFrames;     // frames run in running scenes

void GameFrame();
// Sets the clocks the frame counts from (before the first frame pass).
void InitFrameClocks(uint32_t now);
// Pacing state and phase flags back to their start values (tests).
void ResetGameFrame();
