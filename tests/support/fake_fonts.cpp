/*
 * Answers the font backend calls from a table of sixteen slots and computed metrics, so that text
 * measures the same whatever fonts are installed. Install resets the records and hands kFake to
 * the engine; from then on opening a font fills a slot, and metrics and glyphs are worked out from
 * the height kept there. The counters and the last spec are shared by the whole file, so a test
 * reads what has happened since Install.
 */
#include "support/fake_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

std::vector<std::pair<std::string, uint8_t>> Faces;
FontSpec Last{};
int32_t Opened = 0;
int32_t Created = 0;
std::vector<FontSpec> Seen;  // the fonts a caching backend would have made
int32_t Open = 0;
constexpr int32_t kFonts = 16;
int32_t Heights[kFonts];
bool Used[kFonts];
// One buffer serves every glyph: the next inked glyph overwrites it, so a bitmap's pixels must be
// used before another is asked for.
std::vector<uint8_t> Ink;

void FakeEnumerate(int32_t (*found)(const char* face, uint8_t charset, void* user), void* user) {
  for (const auto& [name, charset] : Faces)
    if (found(name.c_str(), charset, user) == 0) return;
}

bool SameSpec(const FontSpec& a, const FontSpec& b) {
  return a.height == b.height && a.width == b.width && a.escapement == b.escapement && a.weight == b.weight &&
         a.italic == b.italic && a.underline == b.underline && a.charset == b.charset &&
         std::strncmp(a.face, b.face, sizeof a.face) == 0;
}

// Closing a font does not remove its spec from Seen, so reopening it raises Opened but not
// Created.
int32_t FakeOpen(const FontSpec& spec, bool* created, bool* faceOpened) {
  *faceOpened = false;
  *created = std::none_of(Seen.begin(), Seen.end(), [&](const FontSpec& s) { return SameSpec(s, spec); });
  if (*created) {
    Seen.push_back(spec);
    ++Created;
  }
  for (int32_t i = 0; i < kFonts; ++i) {
    if (Used[i]) continue;
    Used[i] = true;
    Heights[i] = spec.height;
    Last = spec;
    ++Opened;
    ++Open;
    // Handles are the slot number plus one, which leaves 0 to mean that no slot was free.
    return i + 1;
  }
  return 0;
}

void FakeClose(int32_t font) {
  if (font < 1 || font > kFonts || !Used[font - 1]) return;
  Used[font - 1] = false;
  --Open;
}

FontCellMetrics FakeMetrics(int32_t font) {
  if (font < 1 || font > kFonts) return FontCellMetrics{};
  const int32_t h = Heights[font - 1];
  return FontCellMetrics{FakeFonts::Ascent(h), FakeFonts::Cell(h) - FakeFonts::Ascent(h), 1, 1};
}

bool FakeGlyph(int32_t font, uint16_t code, GlyphBitmap* out) {
  if (font < 1 || font > kFonts || !Used[font - 1] || code < 0x20) return false;
  const int32_t h = Heights[font - 1];
  const int32_t advance = code > 0xFF ? FakeFonts::DoubleAdvance(h) : FakeFonts::SingleAdvance(h);
  // At height 16 a single-byte character advances 8 and has ink 7 wide and 11 rows high; the lower
  // bound of 1 keeps tiny fonts from getting an empty bitmap.
  const int32_t w = std::max(1, advance - 1), rows = std::max(1, FakeFonts::Ascent(h) - 1);
  if (code == ' ') {
    *out = GlyphBitmap{nullptr, 0, 0, 0, 0, advance * 64};
    return true;
  }
  Ink.assign(static_cast<size_t>(w) * rows, 255);
  *out = GlyphBitmap{Ink.data(), w, rows, 0, -rows, advance * 64};
  return true;
}

const FontBackend kFake{FakeEnumerate, FakeOpen, FakeClose, FakeMetrics, FakeGlyph};

}  // namespace

void FakeFonts::Install() {
  Faces = {{"FakeGothic", kCharsetShiftJis}, {"FakeSymbol", kCharsetSymbol}, {"FakeSans", kCharsetWestern}};
  Last = FontSpec{};
  Opened = Open = Created = 0;
  Seen.clear();
  std::fill(std::begin(Used), std::end(Used), false);
  SetFontBackend(&kFake);
}

void FakeFonts::Uninstall() { SetFontBackend(nullptr); }
void FakeFonts::SetFaces(const std::vector<std::pair<std::string, uint8_t>>& faces) { Faces = faces; }
const FontSpec& FakeFonts::LastSpec() { return Last; }
int32_t FakeFonts::OpenCount() { return Opened; }
int32_t FakeFonts::OpenNow() { return Open; }
int32_t FakeFonts::CreatedCount() { return Created; }
int32_t FakeFonts::Cell(int32_t height) {
  // Widened to 64 bits first because the lowest int32_t has no positive counterpart; cells stop at
  // 512.
  return height == 0 ? 16 : static_cast<int32_t>(std::min<int64_t>(std::llabs(static_cast<int64_t>(height)), 512));
}
int32_t FakeFonts::Ascent(int32_t height) { return Cell(height) - Cell(height) / 4; }
int32_t FakeFonts::SingleAdvance(int32_t height) { return Cell(height) / 2; }
int32_t FakeFonts::DoubleAdvance(int32_t height) { return Cell(height); }
