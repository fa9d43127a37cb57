/*
 * Serves named resources to the rest of the program through two lookups that share one
 * case-insensitive name comparison. Bitmaps come from a fixed table of builder functions whose
 * results are cached in static storage. Sounds come from a table the caller installs, which is
 * searched in place and not copied.
 */
#include "platform/resources.h"

#include "platform/sysfont_art.h"

namespace {

// The builder loops over art cells but sizes the sheet from columns and rows, so a larger art
// table would write past the pixels.
static_assert(kSysFontArtCells == kSysFontColumns * kSysFontRows);

struct BitmapResource {
  const char* name;
  Picture (*build)();
};

const BitmapResource kBitmapResources[] = {
    {"SYSFONT", BuildSysFontSheet},
};
constexpr size_t kBitmapResourceCount = sizeof(kBitmapResources) / sizeof(kBitmapResources[0]);

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

Picture BuildSysFontSheet() {
  // Palette entries: 0 black (unused), 1 bottom row, 2 body, 3 top row, 4 glyph.
  Picture pic;
  pic.width = kSysFontColumns * kSysFontCell;
  pic.height = kSysFontRows * kSysFontCell;
  pic.bitsPerPixel = 8;
  pic.palette = {0x000000, kSysFontBarBottom, kSysFontBar, kSysFontBarTop, kSysFontGlyph};
  pic.pixels.assign(size_t(pic.width) * size_t(pic.height), 0);
  // Cells fill the sheet row by row: cell 17 gives left = 17 % 16 * 8 = 8 and top = 17 / 16 * 8 =
  // 8.
  for (int32_t cell = 0; cell < kSysFontArtCells; ++cell) {
    const int32_t left = cell % kSysFontColumns * kSysFontCell;
    const int32_t top = cell / kSysFontColumns * kSysFontCell;
    for (int32_t y = 0; y < kSysFontCell; ++y) {
      uint32_t bar = y == 0 ? kSysFontBarTop : y == kSysFontCell - 1 ? kSysFontBarBottom : kSysFontBar;
      for (int32_t x = 0; x < kSysFontCell; ++x) {
        uint32_t c = bar;
        const char art = kSysFontArt[cell][y][x];
        // Any other art character leaves the bar shade of its row.
        if (art == '#') c = kSysFontGlyph;
        if (art == '+') c = kSysFontBarTop;
        // Each pixel gets the full colour with opaque alpha, not a palette index.
        pic.pixels[size_t(top + y) * size_t(pic.width) + size_t(left + x)] = 0xFF000000u | c;
      }
    }
  }
  return pic;
}

const Picture* FindBitmapResource(std::string_view name) {
  // Each resource is built on its first lookup and kept for the run.
  static Picture built[kBitmapResourceCount];
  static bool ready[kBitmapResourceCount] = {};
  for (size_t i = 0; i < kBitmapResourceCount; ++i) {
    if (!SameNameIgnoringCase(name, kBitmapResources[i].name)) continue;
    if (!ready[i]) {
      built[i] = kBitmapResources[i].build();
      ready[i] = true;
    }
    // The pointer refers to static storage, so later lookups return the same address.
    return &built[i];
  }
  return nullptr;
}

namespace {
const SoundResource* SoundResources = nullptr;
int32_t SoundResourceCount = 0;
}  // namespace

const SoundResource* FindSoundResource(std::string_view name) {
  for (int32_t i = 0; i < SoundResourceCount; ++i)
    if (SoundResources[i].name && SameNameIgnoringCase(SoundResources[i].name, name)) return &SoundResources[i];
  return nullptr;
}

void SetSoundResources(const SoundResource* table, int32_t count) {
  SoundResources = table;
  // A null table forces the count to 0, which keeps the lookup loop from dereferencing it.
  SoundResourceCount = table ? count : 0;
}
