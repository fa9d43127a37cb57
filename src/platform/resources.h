// Bitmap resources compiled into the program, found by name.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/image_codecs.h"

// The resource of that name, or nullptr. Names match without regard to ASCII
// case, as resource names do. The picture lives for the whole run.
const Picture* FindBitmapResource(std::string_view name);

// The system font sheet "SYSFONT": 16 x 6 cells of 8 x 8 pixels, cell n
// holding character code 32 + n, 8 bits per pixel with a palette.
constexpr int32_t kSysFontCell = 8;
constexpr int32_t kSysFontColumns = 16;
constexpr int32_t kSysFontRows = 6;
constexpr int32_t kSysFontFirstCode = 32;
constexpr int32_t kSysFontLeadInCode = 127;
constexpr uint32_t kSysFontBar = 0x404040;     // cell body
constexpr uint32_t kSysFontBarTop = 0x606060;  // top row, and light marks
constexpr uint32_t kSysFontBarBottom = 0x202020;
constexpr uint32_t kSysFontGlyph = 0xFFFFFF;

Picture BuildSysFontSheet();

// A sound resource: a canonical 44-byte RIFF header followed by the data.
struct SoundResource {
  const char* name;
  const uint8_t* bytes;
  uint32_t size;
};
// The sound resource of that name (ASCII case ignored), or nullptr. The
// program compiles none in; tests install a table with SetSoundResources.
const SoundResource* FindSoundResource(std::string_view name);
// Replaces the table (nullptr and 0: none). The table must outlive its use.
void SetSoundResources(const SoundResource* table, int32_t count);
