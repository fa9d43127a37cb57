// The text layer over the glyph backend: open fonts, decoding, lines and
// word break, and the drawing of glyphs, background and underline into a
// locked surface. It counts its work for the layer above to charge.
#include "platform/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/sjis.h"

namespace {

// Null selects the system backend. Changing it affects later enumerations and opens only, because
// each open font keeps the backend it was opened with.
const FontBackend* Backend = nullptr;

const FontBackend* Current() { return Backend ? Backend : SystemFontBackend(); }

// An open font: the backend's number and what the layout needs of it.
struct OpenFontSlot {
  const FontBackend* backend;  // nullptr: free
  int32_t backendFont;
  FontCellMetrics metrics;
  double cosA;  // direction of the baseline
  double sinA;
  bool underline;
  bool singleByte;  // a character set other than Shift-JIS: one byte, one character
};

// Running totals since the last TakeFontWork. They are global, so even the const drawing methods
// of Painter add to them.
FontWork Work{};

// Called with whatever the backend left in `g`, found or not, so callers clear the bitmap first;
// otherwise a stale `rendered` would be counted.
void CountRendered(const GlyphBitmap& g, uint16_t code) {
  if (g.rendered) ++(code > 0xFF ? Work.wideGlyphsRendered : Work.glyphsRendered);
}

constexpr int32_t kOpenFonts = 16;
OpenFontSlot OpenFonts[kOpenFonts];

// Font numbers are slot index + 1, which leaves 0 free to mean failure. A closed or out-of-range
// number gives nullptr.
OpenFontSlot* FontSlot(int32_t font) {
  if (font < 1 || font > kOpenFonts || !OpenFonts[font - 1].backend) return nullptr;
  return &OpenFonts[font - 1];
}

// Zero is outside both ranges, so a lead byte at the end of a string cannot swallow the
// terminator.
bool IsCp932Trail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool IsLineEnd(uint16_t c) { return c == '\r' || c == '\n'; }

// The next character of the text in the font's encoding; 0 at the terminator.
uint16_t NextChar(const OpenFontSlot& f, const char* text, int32_t* pos) {
  if (!f.singleByte) return NextCp932Char(text, pos);
  const uint8_t b = static_cast<uint8_t>(text[*pos]);
  // The position stays put at the terminator, so a loop over a byte count must not reach past the
  // end of the text.
  if (b != 0) ++*pos;
  return b;
}

// The advance of one character in 26.6 pixels (0 for a character without glyph).
int32_t Advance(const OpenFontSlot& f, uint16_t code) {
  GlyphBitmap g{};
  ++Work.glyphsMeasured;
  const bool found = f.backend->glyph(f.backendFont, code, &g);
  CountRendered(g, code);
  return found ? g.advance : 0;
}

int32_t RoundedPixels(int64_t v26) { return static_cast<int32_t>((v26 + 32) >> 6); }

// Drawing of one operation: the pixel value of each colour and the clip.
struct Painter {
  // Borrowed: the target and its lock must outlive the painter.
  const TextTarget* target;
  // Already cut to the surface by MakePainter, so a pixel inside the clip is also inside the
  // locked memory.
  PixelRect clip;
  uint32_t textPixel;
  uint32_t backPixel;

  void Put(int32_t x, int32_t y, uint32_t pixel) const {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    const int32_t bpp = target->surface->bytesPerPixel;
    // Widened before multiplying, so that the byte offset of a low row cannot overflow 32 bits.
    uint8_t* p = target->lock.pixels + static_cast<int64_t>(y) * target->lock.pitch + static_cast<int64_t>(x) * bpp;
    if (bpp == 2) {
      const uint16_t v = static_cast<uint16_t>(pixel);
      std::memcpy(p, &v, 2);
    } else {
      std::memcpy(p, &pixel, 4);
    }
  }

