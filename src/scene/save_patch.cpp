/*
 * Loads a save slot's file into memory, lets single globals and event records be changed there,
 * and writes the whole image back. ReadSaveImage, when it gives kRead, and MakeGlobalsImage
 * provide the bytes the accessors work on. After any other result the bytes stay empty, so reading
 * a global gives 0 and setting one does nothing.
 */
#include "scene/save_patch.h"

#include "common/byte_io.h"
#include "events/event_table.h"
#include "platform/files.h"
#include "scene/event_file.h"
#include "scene/save_file.h"
#include "script/vm/vm_state.h"

SaveImageRead ReadSaveImage(int32_t slot, SaveImage& image) {
  image = SaveImage{};
  FileReadResult file = ReadGameFile(SaveSlotFileName(slot));
  if (!file.ok) return SaveImageRead::kMissing;
  image.bytesRead = static_cast<int64_t>(file.bytes.size());
  if (file.bytes.empty()) return SaveImageRead::kEmpty;
  if (file.bytes.size() < kSaveHeaderOffset) return SaveImageRead::kBroken;
  image.scene = LoadI32(file.bytes.data());
  // A scene number of 0 or less marks a globals file: the size check above is enough for it, and
  // recordCount stays 0.
  if (image.scene > 0) {
    // Only a file holding every record it declares is patched or read from.
    EventTableHeader header{};
    if (!CheckEventBody(file.bytes.data() + kSaveHeaderOffset, file.bytes.size() - kSaveHeaderOffset, header))
      return SaveImageRead::kBroken;
    image.recordCount = header.eventCount;
  }
  image.bytes = std::move(file.bytes);
  return SaveImageRead::kRead;
}

int32_t SaveImageGlobal(const SaveImage& image, int32_t g) {
  if (g < 0 || g >= kGlobalIntCount || image.bytes.size() < kSaveHeaderOffset) return 0;
  return LoadI32(image.bytes.data() + kSaveGlobalsOffset + 4 * static_cast<size_t>(g));
}

void SetSaveImageGlobal(SaveImage& image, int32_t g, int32_t value) {
  if (g < 0 || g >= kGlobalIntCount || image.bytes.size() < kSaveHeaderOffset) return;
  StoreI32(image.bytes.data() + kSaveGlobalsOffset + 4 * static_cast<size_t>(g), value);
}

// The pointer leads into image.bytes, so it must not be used after MakeGlobalsImage resizes them.
// Record 1 starts at 404 + 24 + 1032 = 1460.
uint8_t* SaveImageRecord(SaveImage& image, int32_t r) {
  if (image.scene <= 0 || r < 0 || r >= image.recordCount) return nullptr;
  return image.bytes.data() + kSaveRecordsOffset + static_cast<size_t>(r) * kEventRecordSize;
}

void MakeGlobalsImage(SaveImage& image, int32_t scene) {
  image.bytes.resize(kSaveHeaderOffset, 0);
  StoreI32(image.bytes.data(), scene);
  image.scene = scene;
  image.recordCount = 0;
}

bool WriteSaveImage(int32_t slot, const SaveImage& image) {
  const std::string name = SaveSlotFileName(slot);
  return !name.empty() && WriteFileReplacing(GameFileNameForWriting(name), image.bytes);
}
