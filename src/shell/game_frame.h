// One frame of a running game: the scene-loading phase, or input, event pass,
// pending save, pacing, present, the frame rate and the end-of-frame requests.
#pragma once
#include <cstdint>

#include "shell/shell_state.h"

inline constexpr char kSceneLoadFailedFormat[] =
    "シーン:#%d のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。";
inline constexpr char kSaveLoadFailedMessage[] = "データの読込みに失敗しました。\nアプリケーションを終了します。";

// The frame pacing state: shell/shell_state.h.

void GameFrame();
// Sets the clocks the frame counts from (before the first frame pass).
void InitFrameClocks(uint32_t now);