  // The pixels whose centres lie in the band of the baseline direction from
  // `ox`, `oy`: 0 <= s < length along it, t0 <= t < t1 across it (downwards).
  void FillBand(const OpenFontSlot& f, double ox, double oy, double length, double t0, double t1,
                uint32_t pixel) const {
    if (length <= 0 || t1 <= t0) return;
    // Rows grow downwards, so a positive angle climbs: at 90 degrees c = 0 and s = 1, d points
    // straight up and n points right.
    const double c = f.cosA, s = f.sinA;
    // Corners of the band: o + d * a + n * b with d = (c, -s), n = (s, c).
    double xs[4], ys[4];
    const double as[2] = {0, length}, bs[2] = {t0, t1};
    // Bit 0 of i picks the near or far end, bit 1 the upper or lower edge, which yields the four
    // corners.
    for (int32_t i = 0; i < 4; ++i) {
      xs[i] = ox + c * as[i & 1] + s * bs[i >> 1];
      ys[i] = oy - s * as[i & 1] + c * bs[i >> 1];
    }
    // Limited to the clip while still double, so the casts to int32_t below stay in range for a
    // band far outside the surface.
    const double minX = std::max<double>(*std::min_element(xs, xs + 4), clip.left);
    const double maxX = std::min<double>(*std::max_element(xs, xs + 4), clip.right);
    const double minY = std::max<double>(*std::min_element(ys, ys + 4), clip.top);
    const double maxY = std::min<double>(*std::max_element(ys, ys + 4), clip.bottom);
    if (minX >= maxX || minY >= maxY) return;
    // The exact comparison holds because OpenFont stores precisely 1 and 0 for whole turns instead
    // of computed values.
    if (c == 1.0 && s == 0.0) {
      // Along the rows: the pixels whose centres lie in [ox, ox + length) x
      // [oy + t0, oy + t1), filled row by row.
      const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(std::ceil(ox - 0.5)), clip.left);
      // The end is exclusive: with ox = 10 and length = 3 the bounds are ceil(9.5) = 10 and
      // ceil(12.5) = 13, so pixels 10, 11 and 12 are filled.
      const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(std::ceil(ox + length - 0.5)), clip.right);
      const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(std::ceil(oy + t0 - 0.5)), clip.top);
      const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(std::ceil(oy + t1 - 0.5)), clip.bottom);
      if (x0 >= x1 || y0 >= y1) return;
      Work.bandPixels += (x1 - x0) * (y1 - y0);
      const int32_t bpp = target->surface->bytesPerPixel;
      for (int64_t y = y0; y < y1; ++y) {
        uint8_t* row = target->lock.pixels + y * target->lock.pitch + x0 * bpp;
        if (bpp == 2) std::fill_n(reinterpret_cast<uint16_t*>(row), x1 - x0, static_cast<uint16_t>(pixel));
        else std::fill_n(reinterpret_cast<uint32_t*>(row), x1 - x0, pixel);
      }
      return;
    }
    // Each pixel of the box is tested, at about 15 times the cost of a pixel of a row fill.
    constexpr int64_t kTurnedBandCost = 15;
    // Charged for the whole clipped bounding box, since pixels that fail the test cost time too.
    Work.bandPixels += kTurnedBandCost *
                       static_cast<int64_t>((std::ceil(maxX) - std::floor(minX)) * (std::ceil(maxY) - std::floor(minY)));
    for (int32_t y = static_cast<int32_t>(std::floor(minY)); y < static_cast<int32_t>(std::ceil(maxY)); ++y) {
      for (int32_t x = static_cast<int32_t>(std::floor(minX)); x < static_cast<int32_t>(std::ceil(maxX)); ++x) {
        const double px = x + 0.5 - ox, py = y + 0.5 - oy;
        // Projects the pixel's centre onto d and n, undoing the turn. The half-open test then
        // keeps bands that share an edge from both claiming a pixel on it.
        const double a = px * c - py * s, b = px * s + py * c;
        if (a >= 0 && a < length && b >= t0 && b < t1) Put(x, y, pixel);
      }
    }
  }

  // The glyph's ink clipped, row by row: every inked pixel takes the text's.
  void Glyph(const GlyphBitmap& g, int32_t penX, int32_t penY) const {
    // 64-bit sums, so a pen position near the int32_t limits does not wrap before clipping.
    const int64_t x0 = int64_t{penX} + g.left, y0 = int64_t{penY} + g.top;
    // The visible part in the glyph's own columns: with x0 = -3, clip.left = 0 and a width of 8,
    // columns 3 to 7 remain.
    const int64_t fromX = std::max<int64_t>(0, clip.left - x0), toX = std::min<int64_t>(g.width, clip.right - x0);
    const int64_t fromY = std::max<int64_t>(0, clip.top - y0), toY = std::min<int64_t>(g.height, clip.bottom - y0);
    if (fromX >= toX || fromY >= toY) return;
    // Counts the clipped box of the glyph, blank pixels included, because InkRows visits them all.
    Work.inkPixels += (toX - fromX) * (toY - fromY);
    const int32_t bpp = target->surface->bytesPerPixel;
    uint8_t* first = target->lock.pixels + (y0 + fromY) * target->lock.pitch + (x0 + fromX) * bpp;
    // The ink has one byte per pixel and rows of exactly `width` bytes, without padding.
    const uint8_t* ink = g.ink + fromY * g.width + fromX;
    const int32_t w = static_cast<int32_t>(toX - fromX), h = static_cast<int32_t>(toY - fromY);
    if (bpp == 2) InkRows<uint16_t>(ink, g.width, w, h, first, target->lock.pitch, static_cast<uint16_t>(textPixel));
    else InkRows<uint32_t>(ink, g.width, w, h, first, target->lock.pitch, textPixel);
  }

  template <typename P>
  static void InkRows(const uint8_t* ink, int32_t inkPitch, int32_t w, int32_t h, uint8_t* to, int32_t pitch, P pixel) {
    for (int32_t j = 0; j < h; ++j) {
      const uint8_t* src = ink + static_cast<int64_t>(j) * inkPitch;
      P* row = reinterpret_cast<P*>(to + static_cast<int64_t>(j) * pitch);
      // Any nonzero ink gives the full text colour, without blending. Blank pixels are written
      // back with their own value, so the surface must be readable as well as writable.
      for (int32_t i = 0; i < w; ++i) row[i] = src[i] != 0 ? pixel : row[i];
    }
  }

  // `length` bytes of `text` with the top-left of the cell at (x, y).
  void Run(const OpenFontSlot& f, double x, double y, const char* text, int32_t length, const TextColors& colors) const {
    const FontCellMetrics& m = f.metrics;
    const double cell = m.ascent + m.descent;
    // The baseline's origin: the ascent down from the cell's top, turned.
    const double ox = x + m.ascent * f.sinA, oy = y + m.ascent * f.cosA;
    int64_t width = 0;
    // The width is measured before anything is drawn, because the background has to go down under
    // the glyphs. `length` must end on a character boundary within the text.
    for (int32_t pos = 0; pos < length;) width += Advance(f, NextChar(f, text, &pos));
    // Rounded once from the sum, as LayOut does for its lines, so the background and underline
    // match the width reported there.
    const double length26 = RoundedPixels(width);
    if (!colors.transparent) FillBand(f, x, y, length26, 0, cell, backPixel);
    int64_t pen = 0;
    for (int32_t pos = 0; pos < length;) {
      GlyphBitmap g{};
      const uint16_t code = NextChar(f, text, &pos);
      const bool found = f.backend->glyph(f.backendFont, code, &g);
      CountRendered(g, code);
      // The pen does not move for a missing glyph, in agreement with the 0 that Advance gave for
      // it in the measuring pass.
      if (!found) continue;
      ++Work.glyphsDrawn;
      const double along = pen / 64.0;
      // Each position is rounded from the exact running pen, so errors do not build up: advances
      // of 7.5 pixels from 0 land at 0, 8 and 15, not 16.
      Glyph(g, static_cast<int32_t>(std::lround(ox + along * f.cosA)), static_cast<int32_t>(std::lround(oy - along * f.sinA)));
      pen += g.advance;
    }
    if (f.underline) {
      // Distances across the band count from the cell's top, hence the ascent is added to reach
      // the baseline first.
      const double t0 = m.ascent + m.underlineOffset;
      FillBand(f, x, y, length26, t0, t0 + m.underlineThickness, textPixel);
    }
  }
};

