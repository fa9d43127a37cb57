// The font list and the text operations on the RenderTarget, over the
// platform's fonts. Every operation charges the script work of what the text
// layer did for it: the glyphs it measured, drew and rendered, the fonts it
// created and the pixels it wrote.
#include "draw/fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/sjis.h"
#include "draw/screen.h"
#include "system/script_work.h"

namespace {

constexpr int32_t kFaceNameLimit = 31;
constexpr int32_t kWeightBold = 700;
constexpr int32_t kWeightNormal = 400;
constexpr int32_t kWeightDefault = 0;

// A glyph the backend renders for the first time at its size, hinted and
// rasterised: about 3 to 4 microseconds for a single-byte character, 13 to 20
// for a kanji, at 16 to 64 pixels.
constexpr int64_t kWorkPerGlyphRendered = 4'000;
constexpr int64_t kWorkPerWideGlyphRendered = 16'000;
// A glyph's ink map is drawn, and a background or underline filled, at about
// a sixth of the cost per pixel of a plain copy.
constexpr int64_t kTextPixelsPerPixelWork = 6;

void ChargeTextWork() {
  const FontWork w = TakeFontWork();
  ChargeGlyphWork(w.glyphsMeasured, w.glyphsDrawn);
  ChargeScriptWork(ClampWorkCount(w.glyphsRendered) * kWorkPerGlyphRendered +
                   ClampWorkCount(w.wideGlyphsRendered) * kWorkPerWideGlyphRendered);
  ChargeFontWork(w.fontsCreated);
  // Finding and opening a face file is a file operation.
  ChargeFileWork(w.facesOpened, 0);
  ChargePixelWork((ClampWorkCount(w.inkPixels) + ClampWorkCount(w.bandPixels)) / kTextPixelsPerPixelWork);
}

// The copy has no bound of its own, so the face must be shorter than the field. Clearing first
// leaves no tail of a longer earlier name and supplies the terminating zero.
void SetFace(const char* face) {
  std::memset(FontBlock.face, 0, sizeof FontBlock.face);
  std::memcpy(FontBlock.face, face, std::strlen(face));
}

// The fields the creation sets besides the face, then the font opened and
// the target's pixels taken. A font that cannot be made falls back to the
// default one.
void OpenTextFont(int32_t height, int32_t angle, int32_t bold, int32_t italic, int32_t underline, uint8_t charset) {
  voDraw::ReleaseFont();
  FontBlock.height = height;
  FontBlock.width = 0;
  FontBlock.weight = bold == 1 ? kWeightBold : bold == 0 ? kWeightNormal : kWeightDefault;
  // Tenths of a degree; an angle too large for them keeps its direction.
  const int64_t tenths = static_cast<int64_t>(angle) * 10;
  FontBlock.escapement = static_cast<int32_t>(tenths >= INT32_MIN && tenths <= INT32_MAX ? tenths : tenths % 3600);
  FontBlock.italic = static_cast<uint8_t>(italic);
  FontBlock.underline = static_cast<uint8_t>(underline);
  FontBlock.charset = charset;
  TextFont = OpenFont(FontBlock);
  if (TextFont == 0) {
    FontSpec fallback{};
    fallback.charset = kCharsetShiftJis;
    TextFont = OpenFont(fallback);
  }
  TextColorState = TextColors{0x000000, 0xFFFFFF, false};
  TextDCHeld = RenderTarget && voDraw::GetBackBufferDC() ? 1 : 0;
  ChargeTextWork();
}

TextTarget CurrentTextTarget() { return TextTarget{RenderTarget, voDraw::BackBufferDC}; }

}  // namespace

int32_t voDraw::EnumFontProc(const char* face, uint8_t charset, void*) {
  if (FontListCount >= kFontListSize) return 0;
  FontListEntry& e = FontList[FontListCount];
  // Copying one byte less than the cleared field keeps a long face name terminated.
  std::memset(e.face, 0, sizeof e.face);
  std::strncpy(e.face, face, sizeof e.face - 1);
  e.kind = charset == kCharsetShiftJis ? kFontKindShiftJis : charset == kCharsetSymbol ? kFontKindSymbol : kFontKindOther;
  e.charset = charset;
  ++FontListCount;
  return 1;
}

void voDraw::InitFontList() {
  FontBlock = FontSpec{};
  for (FontListEntry& f : FontList) f = FontListEntry{{}, kFontKindFree, 0};
  FontListCount = 0;
  EnumerateFonts(EnumFontProc, nullptr);
}

void voDraw::FreeFontBlock() {
  ReleaseFont();
  FontBlock = FontSpec{};
}

void voDraw::CreateFont(int32_t face, int32_t height, int32_t angle, int32_t bold, int32_t italic, int32_t underline) {
  if (face == 0) SetFace(kStandardSerifFace);
  else if (face == 1) SetFace(kStandardSansFace);
  OpenTextFont(height, angle, bold, italic, underline, kCharsetShiftJis);
}

