/*
 * Serves the text and image commands with script-variable blocks, fonts and second image copies. A
 * block offset is added to its base slot and read or written through the event's variables. Image
 * files and font faces are both found as scene record names, fetched into a local buffer before
 * the draw layer is called.
 */
#include "script/commands/text_support.h"

#include <cstring>
#include <string_view>

#include "draw/fonts.h"
#include "draw/image_objects.h"
#include "gamedata/scene_resources.h"
#include "gamedata/scene_table.h"
#include "script/vm/command_args.h"

namespace {

// The value of scene record `index` as a NUL-terminated name; false for an index outside the table.
bool SceneRecordName(int32_t index, char (&out)[kSceneValueSize + 1]) {
  if (index < 0 || static_cast<size_t>(index) >= SceneTable.size()) return false;
  const std::string_view value = SceneValue(SceneTable[static_cast<size_t>(index)]);
  std::memcpy(out, value.data(), value.size());
  out[value.size()] = '\0';
  return true;
}

}  // namespace

int32_t VariableBlock::Get(int32_t k) const { return IntVar(e, base + k); }
void VariableBlock::Set(int32_t k, int64_t v) const { SetVar(e, base + k, static_cast<float>(v)); }

int32_t LoadSecondImageCopy(int32_t image) {
  const size_t images = ImageInfoTable.size();
  // The slot table holds two halves, first copies then second: with 10 images, image 3 uses entry
  // 13.
  if (image < 0 || static_cast<size_t>(image) >= images || ImageSlotTable.size() != images * 2) return 0;
  int32_t& slot = ImageSlotTable[images + static_cast<size_t>(image)];
  // A recorded slot counts only while its object still has a surface; otherwise the copy is loaded
  // again.
  if (slot >= kFirstImageSlot && voDraw::ObjectSurface(slot)) return slot;
  ImageInfo& info = ImageInfoTable[static_cast<size_t>(image)];
  if (info.secondCopyFailed != 0) return 0;
  char name[kSceneValueSize + 1];
  const int32_t loaded = SceneRecordName(info.record, name) ? voDraw::LoadObject(name, 1, nullptr) : 0;
  // A record without a name also lands here, since it leaves loaded at 0.
  if (loaded < kFirstImageSlot) {
    info.secondCopyFailed = 1;
    return 0;
  }
  slot = loaded;
  return slot;
}

void CreateNumberedFont(int32_t font, int32_t height, int32_t angle, int32_t bold, int32_t italic, int32_t underline) {
  char name[kSceneValueSize + 1];
  if (font >= 0 && font < FontNameCount && static_cast<size_t>(font) < FontNameList.size() &&
      SceneRecordName(FontNameList[static_cast<size_t>(font)], name)) {
    voDraw::CreateNamedFont(name, height, angle, bold, italic, underline);
  } else {
    voDraw::CreateFont(font, height, angle, bold, italic, underline);
  }
}
