// The system glyph backend: fontconfig lists and matches the installed faces,
// FreeType draws monochrome glyphs. A font is a face file at one size,
// weight, slant and direction; each is kept with the glyphs it drew, so a
// font opened again every frame costs a table look-up. The face files stay
// open and fontconfig's answers are kept, so a new size of a face used
// before costs only the size's own making. The glyphs of all fonts share
// one bound on their memory.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/sjis.h"
#include "platform/fonts.h"

namespace {

constexpr int32_t kDefaultCellHeight = 16;  // a height of 0
constexpr int32_t kMaxCellHeight = 512;      // larger heights from scripts are cut to this
// Requests (face name, character set, weight, slant) with the face file
// fontconfig gave for them, the face files kept open, and the fonts made of
// them (a face at one size, weight, slant and direction) with their glyphs.
constexpr int32_t kFaceMatches = 128;
constexpr int32_t kLoadedFaces = 8;
constexpr int32_t kSizedFonts = 64;
constexpr size_t kGlyphCacheBytes = static_cast<size_t>(kSystemGlyphCacheBytes);
// What one cached glyph costs besides its ink: the record and the map's node.
constexpr size_t kGlyphOverheadBytes = 64;
constexpr double kItalicShear = 0.2;

struct CachedGlyph {
  std::vector<uint8_t> ink;
  int32_t width, height, left, top, advance;
  // False only for control characters. A space, or a glyph that failed to load, exists with empty
  // ink.
  bool exists;
};

struct FaceMatch {
  bool used;
  bool found;  // false: fontconfig had no face for it
  char face[sizeof FontSpec::face];
  uint8_t charset;
  bool bold;
  bool italic;
  std::string file;
  int32_t index;
  uint64_t lastUse;
};

struct LoadedFace {
  FT_Face face;  // nullptr: free
  std::string file;
  int32_t index;
  uint64_t lastUse;
};

struct SizedFont {
  FontSpec spec;    // the request it answers
  int32_t face = -1;  // LoadedFaces index; -1: free
  FT_Size size = nullptr;
  FontCellMetrics metrics;
  bool synthBold;
  bool transformed;
  FT_Matrix matrix;  // with `transformed`: the slant and turn of its glyphs
  uint64_t lastUse = 0;
  int32_t openCount = 0;  // opened and not yet closed: it keeps its place
  size_t glyphBytes = 0;
  std::unordered_map<uint16_t, CachedGlyph> glyphs;
};

FT_Library Library = nullptr;
bool LibraryFailed = false;
FaceMatch Matches[kFaceMatches];
LoadedFace Faces[kLoadedFaces];
SizedFont Fonts[kSizedFonts];
size_t GlyphBytes = 0;
uint64_t UseCounter = 0;
GlyphMemoryHook GlyphMemory = nullptr;

void FreeSized(SizedFont& f);
void FreeGlyphs(SizedFont& f);

// At exit: the faces, FreeType and fontconfig's own tables.
void StopLibraries() {
  for (SizedFont& f : Fonts) FreeSized(f);
  for (LoadedFace& f : Faces) {
    if (f.face) FT_Done_Face(f.face);
    f = LoadedFace{};
  }
  for (FaceMatch& m : Matches) m = FaceMatch{};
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

void FreeGlyphs(SizedFont& f) {
  if (GlyphMemory && f.glyphBytes > 0) GlyphMemory(-static_cast<int64_t>(f.glyphBytes));
  GlyphBytes -= std::min(GlyphBytes, f.glyphBytes);
  f.glyphs.clear();
  f.glyphBytes = 0;
}

void FreeSized(SizedFont& f) {
  FreeGlyphs(f);
  if (f.face >= 0 && f.size) FT_Done_Size(f.size);
  f.face = -1;
  f.size = nullptr;
  f.openCount = 0;
}

// Sizes the face: a positive height is the cell (ascent + descent, from the
// Windows metrics of the face), a negative one the em. The font's size is
// the face's active one.
bool SizeFace(SizedFont& f, FT_Face face) {
  const int64_t requested = std::clamp<int64_t>(f.spec.height, -kMaxCellHeight, kMaxCellHeight);
  const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  double ascent = face->ascender, descent = -face->descender;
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
  if (requested < 0) {
    ppem = static_cast<double>(-requested);
    cell = std::max<int32_t>(1, static_cast<int32_t>(std::lround((ascent + descent) * ppem / upem)));
  } else {
    cell = requested == 0 ? kDefaultCellHeight : static_cast<int32_t>(requested);
    ppem = cell * upem / (ascent + descent);
  }
  const FT_F26Dot6 size = std::max<FT_F26Dot6>(64, std::lround(ppem * 64));
  if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return false;
  const int32_t up = std::clamp<int32_t>(static_cast<int32_t>(std::lround(ascent * ppem / upem)), 0, cell);
  int32_t underline = static_cast<int32_t>(std::lround(-face->underline_position * ppem / upem));
  int32_t thickness = static_cast<int32_t>(std::lround(face->underline_thickness * ppem / upem));
  f.metrics = FontCellMetrics{up, cell - up, std::clamp(underline, 1, std::max(1, cell - up - 1)), std::max(1, thickness)};
  return true;
}

// The face file for the request: asked of fontconfig once per face name,
// character set, weight and slant. False when it has none.
bool MatchedFile(const FontSpec& spec, const std::string** file, int32_t* index, bool* asked) {
  const bool bold = spec.weight >= 600, italic = spec.italic != 0;
  FaceMatch* pick = nullptr;  // a free entry, else the one used longest ago
  for (FaceMatch& m : Matches) {
    if (m.used && m.charset == spec.charset && m.bold == bold && m.italic == italic &&
        std::strncmp(m.face, spec.face, sizeof m.face) == 0) {
      m.lastUse = UseCounter;
      *file = &m.file;
      *index = m.index;
      return m.found;
    }
    if (!pick || (pick->used && (!m.used || m.lastUse < pick->lastUse))) pick = &m;
  }
  FaceMatch& m = *pick;
  m = FaceMatch{};
  m.used = true;
  std::memcpy(m.face, spec.face, sizeof m.face);
  m.charset = spec.charset;
  m.bold = bold;
  m.italic = italic;
  m.lastUse = UseCounter;
  *asked = true;
  m.found = MatchFace(spec, &m.file, &m.index);
  *file = &m.file;
  *index = m.index;
  return m.found;
}

// The open face of a file, opened when it is not; -1 when it cannot be. A
// face is closed for another only when none of its fonts is open.
int32_t LoadedFaceOf(const std::string& file, int32_t index, bool* opened) {
  int32_t pick = -1;
  for (int32_t i = 0; i < kLoadedFaces; ++i) {
    LoadedFace& l = Faces[i];
    if (l.face && l.index == index && l.file == file) {
      l.lastUse = UseCounter;
      return i;
    }
  }
  for (int32_t i = 0; i < kLoadedFaces && pick < 0; ++i)
    if (!Faces[i].face) pick = i;
  if (pick < 0) {
    // The face used longest ago, by itself or through its fonts.
    uint64_t pickUse = 0;
    for (int32_t i = 0; i < kLoadedFaces; ++i) {
      bool open = false;
      uint64_t use = Faces[i].lastUse;
      for (const SizedFont& f : Fonts) {
        if (f.face != i) continue;
        open = open || f.openCount > 0;
        use = std::max(use, f.lastUse);
      }
      if (!open && (pick < 0 || use < pickUse)) pick = i, pickUse = use;
    }
  }
  if (pick < 0) return -1;
  LoadedFace& l = Faces[pick];
  if (l.face) {
    for (SizedFont& f : Fonts)
      if (f.face == pick) FreeSized(f);
    FT_Done_Face(l.face);
    l = LoadedFace{};
  }
  *opened = true;
  if (FT_New_Face(Library, file.c_str(), index, &l.face) != 0) {
    l = LoadedFace{};
    return -1;
  }
  l.file = file;
  l.index = index;
  l.lastUse = UseCounter;
  return pick;
}

// The kept font of the request, else one made in a free entry or in that of
// the font used longest ago that is not open.
int32_t OpenSized(const FontSpec& spec, bool* created, bool* faceOpened) {
  ++UseCounter;
  for (int32_t i = 0; i < kSizedFonts; ++i) {
    if (Fonts[i].face >= 0 && SameSpec(Fonts[i].spec, spec)) {
      Fonts[i].lastUse = UseCounter;
      ++Fonts[i].openCount;
      return i + 1;
    }
  }
  *created = true;
  // A free entry, else the one used longest ago that is not open.
  int32_t pick = -1;
  for (int32_t i = 0; i < kSizedFonts && pick < 0; ++i)
    if (Fonts[i].face < 0) pick = i;
  if (pick < 0) {
    for (int32_t i = 0; i < kSizedFonts; ++i)
      if (Fonts[i].openCount == 0 && (pick < 0 || Fonts[i].lastUse < Fonts[pick].lastUse)) pick = i;
  }
  if (pick < 0) return 0;
  const std::string* file = nullptr;
  int32_t index = 0;
  bool asked = false, opened = false;
  const bool matched = MatchedFile(spec, &file, &index, &asked);
  *faceOpened = asked;
  if (!matched) return 0;
  FreeSized(Fonts[pick]);
  const int32_t faceSlot = LoadedFaceOf(*file, index, &opened);
  *faceOpened = asked || opened;
  if (faceSlot < 0) return 0;
  FT_Face face = Faces[faceSlot].face;
  SizedFont& f = Fonts[pick];
  if (FT_New_Size(face, &f.size) != 0) {
    f.size = nullptr;
    return 0;
  }
  f.face = faceSlot;
  f.spec = spec;
  f.lastUse = UseCounter;
  if (FT_Activate_Size(f.size) != 0 || !SizeFace(f, face)) {
    FreeSized(f);
    return 0;
  }
  // The face's own style decides what is synthesised (fontconfig reports the
  // style it was asked for when it would synthesise it).
  f.synthBold = spec.weight >= 600 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  const bool synthItalic = spec.italic != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
  const bool turned = spec.escapement % 3600 != 0;
  f.transformed = turned || synthItalic;
  f.matrix = FT_Matrix{0x10000, 0, 0, 0x10000};
  if (f.transformed) {
    const double radians = spec.escapement / 10.0 * (3.14159265358979323846 / 180.0);
    const double c = turned ? std::cos(radians) : 1.0, s = turned ? std::sin(radians) : 0.0;
    const double shear = synthItalic ? kItalicShear : 0.0;
    // Rotation after the shear, in FreeType's y-up space.
    f.matrix.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
    f.matrix.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 65536));
    f.matrix.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
    f.matrix.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 65536));
  }
  f.openCount = 1;
  return pick + 1;
}

