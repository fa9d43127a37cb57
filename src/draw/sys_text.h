// Bitmap text: one cell of a font sheet per byte, in the 8 x 8 system font
// "SYSFONT" or in any image object used as a font sheet. Formatted text is
// cut at 255 characters. Cells are clipped by ClipRect.
#pragma once
#include <cstdint>

constexpr int32_t kBitmapTextLimit = 255;

// printf-style text at (x, y) in the system font, after the lead-in cell
// (character 127); every byte advances 8 pixels, bytes outside 32..127 draw
// nothing. Formats are the engine's own: text from game data goes through
// DrawSysTextString.
void DrawSysText(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void DrawSysTextString(int32_t x, int32_t y, const char* text);

// printf-style text at (x, y) from the font sheet in object `fontObject`:
// byte c is cell c - 32 of a sheet of `columns` cells of cellWidth x
// cellHeight per row, copied with the object's colour key; each character
// advances cellWidth + spacing. Fewer than 1 column draws nothing, and so
// does a cell that is not wholly inside the sheet.
void DrawImageFontText(int32_t x, int32_t y, int32_t fontObject, int32_t columns, int32_t cellWidth,
                       int32_t cellHeight, int32_t spacing, const char* format, ...)
    __attribute__((format(printf, 8, 9)));
void DrawImageFontString(int32_t x, int32_t y, int32_t fontObject, int32_t columns, int32_t cellWidth,
                         int32_t cellHeight, int32_t spacing, const char* text);
