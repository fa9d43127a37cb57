// Bitmap-font text in 3D: one sprite of the font sheet per byte.
#include "render3d/bitmap_text3d.h"

#include "common/format.h"
#include "render3d/flats.h"

void DrawBitmapText3D(int32_t x, int32_t y, int32_t flat, int32_t perRow, int32_t cw, int32_t ch, int32_t gap,
                      const char* format, int32_t arg) {
  if (!format || perRow <= 0) return;
  char text[256];
  FormatRestricted(text, sizeof text, format, arg);
  // The pen position is 64 bits wide, so adding up many wide cells cannot overflow.
  int64_t cx = x;
  for (const char* p = text; *p != '\0'; ++p) {
    // The cast keeps bytes above 127 positive. With perRow 16, 'A' (65) is cell 33: column 1, row
    // 2, so its source starts at (cw, 2 x ch).
    const int32_t n = static_cast<unsigned char>(*p) - 32;
    const float sx = static_cast<float>(int64_t(cw) * (n % perRow));
    const float sy = static_cast<float>(int64_t(ch) * (n / perRow));
    vo4D::Flat::DrawSprite(static_cast<float>(cx), static_cast<float>(y), flat, sx, sy, sx + static_cast<float>(cw),
                           sy + static_cast<float>(ch));
    cx += int64_t(cw) + gap;
  }
}