int32_t SystemOpen(const FontSpec& spec, bool* created, bool* faceOpened) {
  *created = *faceOpened = false;
  if (!StartLibraries()) return 0;
  try {
    return OpenSized(spec, created, faceOpened);
  } catch (const std::bad_alloc&) {
    // No memory for a name: fontconfig is asked again next time.
    for (FaceMatch& m : Matches) m = FaceMatch{};
    return 0;
  }
}

void SystemClose(int32_t font) {
  if (font < 1 || font > kSizedFonts || Fonts[font - 1].face < 0) return;
  SizedFont& f = Fonts[font - 1];
  if (f.openCount > 0) --f.openCount;
}

FontCellMetrics SystemMetrics(int32_t font) {
  if (font < 1 || font > kSizedFonts || Fonts[font - 1].face < 0) return FontCellMetrics{};
  return Fonts[font - 1].metrics;
}

// The Unicode character of a CP932 code; 0 when it has none.
uint32_t Cp932CodePoint(uint16_t code) {
  if (code < 0x80) return code;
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

// Code page 1252 from 0x80 to 0x9F; the bytes it leaves undefined stand for
// themselves, as Windows converts them.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Unicode character of a code in the font's character set: CP932 for
// Shift-JIS and, as before, for symbol faces; code page 1252 for the Western
// and every other set.
uint32_t CodePoint(uint16_t code, uint8_t charset) {
  if (charset == kCharsetShiftJis || charset == kCharsetSymbol) return Cp932CodePoint(code);
  if (code > 0xFF) return 0;
  return code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : code;
}

void RenderGlyph(SizedFont& f, uint16_t code, CachedGlyph* out) {
  *out = CachedGlyph{};
  out->exists = false;
  if (code < 0x20 || code == 0x7F) return;  // control characters draw nothing
  out->exists = true;
  FT_Face face = Faces[f.face].face;
  if (FT_Activate_Size(f.size) != 0) return;
  FT_Set_Transform(face, f.transformed ? &f.matrix : nullptr, nullptr);
  FT_Int32 load = FT_LOAD_TARGET_MONO;
  if (f.transformed || f.synthBold) load |= FT_LOAD_NO_BITMAP;
  const FT_UInt index = FT_Get_Char_Index(face, CodePoint(code, f.spec.charset));
  if (FT_Load_Glyph(face, index, load) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  int32_t advance = static_cast<int32_t>((slot->metrics.horiAdvance + 32) & ~63);
  if (f.synthBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(64, face->size->metrics.x_ppem * 64 / 24));
    advance += 64;
  }
  out->advance = advance;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
  const FT_Bitmap& b = slot->bitmap;
  out->width = static_cast<int32_t>(b.width);
  out->height = static_cast<int32_t>(b.rows);
  out->left = slot->bitmap_left;
  out->top = -slot->bitmap_top;
  out->ink.assign(static_cast<size_t>(out->width) * out->height, 0);
  for (int32_t y = 0; y < out->height; ++y) {
    const uint8_t* row = b.buffer + static_cast<int64_t>(y) * b.pitch;
    uint8_t* to = out->ink.data() + static_cast<size_t>(y) * out->width;
    if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int32_t x = 0; x < out->width; ++x) to[x] = (row[x >> 3] >> (7 - (x & 7)) & 1) != 0 ? 255 : 0;
    } else if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (int32_t x = 0; x < out->width; ++x) to[x] = row[x] >= 128 ? 255 : 0;
    }
  }
}

