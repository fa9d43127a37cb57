// The system glyph backend: fontconfig lists and matches the installed faces,
// FreeType draws monochrome glyphs. A font is a face file at one size,
// weight, slant and direction; each is kept with the glyphs it drew, so a
// font opened again every frame costs a table look-up.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/sjis.h"
#include "platform/fonts.h"

namespace {

// SystemOpen answers a request from a fixed table of sized faces and returns the entry's index
// plus one; SystemMetrics and SystemGlyph take that number back to the entry. Building an entry
// matches a file through fontconfig, loads and sizes the face and, for slanted or turned text,
// leaves a transform on it. Glyphs are rendered on first request and kept in the entry. The table,
// library handle and use counter are plain globals, so calls must not overlap.
constexpr int32_t kDefaultCellHeight = 16;  // a height of 0
constexpr int32_t kMaxCellHeight = 512;      // larger heights from scripts are cut to this
constexpr int32_t kSizedFonts = 24;
constexpr size_t kGlyphBytesLimit = 16u << 20;  // per font; beyond it the font's glyphs are dropped
// Sideways shift per unit of height: a point 10 pixels above the baseline moves 2 pixels right.
constexpr double kItalicShear = 0.2;

struct CachedGlyph {
  std::vector<uint8_t> ink;
  int32_t width, height, left, top, advance;
  // False only for control characters. A space, or a glyph that failed to load, exists with empty
  // ink.
  bool exists;
};

struct SizedFont {
  FontSpec spec;  // the request it answers
  FT_Face face;   // nullptr: free
  FontCellMetrics metrics;
  bool synthBold;
  bool transformed;
  // UseCounter at the last SystemOpen that returned this entry; drawing glyphs does not refresh
  // it.
  uint64_t lastUse;
  size_t glyphBytes;
  std::unordered_map<uint16_t, CachedGlyph> glyphs;
};

FT_Library Library = nullptr;
// Remembers a failed start, so later calls give up at once instead of trying again.
bool LibraryFailed = false;
SizedFont Fonts[kSizedFonts];
uint64_t UseCounter = 0;

void FreeSized(SizedFont& f);

// At exit: the faces, FreeType and fontconfig's own tables.
void StopLibraries() {
  // Faces go before the library: FT_Done_FreeType destroys the faces it still owns, which would
  // leave the table's pointers dangling.
  for (SizedFont& f : Fonts) FreeSized(f);
  if (Library) FT_Done_FreeType(Library);
  Library = nullptr;
  FcFini();
}

bool StartLibraries() {
  if (Library) return true;
  if (LibraryFailed) return false;
  if (!FcInit() || FT_Init_FreeType(&Library) != 0) {
    Library = nullptr;
    LibraryFailed = true;
    return false;
  }
  std::atexit(StopLibraries);
  return true;
}

// A name convertible to CP932 and back unchanged, within 31 bytes.
bool FaceNameToCp932(const char* utf8, std::string* out) {
  std::string cp932 = Utf8ToCp932(utf8);
  // 31 bytes and the NUL fill FontSpec::face. The round trip matters because MatchFace turns the
  // name back into UTF-8 to ask fontconfig for it.
  if (cp932.empty() || cp932.size() > 31 || Cp932ToUtf8(cp932) != utf8) return false;
  *out = std::move(cp932);
  return true;
}

// The symbol flag wins over Japanese coverage. The language set belongs to the pattern and is not
// freed here.
uint8_t PatternCharset(FcPattern* font) {
  FcBool symbol = FcFalse;
  if (FcPatternGetBool(font, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol) return kCharsetSymbol;
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual)
    return kCharsetShiftJis;
  return kCharsetWestern;
}

void SystemEnumerate(int32_t (*found)(const char* face, uint8_t charset, void* user), void* user) {
  if (!StartLibraries()) return;
  // An empty pattern matches every installed font.
  FcPattern* all = FcPatternCreate();
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_LANG, FC_SYMBOL, nullptr);
  FcFontSet* set = all && fields ? FcFontList(nullptr, all, fields) : nullptr;
  // Several files share one family name, such as its regular and bold faces. Each name is reported
  // once, with the charset of the first file that carried it.
  std::vector<std::string> seen;
  for (int32_t i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    const uint8_t charset = PatternCharset(font);
    FcChar8* family = nullptr;
    for (int32_t n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      std::string name;
      if (!FaceNameToCp932(reinterpret_cast<const char*>(family), &name)) continue;
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      if (found(name.c_str(), charset, user) == 0) {
        // Ends the outer loop too, while still passing through the clean-up below.
        i = set->nfont;
        break;
      }
    }
  }
  if (set) FcFontSetDestroy(set);
  if (fields) FcObjectSetDestroy(fields);
  if (all) FcPatternDestroy(all);
}

