// A glyph backend of fixed metrics for tests, in place of the installed
// fonts. A font of height h has the cell c = |h| (16 for 0), ascent c - c / 4
// and descent c / 4, the underline one row below the baseline. A single-byte
// character advances c / 2 pixels, a double-byte one c; control characters
// (below 0x20) have no glyph. A glyph's ink is the block one row below the
// cell's top to the row above the baseline, from the pen over advance - 1
// columns; a space has none.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace FakeFonts {
// Installs the backend; the listed faces are three: "FakeGothic" (128),
// "FakeSymbol" (2) and "FakeSans" (0).
void Install();
void Uninstall();
// Replaces the faces the enumeration lists (CP932 name, character set).
void SetFaces(const std::vector<std::pair<std::string, uint8_t>>& faces);
// What the engine asked for last, and how many fonts were opened / are open.
const FontSpec& LastSpec();
int32_t OpenCount();
int32_t OpenNow();
// How many were reported created: a font is created the first time its
// fields are asked for, as a backend that keeps its fonts would.
int32_t CreatedCount();
// The metrics of a font of that height.
int32_t Cell(int32_t height);
int32_t Ascent(int32_t height);
int32_t SingleAdvance(int32_t height);
int32_t DoubleAdvance(int32_t height);
}  // namespace FakeFonts

struct ScopedFakeFonts {
  ScopedFakeFonts() { FakeFonts::Install(); }
  ~ScopedFakeFonts() { FakeFonts::Uninstall(); }
  ScopedFakeFonts(const ScopedFakeFonts&) = delete;
  ScopedFakeFonts& operator=(const ScopedFakeFonts&) = delete;
};
