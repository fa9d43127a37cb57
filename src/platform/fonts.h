// Installed fonts and text on surfaces, in place of GDI fonts: the faces are
// enumerated and matched through fontconfig and drawn by FreeType. Text in a
// font of character set 128 is CP932, decoded leniently; in a font of any
// other character set every byte is one character of the face's own code
// page. Glyphs are monochrome, so a text colour never blends into its
// background and keyed copies of the text stay clean.
//
// The glyph source is a backend that tests can replace (fixed metrics), like
// the clock's. The layout above it (lines, word break, alignment, clipping,
// background, underline) is the same for every backend.
#pragma once
#include <cstdint>

#include "platform/surface.h"

// The fields of a font the engine sets (a LOGFONT's).
struct FontSpec {
  int32_t height;      // > 0: cell height (ascent + descent); < 0: em height; 0: the default size
  int32_t width;       // always 0: the face's own proportions
  int32_t escapement;  // direction of the text, tenths of a degree counter-clockwise
  int32_t weight;      // 700 bold, 400 normal, 0 the default (normal)
  uint8_t italic;      // non-zero: italic
  uint8_t underline;   // non-zero: underlined
  uint8_t charset;     // 128 Shift-JIS, 2 symbol, 0 Western
  char face[32];       // CP932 face name, NUL-terminated; empty: a face for the charset
};

// The two standard faces, in CP932: "標準明朝" (Japanese serif) and
// "標準ゴシック" (Japanese sans).
inline constexpr char kStandardSerifFace[] = "\x95\x57\x8F\x80\x96\xBE\x92\xA9";
inline constexpr char kStandardSansFace[] = "\x95\x57\x8F\x80\x83\x53\x83\x56\x83\x62\x83\x4E";

// The GDI character sets the font list tells apart.
enum : uint8_t { kCharsetWestern = 0, kCharsetSymbol = 2, kCharsetShiftJis = 128 };

// Pixel metrics of a font's cell.
struct FontCellMetrics {
  int32_t ascent;   // baseline below the cell's top
  int32_t descent;  // cell's bottom below the baseline
  int32_t underlineOffset;     // first underline row below the baseline
  int32_t underlineThickness;  // at least 1
};

// One glyph: a width x height coverage map (row pitch = width; non-zero is
// ink) placed with its top-left at (left, top) from the pen on the baseline
// (y grows downwards), already turned by the font's escapement; the pen then
// moves `advance` (26.6 fixed point) along the baseline.
struct GlyphBitmap {
  const uint8_t* ink;
  int32_t width;
  int32_t height;
  int32_t left;
  int32_t top;
  int32_t advance;
  bool rendered = false;  // drawn by the backend for this call, not taken from its cache
};

// A glyph source. Fonts are numbered by the backend (0: none); a glyph map
// stays valid until the next call of the backend.
struct FontBackend {
  // Calls `found` once per installed face, CP932 name and character set, until it returns 0.
  void (*enumerate)(int32_t (*found)(const char* face, uint8_t charset, void* user), void* user);
  // `*created` tells whether the font had to be made (a face at a size)
  // rather than found among the fonts the backend keeps, `*faceOpened`
  // whether a face file had to be found and opened for it.
  int32_t (*open)(const FontSpec& spec, bool* created, bool* faceOpened);
  void (*close)(int32_t font);
  FontCellMetrics (*metrics)(int32_t font);
  // The glyph of a character: in a font of character set 128 a CP932 byte or
  // lead << 8 | trail, in any other a byte of the font's code page; false:
  // none (nothing drawn, no advance).
  bool (*glyph)(int32_t font, uint16_t code, GlyphBitmap* out);
};

