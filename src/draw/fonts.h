// Text in the installed fonts on the RenderTarget: the font list, the font
// block and one font per text operation. A caller creates the font, sets the
// colours, measures or draws, and releases the font before the target is
// blitted, locked or swapped; while a font is created the target's pixels
// are held (voDraw::BackBufferDC).
#pragma once
#include <cstdint>

#include "draw/draw_state.h"

// FontList, FontListCount, FontBlock and the text state: draw/draw_state.h.

namespace voDraw {
// Resets the font list and the font block and enumerates the installed faces
// into the list (screen set-up).
void InitFontList();
// The enumeration callback: one face into the next free entry; 0 once the list is full.
int32_t EnumFontProc(const char* face, uint8_t charset, void* user);
// Clears the font block (shut-down).
void FreeFontBlock();

// A font of face 0 ("標準明朝") or 1 ("標準ゴシック"); any other number keeps
// the face of the font created last. Height: > 0 cell height, < 0 em height;
// angle in degrees counter-clockwise; bold 1 weight 700, 0 weight 400, any
// other the default weight; italic and underline use their low byte.
void CreateFont(int32_t face, int32_t height, int32_t angle, int32_t bold, int32_t italic, int32_t underline);
// The same with a CP932 face name, cut to 31 bytes (never inside a
// double-byte character). The character set comes from the font list; a
// name not in the list, or an empty one, becomes "標準ゴシック" with
// character set 128.
void CreateNamedFont(const char* face, int32_t height, int32_t angle, int32_t bold, int32_t italic, int32_t underline);
// Ends the text operation: the font is closed and the target's pixels given back.
void ReleaseFont();
// COLORREF text and background colours; a non-zero flag draws no background.
void SetTextColors(int32_t textColor, int32_t backColor, int32_t transparent);
// The string with the top-left of its cell at (x, y), no wrapping.
void TextOut(int32_t x, int32_t y, const char* text);
// The string word-wrapped into the rectangle (right and bottom exclusive),
// clipped to it; alignment 0 left, 1 centred, 2 right, any other draws nothing.
void DrawTextAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text, int32_t alignment);
// The height in pixels of the string laid out as DrawTextAligned would, left aligned.
int32_t MeasureText(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text);
// The bytes to drop from the front of the string, whole characters (a lead
// byte with the byte after it), until MeasureText between left and right
// gives at most maxHeight; the whole string when no tail fits. The layout
// of a tail is stopped at the first line that does not fit, and the count
// found by halving, so a long text costs a few short layouts.
int64_t FitTextTail(int32_t left, int32_t right, const char* text, int64_t maxHeight);
}  // namespace voDraw
