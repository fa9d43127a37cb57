// The sample game's message window: a Japanese text typed glyph by glyph into
// a framed panel at the bottom of the screen, a page turned with C and a
// choice answered with the arrow keys and C, a cursor beside the answer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sample_images.h"
#include "support/game_data_writer.h"

// The window's picture "window.bmp": the panel under the text, also the
// window image's own file.
inline constexpr int32_t kMessageWidth = 304;
inline constexpr int32_t kMessageHeight = 76;
std::vector<uint8_t> MessagePanelBmp();
// The text file "message.txt" (CP932): the greeting with its pages and the
// choice, then the two answers.
std::vector<uint8_t> MessageTextFile();

// The window: a screen-space sprite of scene image `image` (the panel is
// image + 1) at (x, y), and its script.
EventRecord MessageWindowEvent(int32_t image, int32_t x, int32_t y);
ScriptWriter MessageWindowScript(int32_t windowEvent, int32_t cursorEvent, int32_t x, int32_t y);
// The choice cursor: a stopped screen-space sprite showing `cel` of `image`.
EventRecord ChoiceCursorEvent(int32_t image, SampleCel cel);
