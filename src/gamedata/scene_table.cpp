/*
 * Loads the scene file into SceneTable and answers lookups by scene, kind and number. Parsing
 * drops the old table first and fills the new one only after the announced record count is checked
 * against the bytes present, so a failure leaves no partial table. Lookups scan in file order,
 * which is what gives resources their numbers.
 */
#include "gamedata/scene_table.h"

#include <cstring>

#include "common/byte_io.h"
#include "platform/files.h"
#include "system/error_report.h"
#include "system/requests.h"
#include "system/system_functions.h"


namespace {

constexpr char kSceneFileMessage[] = "シーンファイルが開けませんでした。\nアプリケーションを終了します。";

bool FailSceneFile() {
  FreeSceneTable();
  ShowEngineWarning(kSceneFileMessage);
  QuitRequest = 1;
  return false;
}

}  // namespace

void LoadSceneFile(const std::string& path) {
  FreeSceneTable();
  FileReadResult file = ReadHostFile(path);
  if (!file.ok) {
    FailSceneFile();
    return;
  }
  ParseSceneFile(file.bytes.data(), file.bytes.size());
}

bool ParseSceneFile(const uint8_t* data, size_t size) {
  FreeSceneTable();
  ByteReader in(data, size);
  int32_t last = in.ReadI32();
  if (!in.ok() || last < 0) return FailSceneFile();
  // The sum is made in 64 bits, since the largest last index plus one does not fit an int32_t.
  uint64_t count = static_cast<uint64_t>(last) + 1;
  // Dividing avoids a product that could overflow. With 272 bytes left, last = 1 is accepted and
  // last = 2 refused.
  if (count > in.remaining() / kSceneRecordSize) return FailSceneFile();

  SceneTable.resize(static_cast<size_t>(count));
  in.ReadBytes(SceneTable.data(), static_cast<size_t>(count) * kSceneRecordSize);
  SceneLastIndex = last;
  return true;
}

std::string SceneFilePath() { return voSystem::GetExeDirectory() + "scene.scn"; }

void FreeSceneTable() {
  SceneTable.clear();
  SceneTable.shrink_to_fit();
  SceneLastIndex = -1;
}

std::string_view SceneValue(const SceneRecord& record) {
  // The view points into the record, so it must not outlive it or a reload of the table.
  return std::string_view(record.value, strnlen(record.value, kSceneValueSize));
}

std::string_view SceneRecordValue(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= SceneTable.size()) return {};
  return SceneValue(SceneTable[static_cast<size_t>(index)]);
}

int32_t CountSceneRecords(int32_t scene, int32_t kind) {
  int32_t n = 0;
  for (const SceneRecord& r : SceneTable)
    if (r.scene == scene && r.kind == kind) ++n;
  return n;
}

int32_t FindSceneResource(int32_t scene, int32_t kind, int32_t n) {
  if (n < 0) return -1;
  for (size_t k = 0; k < SceneTable.size(); ++k) {
    const SceneRecord& r = SceneTable[k];
    // n falls only on a match. For n = 1 with matches at 2 and 5, index 2 lowers n to 0 and index
    // 5 is returned.
    if (r.scene == scene && r.kind == kind && n-- == 0) return static_cast<int32_t>(k);
  }
  return -1;
}