// Room for `bytes` more glyph bytes: the other fonts used longest ago lose
// their glyphs first, and `keep` its own when it alone is over the bound.
void MakeGlyphRoom(SizedFont& keep, size_t bytes) {
  while (GlyphBytes + bytes > kGlyphCacheBytes) {
    SizedFont* oldest = nullptr;
    for (SizedFont& f : Fonts)
      if (&f != &keep && f.glyphBytes > 0 && (!oldest || f.lastUse < oldest->lastUse)) oldest = &f;
    if (!oldest) {
      FreeGlyphs(keep);
      return;
    }
    FreeGlyphs(*oldest);
  }
}

bool SystemGlyph(int32_t font, uint16_t code, GlyphBitmap* out) {
  if (font < 1 || font > kSizedFonts || Fonts[font - 1].face < 0) return false;
  SizedFont& f = Fonts[font - 1];
  auto it = f.glyphs.find(code);
  bool rendered = false;
  if (it == f.glyphs.end()) {
    size_t reserved = 0;
    try {
      CachedGlyph g;
      RenderGlyph(f, code, &g);
      const size_t bytes = g.ink.capacity() + sizeof g + kGlyphOverheadBytes;
      MakeGlyphRoom(f, bytes);
      // Past the account's bound the glyph is not kept: it draws nothing, and
      // its render is still counted, so that the work is charged.
      if (GlyphMemory && !GlyphMemory(static_cast<int64_t>(bytes))) {
        out->rendered = true;
        return false;
      }
      reserved = bytes;
      it = f.glyphs.emplace(code, std::move(g)).first;
      f.glyphBytes += bytes;
      GlyphBytes += bytes;
      rendered = true;
    } catch (const std::bad_alloc&) {
      // No memory for the glyph: every font gives its glyphs back and this
      // character draws nothing.
      if (GlyphMemory && reserved > 0) GlyphMemory(-static_cast<int64_t>(reserved));
      for (SizedFont& each : Fonts) FreeGlyphs(each);
      return false;
    }
  }
  const CachedGlyph& g = it->second;
  if (!g.exists) return false;
  *out = GlyphBitmap{g.ink.data(), g.width, g.height, g.left, g.top, g.advance, rendered};
  return true;
}

// Positional: the order must follow FontBackend's members.
const FontBackend kSystemBackend{SystemEnumerate, SystemOpen, SystemClose, SystemMetrics, SystemGlyph};

}  // namespace

const FontBackend* SystemFontBackend() { return &kSystemBackend; }
int64_t SystemGlyphCacheBytes() { return static_cast<int64_t>(GlyphBytes); }
void ReleaseKeptFonts() {
  for (SizedFont& f : Fonts)
    if (f.openCount == 0) FreeSized(f);
}
void SetGlyphMemoryHook(GlyphMemoryHook hook) { GlyphMemory = hook; }