void voDraw::CreateNamedFont(const char* face, int32_t height, int32_t angle, int32_t bold, int32_t italic,
                             int32_t underline) {
  // The name cut to 31 bytes, never between the bytes of one character.
  char name[kFaceNameLimit + 1] = {};
  int32_t n = 0;
  while (face && face[n] != '\0') {
    // A lead byte right before the terminator counts as one byte, so the copy never takes the
    // terminator or runs past it. With 30 bytes taken, a double-byte character would make 32, so
    // the name ends at 30.
    const int32_t size = IsSjisLeadByte(static_cast<uint8_t>(face[n])) && face[n + 1] != '\0' ? 2 : 1;
    if (n + size > kFaceNameLimit) break;
    std::memcpy(name + n, face + n, static_cast<size_t>(size));
    n += size;
  }
  uint8_t charset = kCharsetShiftJis;
  bool listed = false;
  // Unused entries are reset to an empty face, which an empty name would match; n > 0 prevents
  // that. The first entry with the exact name decides the character set.
  for (int32_t i = 0; n > 0 && i < kFontListSize && !listed; ++i) {
    if (std::strcmp(FontList[i].face, name) == 0) {
      charset = FontList[i].charset;
      listed = true;
    }
  }
  SetFace(listed ? name : kStandardSansFace);
  OpenTextFont(height, angle, bold, italic, underline, charset);
}

void voDraw::ReleaseFont() {
  CloseFont(TextFont);
  TextFont = 0;
  // The DC is given back only if the creation took it, so a second release does not return it
  // twice.
  if (TextDCHeld != 0) ReleaseBackBufferDC();
  TextDCHeld = 0;
}

void voDraw::SetTextColors(int32_t textColor, int32_t backColor, int32_t transparent) {
  TextColorState.text = static_cast<uint32_t>(textColor) & 0xFFFFFF;
  TextColorState.background = static_cast<uint32_t>(backColor) & 0xFFFFFF;
  // Passing 0 does not bring the background back; the next font creation does.
  if (transparent != 0) TextColorState.transparent = true;
}

void voDraw::TextOut(int32_t x, int32_t y, const char* text) {
  if (TextDCHeld == 0) return;
  FontTextOut(CurrentTextTarget(), TextFont, x, y, text, TextColorState);
  ChargeTextWork();
}

void voDraw::DrawTextAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                             int32_t alignment) {
  if (TextDCHeld == 0 || alignment < 0 || alignment > 2) return;
  const uint32_t flags = kTextWordBreak | kTextNoPrefix | static_cast<uint32_t>(alignment);
  FontDrawText(CurrentTextTarget(), TextFont, PixelRect{left, top, right, bottom}, text, flags, TextColorState);
  ChargeTextWork();
}

int32_t voDraw::MeasureText(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text) {
  const uint32_t flags = kTextCalcRect | kTextWordBreak | kTextNoPrefix;
  const int32_t height =
      FontDrawText(CurrentTextTarget(), TextFont, PixelRect{left, top, right, bottom}, text, flags, TextColorState);
  ChargeTextWork();
  return height;
}

namespace {

// Whether the text from `from` on, laid out as MeasureText does, is at most
// `maxHeight` high; the layout stops at the first line beyond it.
bool TailFits(int32_t width, int32_t cell, const char* text, int64_t from, int64_t maxHeight) {
  const int64_t maxLines = cell > 0 ? std::min<int64_t>(maxHeight / cell, INT32_MAX - 1) : INT32_MAX - 1;
  const int32_t lines =
      CountTextLines(TextFont, text + from, width, kTextWordBreak | kTextNoPrefix, static_cast<int32_t>(maxLines));
  return static_cast<int64_t>(lines) * cell <= maxHeight;
}

}  // namespace

int64_t voDraw::FitTextTail(int32_t left, int32_t right, const char* text, int64_t maxHeight) {
  if (!text || text[0] == '\0' || maxHeight >= INT32_MAX) return 0;  // MeasureText gives at most INT32_MAX
  const FontCellMetrics m = FontMetrics(TextFont);
  const int32_t cell = m.ascent + m.descent;
  const int32_t width = static_cast<int32_t>(std::clamp<int64_t>(int64_t{right} - left, 0, INT32_MAX));
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  // The characters as the front loses them: a lead byte takes the byte after it.
  auto next = [&](int64_t at) { return at + (IsSjisLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < length ? 2 : 1); };
  int64_t dropped = 0;
  if (maxHeight < 0 || !TailFits(width, cell, text, 0, maxHeight)) {
    // Dropping characters only ever lowers the text: the first count of
    // characters whose tail fits is found by halving. Dropping them all
    // always ends the search, as it ends the drop-one-and-measure loop.
    int64_t count = 0;
    for (int64_t at = 0; at < length; at = next(at)) ++count;
    int64_t lo = 0, loAt = 0, hi = count, hiAt = length;
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      int64_t at = loAt;
      for (int64_t j = lo; j < mid; ++j) at = next(at);
      if (maxHeight >= 0 && TailFits(width, cell, text, at, maxHeight)) {
        hi = mid, hiAt = at;
      } else {
        lo = mid, loAt = at;
      }
    }
    dropped = hiAt;
  }
  ChargeTextWork();
  return dropped;
}