// Dereferences the surface, so CanDraw must have accepted the target first. The colours are
// converted once here for the whole operation.
Painter MakePainter(const TextTarget& target, const PixelRect& clip, const TextColors& colors) {
  Surface* s = target.surface;
  const PixelRect bounds{0, 0, s->width, s->height};
  return Painter{&target, IntersectRects(clip, bounds), SurfacePixelFromColor(s->format, colors.text),
                 SurfacePixelFromColor(s->format, colors.background)};
}

// Only 2 and 4 bytes per pixel are accepted, the two sizes the fill and ink loops can write.
bool CanDraw(const TextTarget& target) {
  return target.surface && target.lock.pixels &&
         (target.surface->bytesPerPixel == 2 || target.surface->bytesPerPixel == 4);
}

}  // namespace

void SetFontBackend(const FontBackend* backend) { Backend = backend; }
const FontBackend* FontBackendInUse() { return Current(); }

void EnumerateFonts(int32_t (*found)(const char* face, uint8_t charset, void* user), void* user) {
  Current()->enumerate(found, user);
}

int32_t OpenFont(const FontSpec& spec) {
  int32_t free = 0;
  while (free < kOpenFonts && OpenFonts[free].backend) ++free;
  // Refused before the backend is asked, so a full table leaves no backend font behind that nobody
  // could close.
  if (free == kOpenFonts) return 0;
  const FontBackend* backend = Current();
  bool created = false, faceOpened = false;
  const int32_t font = backend->open(spec, &created, &faceOpened);
  // Counted even when the open fails below, since the work was done anyway.
  if (created) ++Work.fontsCreated;
  if (faceOpened) ++Work.facesOpened;
  if (font == 0) return 0;
  OpenFontSlot& slot = OpenFonts[free];
  slot.backend = backend;
  slot.backendFont = font;
  slot.metrics = backend->metrics(font);
  // At least one pixel, as FillBand draws nothing for a band of zero thickness.
  slot.metrics.underlineThickness = std::max(1, slot.metrics.underlineThickness);
  // The escapement is in tenths of a degree: 900 is a quarter turn.
  const double radians = spec.escapement / 10.0 * (3.14159265358979323846 / 180.0);
  // Whole turns get exact values. The computed sine of 360 degrees is not quite 0 and would send
  // horizontal text down the slow per-pixel path of FillBand.
  slot.cosA = spec.escapement % 3600 == 0 ? 1.0 : std::cos(radians);
  slot.sinA = spec.escapement % 3600 == 0 ? 0.0 : std::sin(radians);
  slot.underline = spec.underline != 0;
  slot.singleByte = spec.charset != kCharsetShiftJis;
  return free + 1;
}

