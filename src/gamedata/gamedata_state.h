// The gamedata room's state: the scene file in memory, the running scene's
// resource tables and its texts. Defined in gamedata_state.cpp;
// ResetGameDataState empties every table and puts each count back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_items.h"
#include "gamedata/map_file.h"
#include "system/memory_reservation.h"

// The scene file "scene.scn" (gamedata/scene_table.h).
constexpr size_t kSceneValueSize = 128;
constexpr size_t kSceneRecordSize = 136;

// Stored byte for byte as in the file.
struct SceneRecord {
  int32_t scene;  // 0 = settings
  int32_t kind;   // SceneRecordKind
  char value[kSceneValueSize];  // zero-terminated, or ending at 128 bytes
};
static_assert(sizeof(SceneRecord) == kSceneRecordSize);

extern std::vector<SceneRecord> SceneTable;
// Index of the last record (SceneTable.size() - 1; -1 without a table).
extern int32_t SceneLastIndex;

// The running scene's resources, addressed by resource number (gamedata/scene_resources.h).
struct ImageInfo {
  int32_t texture;      // texture object slot, 0 = none
  int32_t textureFlag;  // 1: the texture has its own alpha
  int32_t record;       // SceneTable index of the image's record
  int32_t secondCopyFailed;  // 1: loading the second copy on first use failed; not tried again
};

// Per-scene tables, allocated by the loader and freed by UnloadGameData.
extern std::vector<int32_t> ImageSlotTable;  // entry i first copy, entry images + i second copy
extern std::vector<ImageInfo> ImageInfoTable;
extern std::vector<int32_t> ImageUsage;      // only while loading
extern std::vector<int32_t> SceneSoundTable;
extern std::vector<AudioItem> AudioItemTable;
extern std::vector<MapRecord> MapTable;
extern std::vector<int32_t> SaveNameList;    // SceneTable index of each kind-800 record
extern std::vector<int32_t> FontNameList;    // of each kind-900 record
extern std::vector<int32_t> EventFlatTable;  // flat per event, 0 = none

// Counts of the scene's resources: they count up as records load and are the
// tables' lengths afterwards.
extern int32_t ImageCount;
extern int32_t SoundCount;
extern int32_t AudioItemCount;
extern int32_t SaveNameCount;
extern int32_t FontNameCount;

// The scene's texts in order, addressed by text number (CP932 bytes; gamedata/text_file.h).
extern std::vector<std::string> TextTable;
// The account's share of the texts (Texts).
extern MemoryReservation TextMemory;

void ResetGameDataState();
