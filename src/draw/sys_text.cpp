/*
 * Turns each byte of a string into a source rectangle on a font sheet and hands it to a blit. The
 * formatting functions print into a stack buffer and pass the result to the string forms, which
 * walk it with a 64-bit pen position. Positions and rectangles are narrowed to 32 bits only after
 * a range check, so a cell that does not fit is skipped while the pen still advances.
 */
#include "draw/sys_text.h"

#include <cstdarg>
#include <cstdio>

#include "draw/blits.h"
#include "draw/image_objects.h"
#include "platform/resources.h"

namespace {

constexpr int32_t kTextBufferSize = kBitmapTextLimit + 1;

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Cell n of a sheet of `columns` cells per row (truncating division, so a
// negative n gives a rectangle outside the sheet, which the blit refuses).
bool CellRect(int64_t n, int32_t columns, int32_t cellWidth, int32_t cellHeight, int32_t out[4]) {
  // The 64-bit n keeps the products from overflowing 32 bits; columns must not be 0. With 16
  // columns of 8 x 8 cells, n = 35 gives left 24, top 16.
  const int64_t left = (n % columns) * cellWidth;
  const int64_t top = (n / columns) * cellHeight;
  const int64_t right = left + cellWidth;
  const int64_t bottom = top + cellHeight;
  if (!FitsInt32(left) || !FitsInt32(top) || !FitsInt32(right) || !FitsInt32(bottom)) return false;
  out[0] = static_cast<int32_t>(left);
  out[1] = static_cast<int32_t>(top);
  out[2] = static_cast<int32_t>(right);
  out[3] = static_cast<int32_t>(bottom);
  return true;
}

void SysFontCell(int64_t x, int32_t y, unsigned char c) {
  if (c < kSysFontFirstCode || c > kSysFontLeadInCode || !FitsInt32(x)) return;
  int32_t r[4];
  if (!CellRect(c - kSysFontFirstCode, kSysFontColumns, kSysFontCell, kSysFontCell, r)) return;
  voDraw::BlitOpaque(static_cast<int32_t>(x), y, SysFontObject, r[0], r[1], r[2], r[3]);
}

}  // namespace

void DrawSysTextString(int32_t x, int32_t y, const char* text) {
  if (!text) return;
  // The lead-in cell takes position x itself, so the first character lands one cell further right.
  SysFontCell(x, y, kSysFontLeadInCode);
  int64_t at = x;
  for (int32_t i = 0; i < kBitmapTextLimit && text[i] != '\0'; ++i) {
    at += kSysFontCell;
    SysFontCell(at, y, static_cast<unsigned char>(text[i]));
  }
}

void DrawSysText(int32_t x, int32_t y, const char* format, ...) {
  char text[kTextBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DrawSysTextString(x, y, text);
}

void DrawImageFontString(int32_t x, int32_t y, int32_t fontObject, int32_t columns, int32_t cellWidth,
                         int32_t cellHeight, int32_t spacing, const char* text) {
  // Also keeps CellRect from dividing by zero.
  if (!text || columns < 1) return;
  int64_t at = x;
  const int64_t advance = static_cast<int64_t>(cellWidth) + spacing;
  // The advance sits in the loop header so that `continue` still moves the pen.
  for (int32_t i = 0; i < kBitmapTextLimit && text[i] != '\0'; ++i, at += advance) {
    int32_t r[4];
    // Without the unsigned cast, bytes above 127 could turn negative where char is signed.
    const int64_t n = static_cast<int64_t>(static_cast<unsigned char>(text[i])) - kSysFontFirstCode;
    if (!FitsInt32(at) || !CellRect(n, columns, cellWidth, cellHeight, r)) continue;
    voDraw::BlitKeyed(static_cast<int32_t>(at), y, fontObject, r[0], r[1], r[2], r[3]);
  }
}

void DrawImageFontText(int32_t x, int32_t y, int32_t fontObject, int32_t columns, int32_t cellWidth,
                       int32_t cellHeight, int32_t spacing, const char* format, ...) {
  char text[kTextBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DrawImageFontString(x, y, fontObject, columns, cellWidth, cellHeight, spacing, text);
}
