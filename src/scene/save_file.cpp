#include "scene/save_file.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "common/byte_io.h"
#include "common/sjis.h"
#include "events/event_table.h"
#include "scene/save_sections.h"
#include "scene/scene_loader.h"
#include "gamedata/scene_table.h"
#include "particles/emitter_buffers.h"
#include "platform/files.h"
#include "script/vm/variable_table.h"
#include "system/frame_driver.h"
#include "system/requests.h"
#include "system/system_state.h"

static_assert(kSaveGlobalsOffset + 4 * kGlobalIntCount == kSaveHeaderOffset);


namespace {

// At most kMaxSaveNameLength bytes, never ending inside a double-byte character.
std::string CutName(std::string_view name) {
  size_t end = 0;
  while (end < name.size()) {
    size_t step = IsSjisLeadByte(static_cast<uint8_t>(name[end])) && end + 1 < name.size() ? 2 : 1;
    if (end + step > kMaxSaveNameLength) break;
    end += step;
  }
  return std::string(name.substr(0, end));
}

std::string NameOf(const char* fileName) { return fileName ? CutName(fileName) : SaveSlotFileName(SaveSlot); }

void WriteHead(ByteWriter& out) {
  const int32_t count = EventCount();
  // The scene the tables belong to. sScene is that scene while it runs; a
  // save asked for in the frame of a scene change is written while sScene
  // already names the next scene and the tables are still the loaded one's.
  out.WriteI32(ScenePending != 0 ? TablesSceneNumber : SceneNumber);
  for (int32_t g : GlobalInts) out.WriteI32(g);
  // The stored count is the number of records that follow, whatever the
  // header in memory says.
  EventTableHeader header = EventHeader;
  header.eventCount = count;
  out.WriteBytes(&header, sizeof header);
  if (count > 0) out.WriteBytes(EventTable.data(), static_cast<size_t>(count) * kEventRecordSize);
  out.WriteBytes(&EventTrailer, sizeof EventTrailer);
}

// After the trailer: sections until the end of the file. "S" and a letter
// open a section; an unknown letter and any other byte are skipped.
int32_t ReadSections(ByteReader& in) {
  while (in.remaining() > 0) {
    if (in.ReadU8() != 'S') continue;
    if (in.remaining() == 0) break;
    int32_t result = 0;
    switch (in.ReadU8()) {
      case 'J': result = ReadSaveJoysticks(in); break;
      case 'M': result = ReadSaveMapCells(in); break;
      case 'N': result = ReadSaveMaps(in); break;
      case 'P': result = ReadSaveEmitters(in); break;
      default: break;
    }
    if (result != 0) return -1;
  }
  return 0;
}

}  // namespace

std::string SaveSlotFileName(int32_t slot) {
  if (slot >= 0 && slot < SaveNameCount && static_cast<size_t>(slot) < SaveNameList.size())
    return CutName(SceneRecordValue(SaveNameList[static_cast<size_t>(slot)]));
  return "save" + std::to_string(slot) + ".dat";
}

int32_t SaveGame(const char* fileName) {
  const std::string name = NameOf(fileName);
  if (name.empty()) return 0;
  ByteWriter out;
  WriteHead(out);
  if (WriteSaveEmitters(out) != 0 || WriteSaveMaps(out) != 0 || WriteSaveJoysticks(out) != 0) return 0;
  return WriteFileReplacing(GameFileNameForWriting(name), out.bytes()) ? 1 : 0;
}

int32_t LoadGame(const char* fileName) {
  const std::string name = NameOf(fileName);
  if (name.empty() || !EventTableExists()) return 0;
  FileReadResult file = ReadGameFile(name);
  if (!file.ok) return 0;
  return ParseSaveFile(file.bytes.data(), file.bytes.size());
}

int32_t ParseSaveFile(const uint8_t* data, size_t size) {
  // The head must be whole and hold exactly the scene's events before any
  // table is touched.
  if (!EventTableExists() || size < kSaveHeaderOffset) return 0;
  EventTableHeader header{};
  if (!CheckEventBody(data + kSaveHeaderOffset, size - kSaveHeaderOffset, header)) return 0;
  const int32_t count = header.eventCount;
  if (count != EventCount()) return 0;

  FreeEmitterBuffers();
  SceneNumber = LoadI32(data);
  for (int32_t g = 0; g < kGlobalIntCount; ++g) GlobalInts[g] = LoadI32(data + kSaveGlobalsOffset + 4 * g);
  EventHeader = header;
  if (count > 0)
    std::memcpy(EventTable.data(), data + kSaveRecordsOffset, static_cast<size_t>(count) * kEventRecordSize);
  const size_t sections = static_cast<size_t>(SaveSectionsOffset(count));
  std::memcpy(&EventTrailer, data + sections - sizeof EventTrailer, sizeof EventTrailer);
  AllocEmitterBuffers();

  ByteReader in(data, size);
  in.Seek(sections);
  return ReadSections(in) == 0 ? 1 : 0;
}

bool ReadSaveSceneNumber(const char* fileName, int32_t* scene) {
  if (!fileName || !scene) return false;
  FileReadResult file = ReadGameFile(CutName(fileName));
  if (!file.ok || file.bytes.size() < 4) return false;
  *scene = LoadI32(file.bytes.data());
  return true;
}

void WriteTempSave() {
  if (SceneLoading != 0 || TempSaveWritten != 0 || IsGameDataReleased() != 0) return;
  // Between a scene request and its first loader step the tables are not the
  // requested scene's (or do not exist yet): a save then would replace a good
  // temporary save with one that cannot be read back. The request stays
  // raised and is carried out once the scene runs.
  if (ScenePending != 0 || !EventTableExists()) return;
  if (SaveGame(kTempSaveName) == 1) TempSaveWritten = 1;
}