// Bytes after the name's NUL are ignored. Escapements compare as given, so 0 and 3600 take
// separate entries.
bool SameSpec(const FontSpec& a, const FontSpec& b) {
  return a.height == b.height && a.width == b.width && a.escapement == b.escapement && a.weight == b.weight &&
         a.italic == b.italic && a.underline == b.underline && a.charset == b.charset &&
         std::strncmp(a.face, b.face, sizeof a.face) == 0;
}

void AddFamily(FcPattern* p, const char* family) {
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
}

// The face file fontconfig gives for the request.
bool MatchFace(const FontSpec& spec, std::string* file, int32_t* index) {
  FcPattern* p = FcPatternCreate();
  if (!p) return false;
  // One zeroed byte more than the field, so a name filling all 32 bytes still ends in a NUL.
  char face[sizeof spec.face + 1] = {};
  std::memcpy(face, spec.face, sizeof spec.face);
  bool japanese = spec.charset == kCharsetShiftJis;
  // Families are added in order of preference, so the generic one serves when the named one is not
  // installed.
  if (std::strcmp(face, kStandardSerifFace) == 0) {
    AddFamily(p, "IPAMincho");
    AddFamily(p, "serif");
    japanese = true;
  } else if (std::strcmp(face, kStandardSansFace) == 0) {
    AddFamily(p, "IPAGothic");
    AddFamily(p, "sans-serif");
    japanese = true;
  } else if (face[0] == '\0') {
    if (japanese) AddFamily(p, "IPAGothic");
    AddFamily(p, "sans-serif");
  } else {
    AddFamily(p, Cp932ToUtf8(face).c_str());
  }
  if (japanese) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(p, FC_WEIGHT, spec.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, spec.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  // This is the closest font, not an exact one: a name that is not installed normally still yields
  // some face.
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!match) return false;
  FcChar8* path = nullptr;
  const bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  // Copied because the path belongs to the match, which is destroyed below.
  if (ok) *file = reinterpret_cast<const char*>(path);
  int value = 0;
  *index = FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch ? value : 0;
  FcPatternDestroy(match);
  return ok;
}

// A null face marks the entry free. The glyphs go with it, since they were drawn from that face at
// that size.
void FreeSized(SizedFont& f) {
  if (f.face) FT_Done_Face(f.face);
  f.face = nullptr;
  f.glyphs.clear();
  f.glyphBytes = 0;
}

// Sizes the face: a positive height is the cell (ascent + descent, from the
// Windows metrics of the face), a negative one the em.
bool SizeFace(SizedFont& f) {
  FT_Face face = f.face;
  const int64_t requested = std::clamp<int64_t>(f.spec.height, -kMaxCellHeight, kMaxCellHeight);
  const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  double ascent = face->ascender, descent = -face->descender;
  // FreeType marks a missing OS/2 table with version 0xFFFF; the face's general ascender and
  // descender then stand.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  }
  if (ascent + descent <= 0) {
    ascent = upem * 0.88;
    descent = upem * 0.12;
  }
  double ppem;
  int32_t cell;
  // With 1000 units per em, ascent 900 and descent 300, a height of -20 gives 20 pixels per em and
  // a cell of 24; a height of 24 gives the same pair from the other side.
  if (requested < 0) {
    ppem = static_cast<double>(-requested);
    cell = std::max<int32_t>(1, static_cast<int32_t>(std::lround((ascent + descent) * ppem / upem)));
  } else {
    cell = requested == 0 ? kDefaultCellHeight : static_cast<int32_t>(requested);
    ppem = cell * upem / (ascent + descent);
  }
  // The size is in 1/64 points, and at 72 dpi a point is a pixel. The floor of 64 keeps the em at
  // one pixel or more.
  const FT_F26Dot6 size = std::max<FT_F26Dot6>(64, std::lround(ppem * 64));
  if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return false;
  // Only the ascent is rounded; the descent takes the rest, so the two add up to the cell exactly.
  // In the example above they are 18 and 6.
  const int32_t up = std::clamp<int32_t>(static_cast<int32_t>(std::lround(ascent * ppem / upem)), 0, cell);
  int32_t underline = static_cast<int32_t>(std::lround(-face->underline_position * ppem / upem));
  int32_t thickness = static_cast<int32_t>(std::lround(face->underline_thickness * ppem / upem));
  // The underline starts at least one row below the baseline and, where the descent leaves room,
  // above the cell's last row. The inner maximum keeps the clamp's bounds in order when the
  // descent is tiny.
  f.metrics = FontCellMetrics{up, cell - up, std::clamp(underline, 1, std::max(1, cell - up - 1)), std::max(1, thickness)};
  return true;
}