// Installs a backend; nullptr puts the fontconfig and FreeType one back.
void SetFontBackend(const FontBackend* backend);
const FontBackend* FontBackendInUse();
// The fontconfig and FreeType backend.
const FontBackend* SystemFontBackend();
// Its glyphs of all fonts together are held to this many bytes; the fonts
// used longest ago give theirs back first.
constexpr int64_t kSystemGlyphCacheBytes = int64_t{32} << 20;
// The bytes its glyphs hold now.
int64_t SystemGlyphCacheBytes();
// Gives back the fonts it keeps that no open font uses, with their glyphs:
// the next use of each makes it anew.
void ReleaseKeptFonts();
// The memory account of the room above: the cache asks it for each glyph's
// bytes before keeping the glyph (false: the glyph is not kept and draws
// nothing) and gives back what it frees (a negative count). None: no account.
using GlyphMemoryHook = bool (*)(int64_t bytes);
void SetGlyphMemoryHook(GlyphMemoryHook hook);

// Enumerates the installed faces (see FontBackend::enumerate).
void EnumerateFonts(int32_t (*found)(const char* face, uint8_t charset, void* user), void* user);

// A font for one text operation, or 0 when none can be made. Fonts are
// cheap to open again: the backend keeps the faces and the glyphs it drew
// per font and size.
int32_t OpenFont(const FontSpec& spec);
void CloseFont(int32_t font);
FontCellMetrics FontMetrics(int32_t font);

// The next character of CP932 text at `*pos`: a lead byte and a valid trail
// byte form one code; a lead byte before a NUL or an invalid trail stands
// alone. Returns 0 at the terminator.
uint16_t NextCp932Char(const char* text, int32_t* pos);

// What the text layer did since the last TakeFontWork: glyph advances looked
// up to measure, glyphs drawn, glyphs the backend had to render (single- and
// double-byte apart: a kanji's outline is far more work), fonts it had to
// create and face files it had to find and open for them, the pixels of the
// glyphs' ink maps drawn and those of backgrounds and underlines. The layer
// above charges it to whoever asked.
struct FontWork {
  int64_t glyphsMeasured;
  int64_t glyphsDrawn;
  int64_t glyphsRendered;
  int64_t wideGlyphsRendered;
  int64_t fontsCreated;
  int64_t facesOpened;
  int64_t inkPixels;
  int64_t bandPixels;
};
FontWork TakeFontWork();

// Colours of a text operation: COLORREF values (0x00BBGGRR).
struct TextColors {
  uint32_t text;
  uint32_t background;
  bool transparent;  // false: the cell behind the text is filled with the background
};

// Where text is drawn: a surface with its pixels locked.
struct TextTarget {
  Surface* surface;
  SurfaceLock lock;
};

// The string with the top-left of its cell at (x, y), on one line, clipped
// to the surface (TextOut).
void FontTextOut(const TextTarget& target, int32_t font, int32_t x, int32_t y, const char* text,
                 const TextColors& colors);

// DrawText's format flags that the engine uses.
enum : uint32_t {
  kTextLeft = 0x0,
  kTextCenter = 0x1,
  kTextRight = 0x2,
  kTextWordBreak = 0x10,
  kTextCalcRect = 0x400,  // lay out only, draw nothing
  kTextNoPrefix = 0x800,  // "&" is a plain character (always so here)
};

// One laid-out line: `length` bytes from `start` (trailing spaces of a
// wrapped line left out), `width` pixels wide.
struct TextLine {
  int32_t start;
  int32_t length;
  int32_t width;
};

// Lays the string out into lines of at most `width` pixels: lines end at
// CR, LF and CR LF, and with kTextWordBreak also at spaces (which the break
// swallows) and before or after a double-byte character; a word wider than
// the line stays whole. Calls `line` once per line; returns the line count.
int32_t LayoutText(int32_t font, const char* text, int32_t width, uint32_t flags,
                   void (*line)(const TextLine& l, void* user), void* user);
// The line count of the same layout, but the layout stops once it passes
// `maxLines`: the result is then maxLines + 1.
int32_t CountTextLines(int32_t font, const char* text, int32_t width, uint32_t flags, int32_t maxLines);

// The string laid out in `rect` (right and bottom exclusive) and drawn
// clipped to it and to the surface, lines aligned by the flags (DrawText).
// Returns the height of the laid-out text: lines x cell height.
int32_t FontDrawText(const TextTarget& target, int32_t font, const PixelRect& rect, const char* text, uint32_t flags,
                     const TextColors& colors);