// Closing an unknown or already closed number does nothing. The slot becomes free, so a later
// OpenFont may hand out the same number again.
void CloseFont(int32_t font) {
  OpenFontSlot* f = FontSlot(font);
  if (!f) return;
  // Goes to the backend that opened the font, which may differ from the one now in use, and must
  // come before the slot is cleared.
  f->backend->close(f->backendFont);
  *f = OpenFontSlot{};
}

FontCellMetrics FontMetrics(int32_t font) {
  const OpenFontSlot* f = FontSlot(font);
  return f ? f->metrics : FontCellMetrics{};
}

// Reading also resets the counters, so work is handed out once.
FontWork TakeFontWork() {
  const FontWork w = Work;
  Work = FontWork{};
  return w;
}

uint16_t NextCp932Char(const char* text, int32_t* pos) {
  const uint8_t b = static_cast<uint8_t>(text[*pos]);
  if (b == 0) return 0;
  // Safe to read: the byte before it is not the terminator, so this is at worst the terminator
  // itself.
  const uint8_t t = static_cast<uint8_t>(text[*pos + 1]);
  // The bytes 82 A0 give 0x82A0 and advance by two. A lead byte without a valid trail byte counts
  // as a one-byte character, and the byte after it is read on its own.
  if (IsSjisLeadByte(b) && IsCp932Trail(t)) {
    *pos += 2;
    return static_cast<uint16_t>(b << 8 | t);
  }
  *pos += 1;
  return b;
}