int32_t SystemOpen(const FontSpec& spec) {
  if (!StartLibraries()) return 0;
  ++UseCounter;
  for (int32_t i = 0; i < kSizedFonts; ++i) {
    if (Fonts[i].face && SameSpec(Fonts[i].spec, spec)) {
      Fonts[i].lastUse = UseCounter;
      // Numbers start at 1 because 0 means no font.
      return i + 1;
    }
  }
  // A free entry, else the one used longest ago.
  int32_t pick = 0;
  for (int32_t i = 0; i < kSizedFonts; ++i) {
    if (!Fonts[i].face) {
      pick = i;
      break;
    }
    // Reusing an entry makes its old number name the new font, so a number should not be kept
    // across later opens.
    if (Fonts[i].lastUse < Fonts[pick].lastUse) pick = i;
  }
  std::string file;
  int32_t index = 0;
  // Matching comes before FreeSized, so a request without a match leaves the old entry intact.
  if (!MatchFace(spec, &file, &index)) return 0;
  SizedFont& f = Fonts[pick];
  FreeSized(f);
  if (FT_New_Face(Library, file.c_str(), index, &f.face) != 0) {
    f.face = nullptr;
    return 0;
  }
  f.spec = spec;
  f.lastUse = UseCounter;
  if (!SizeFace(f)) {
    FreeSized(f);
    return 0;
  }
  // The face's own style decides what is synthesised (fontconfig reports the
  // style it was asked for when it would synthesise it).
  f.synthBold = spec.weight >= 600 && (f.face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  const bool synthItalic = spec.italic != 0 && (f.face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
  // Whole turns count as upright.
  const bool turned = spec.escapement % 3600 != 0;
  f.transformed = turned || synthItalic;
  if (f.transformed) {
    const double radians = spec.escapement / 10.0 * (3.14159265358979323846 / 180.0);
    const double c = turned ? std::cos(radians) : 1.0, s = turned ? std::sin(radians) : 0.0;
    const double shear = synthItalic ? kItalicShear : 0.0;
    // Rotation after the shear, in FreeType's y-up space.
    FT_Matrix m;
    // Entries are 16.16 fixed point. An escapement of 900 gives c = 0 and s = 1, so a step right
    // becomes a step up; upright synthetic italic gives xy = 0.2 x 65536, or 13107.
    m.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
    m.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 65536));
    m.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
    m.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 65536));
    FT_Set_Transform(f.face, &m, nullptr);
  }
  return pick + 1;
}

// Closing keeps the entry and its glyphs, so the next SystemOpen with the same request finds them.
void SystemClose(int32_t) {}

FontCellMetrics SystemMetrics(int32_t font) {
  if (font < 1 || font > kSizedFonts || !Fonts[font - 1].face) return FontCellMetrics{};
  return Fonts[font - 1].metrics;
}

