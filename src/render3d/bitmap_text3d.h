// Text drawn cell by cell from a bitmap font sheet on a flat's texture.
#pragma once
#include <cstdint>

// Formats `format` with `arg` (the restricted formatter; at most 255
// characters) and draws each byte c as cell c - 32 of the sheet, `perRow`
// cells of cw x ch to a row, from (x, y) rightwards, cw + gap apart. A
// `perRow` of 0 or less draws nothing.
void DrawBitmapText3D(int32_t x, int32_t y, int32_t flat, int32_t perRow, int32_t cw, int32_t ch, int32_t gap,
                      const char* format, int32_t arg);
