// Save files and the temporary save that carries a game across a restart.
//
// Layout (little-endian): int32 scene number (of the scene whose tables are
// written: in the frame of a scene change sScene already names the next one),
// int32 g0..g99, the event table header, the records, the trailer, then tagged
// sections: "SP" per emitter or particle view, one "SN" with every map, one
// "SJ" with the joystick records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/scene_state.h"
#include "events/event_record.h"
#include "scene/event_file.h"

inline constexpr char kTempSaveName[] = "kvetemp.bin";

constexpr size_t kSaveGlobalsOffset = 4;
constexpr size_t kSaveHeaderOffset = 404;
constexpr size_t kSaveRecordsOffset = kSaveHeaderOffset + kEventHeaderSize;
// Where the sections start in a save of `eventCount` records.
constexpr int64_t SaveSectionsOffset(int64_t eventCount) {
  return static_cast<int64_t>(kSaveHeaderOffset) + EventBodySize(eventCount);
}
// Save names longer than this are cut.
constexpr size_t kMaxSaveNameLength = 127;

// TempSaveWritten: scene/scene_state.h.

// The file name of save slot `slot`: the scene's kind-800 name of that number
// when there is one, else "save<slot>.dat".
std::string SaveSlotFileName(int32_t slot);

// Writes the running scene to `fileName`, or to the save slot SaveSlot when
// null; 1 when every part was written, else 0. The file is replaced whole, so
// a failed write leaves an existing save as it was.
int32_t SaveGame(const char* fileName);
// Reads a save (named as SaveGame does) and parses it into the scene just
// loaded; 0 when the file cannot be read.
int32_t LoadGame(const char* fileName);
// Reads the `size` bytes of a save file at `data` into the scene just loaded;
// 1 when read to its end, else 0. A save whose event count differs from the
// scene's, or that ends before its trailer, is refused before anything is
// changed.
int32_t ParseSaveFile(const uint8_t* data, size_t size);
// The scene number a save file starts with; false when it cannot be read.
bool ReadSaveSceneNumber(const char* fileName, int32_t* scene);
// Writes "kvetemp.bin" unless a scene loads, it was written, or the shut-down
// began; sets TempSaveWritten on success.
void WriteTempSave();