// The Unicode character of a CP932 code; 0 when it has none.
uint32_t CodePoint(uint16_t code) {
  if (code < 0x80) return code;
  // A double-byte code is split lead first: 0x82A0 becomes 82 A0, whose UTF-8 form E3 81 82
  // decodes below to U+3042.
  char bytes[3] = {static_cast<char>(code > 0xFF ? code >> 8 : code), static_cast<char>(code > 0xFF ? code & 0xFF : 0),
                   0};
  const std::string utf8 = Cp932ToUtf8(bytes);
  const auto* u = reinterpret_cast<const uint8_t*>(utf8.data());
  if (utf8.empty()) return 0;
  if (u[0] < 0x80) return u[0];
  if (utf8.size() >= 2 && (u[0] & 0xE0) == 0xC0) return (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
  if (utf8.size() >= 3 && (u[0] & 0xF0) == 0xE0) return (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
  return 0xFFFD;
}

void RenderGlyph(SizedFont& f, uint16_t code, CachedGlyph* out) {
  *out = CachedGlyph{};
  out->exists = false;
  if (code < 0x20 || code == 0x7F) return;  // control characters draw nothing
  out->exists = true;
  FT_Int32 load = FT_LOAD_TARGET_MONO;
  // Embedded bitmaps can be neither transformed nor emboldened, so these fonts need outlines.
  if (f.transformed || f.synthBold) load |= FT_LOAD_NO_BITMAP;
  const FT_UInt index = FT_Get_Char_Index(f.face, CodePoint(code));
  if (FT_Load_Glyph(f.face, index, load) != 0) return;
  FT_GlyphSlot slot = f.face->glyph;
  // Rounds to whole pixels: 500 (7.8 pixels) becomes 512, or 8. This metric is unaffected by the
  // face's transform, so it stays a distance along the baseline.
  int32_t advance = static_cast<int32_t>((slot->metrics.horiAdvance + 32) & ~63);
  if (f.synthBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Thickens by 1/24 em but at least one pixel: 128, or two pixels, at 48 pixels per em.
    FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(64, f.face->size->metrics.x_ppem * 64 / 24));
    advance += 64;
  }
  out->advance = advance;
  // On failure the advance already stored still moves the pen.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
  const FT_Bitmap& b = slot->bitmap;
  out->width = static_cast<int32_t>(b.width);
  out->height = static_cast<int32_t>(b.rows);
  out->left = slot->bitmap_left;
  // FreeType measures the top upwards from the baseline; GlyphBitmap counts downwards.
  out->top = -slot->bitmap_top;
  out->ink.assign(static_cast<size_t>(out->width) * out->height, 0);
  for (int32_t y = 0; y < out->height; ++y) {
    const uint8_t* row = b.buffer + static_cast<int64_t>(y) * b.pitch;
    for (int32_t x = 0; x < out->width; ++x) {
      // Mono rows are packed with the leftmost pixel in the high bit: x = 10 is byte 1, shifted
      // right by 5.
      const bool ink = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7)) & 1) != 0
                                                          : b.pixel_mode == FT_PIXEL_MODE_GRAY && row[x] >= 128;
      out->ink[static_cast<size_t>(y) * out->width + x] = ink ? 255 : 0;
    }
  }
}

bool SystemGlyph(int32_t font, uint16_t code, GlyphBitmap* out) {
  if (font < 1 || font > kSizedFonts || !Fonts[font - 1].face) return false;
  SizedFont& f = Fonts[font - 1];
  auto it = f.glyphs.find(code);
  if (it == f.glyphs.end()) {
    // Checked before rendering, so the total can pass the limit by one glyph. Clearing invalidates
    // ink pointers handed out earlier.
    if (f.glyphBytes > kGlyphBytesLimit) {
      f.glyphs.clear();
      f.glyphBytes = 0;
    }
    CachedGlyph g;
    RenderGlyph(f, code, &g);
    // Counting the record itself lets blank glyphs add to the total too.
    f.glyphBytes += g.ink.size() + sizeof g;
    it = f.glyphs.emplace(code, std::move(g)).first;
  }
  const CachedGlyph& g = it->second;
  if (!g.exists) return false;
  *out = GlyphBitmap{g.ink.data(), g.width, g.height, g.left, g.top, g.advance};
  return true;
}

// Positional: the order must follow FontBackend's members.
const FontBackend kSystemBackend{SystemEnumerate, SystemOpen, SystemClose, SystemMetrics, SystemGlyph};

}  // namespace

const FontBackend* SystemFontBackend() { return &kSystemBackend; }