void FontTextOut(const TextTarget& target, int32_t font, int32_t x, int32_t y, const char* text,
                 const TextColors& colors) {
  const OpenFontSlot* f = FontSlot(font);
  if (!f || !text || !CanDraw(target)) return;
  // The open-ended rectangle leaves the surface's bounds as the only clip. Line ends get no
  // special treatment here; they go to the backend like other characters.
  const Painter painter = MakePainter(target, PixelRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, colors);
  painter.Run(*f, x, y, text, static_cast<int32_t>(std::strlen(text)), colors);
}

namespace {

// The layout of LayoutText, ended once more than `maxLines` lines are out.
int32_t LayOut(int32_t font, const char* text, int32_t width, uint32_t flags, int32_t maxLines,
               void (*line)(const TextLine& l, void* user), void* user) {
  const OpenFontSlot* f = FontSlot(font);
  if (!f || !text || text[0] == '\0') return 0;
  const bool wordBreak = (flags & kTextWordBreak) != 0;
  // In 26.6 units like the advances. A negative width counts as 0, which still lets each line take
  // one unbreakable piece.
  const int64_t limit = static_cast<int64_t>(std::max(width, 0)) * 64;
  int32_t lines = 0;
  auto emit = [&](int32_t start, int32_t end, int64_t w) {
    line(TextLine{start, end - start, RoundedPixels(w)}, user);
    ++lines;
  };
  int32_t pos = 0;
  int32_t lineStart = 0;
  int64_t lineWidth = 0;
  int32_t contentEnd = 0;  // end of the line's last non-space character
  int64_t contentWidth = 0;
  int32_t breakEnd = -1;  // the latest break: the line would end there (spaces left out) ...
  int64_t breakWidth = 0;
  int32_t breakNext = 0;  // ... and the next line start here
  bool prevDouble = false, prevSpace = false;
  auto startLine = [&](int32_t at) {
    pos = lineStart = contentEnd = at;
    lineWidth = contentWidth = 0;
    breakEnd = -1;
    prevDouble = prevSpace = false;
  };
  for (;;) {
    int32_t next = pos;
    const uint16_t c = NextChar(*f, text, &next);
    if (c == 0 || IsLineEnd(c)) {
      // A line closed by a line end or the terminator keeps its trailing spaces in length and
      // width; one closed by word break drops them.
      emit(lineStart, pos, lineWidth);
      if (c == 0 || lines > maxLines) break;
      // CR LF is one line end, whereas LF CR is two and yields an empty line between them.
      if (c == '\r' && text[next] == '\n') ++next;
      // A final line end opens no further line: "ab\n" is one line and "ab\n\n" is two.
      if (text[next] == '\0') break;
      startLine(next);
      continue;
    }
    const bool space = c == ' ';
    const bool isDouble = c > 0xFF;
    const int32_t adv = Advance(*f, c);
    if (wordBreak && !space) {
      // A break is possible before a character that follows a space, or on either side of a
      // double-byte one. Requiring content on the line ignores leading spaces and ensures that the
      // next line starts further on, so the loop ends.
      if (contentEnd > lineStart && (isDouble || prevDouble || prevSpace)) {
        breakEnd = contentEnd;
        breakWidth = contentWidth;
        breakNext = pos;
      }
      // With 10-pixel advances and a width of 45, "ab cd" overflows at 'd' (40 + 10): "ab" goes
      // out with width 20 and layout restarts at 'c', which is measured again. A word without a
      // break before it runs past the width instead of being split.
      if (breakEnd >= 0 && lineWidth + adv > limit) {
        emit(lineStart, breakEnd, breakWidth);
        if (lines > maxLines) break;
        startLine(breakNext);
        continue;
      }
    }
    lineWidth += adv;
    pos = next;
    // Spaces widen the line but not its content, so they neither cause a break nor count in a line
    // that ends at one.
    if (!space) {
      contentEnd = pos;
      contentWidth = lineWidth;
    }
    prevDouble = isDouble;
    prevSpace = space;
  }
  return lines;
}

void IgnoreLine(const TextLine&, void*) {}

}  // namespace

int32_t LayoutText(int32_t font, const char* text, int32_t width, uint32_t flags,
                   void (*line)(const TextLine& l, void* user), void* user) {
  return LayOut(font, text, width, flags, INT32_MAX, line, user);
}

// Stops at most one line past the maximum, so a result of maxLines + 1 means "more than fit"
// without laying out the rest of a long text.
int32_t CountTextLines(int32_t font, const char* text, int32_t width, uint32_t flags, int32_t maxLines) {
  return LayOut(font, text, width, flags, std::max(maxLines, 0), IgnoreLine, nullptr);
}

namespace {

// Everything is borrowed for the duration of one LayoutText call; only lineIndex changes, from
// line to line.
struct DrawTextJob {
  const Painter* painter;
  const OpenFontSlot* font;
  const PixelRect* rect;
  const char* text;
  const TextColors* colors;
  uint32_t flags;
  int32_t lineIndex;
};

void DrawLaidOutLine(const TextLine& l, void* user) {
  DrawTextJob& job = *static_cast<DrawTextJob*>(user);
  const int32_t cell = job.font->metrics.ascent + job.font->metrics.descent;
  // The index advances before the early return, so skipped lines still take up their height.
  const int64_t y = job.rect->top + static_cast<int64_t>(job.lineIndex++) * cell;
  if (y >= job.painter->clip.bottom || y + cell <= job.painter->clip.top) return;
  int64_t x = job.rect->left;
  const int64_t room = static_cast<int64_t>(job.rect->right) - job.rect->left;
  // With room 100 and width 31 the line is shifted by 34. A line wider than the room gets a
  // negative shift and sticks out on both sides. Centring wins when both flags are set.
  if (job.flags & kTextCenter) x += (room - l.width) / 2;
  else if (job.flags & kTextRight) x = job.rect->right - static_cast<int64_t>(l.width);
  job.painter->Run(*job.font, static_cast<double>(x), static_cast<double>(y), job.text + l.start, l.length, *job.colors);
}

}  // namespace

int32_t FontDrawText(const TextTarget& target, int32_t font, const PixelRect& rect, const char* text, uint32_t flags,
                     const TextColors& colors) {
  const OpenFontSlot* f = FontSlot(font);
  if (!f || !text) return 0;
  // Subtracted in 64 bits so that extreme edges do not overflow; an inverted rectangle has width
  // 0.
  const int32_t width = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(rect.right) - rect.left, 0, INT32_MAX));
  int32_t lines = 0;
  // Without drawing, the same layout runs with a callback that ignores the lines, so the height
  // returned equals that of a drawn text.
  if ((flags & kTextCalcRect) != 0 || !CanDraw(target)) {
    lines = CountTextLines(font, text, width, flags, INT32_MAX);
  } else {
    const Painter painter = MakePainter(target, rect, colors);
    DrawTextJob job{&painter, f, &rect, text, &colors, flags, 0};
    lines = LayoutText(font, text, width, flags, DrawLaidOutLine, &job);
  }
  // The height covers all lines laid out, including those clipped away, and is capped at
  // INT32_MAX.
  const int64_t height = static_cast<int64_t>(lines) * (f->metrics.ascent + f->metrics.descent);
  return static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
}
