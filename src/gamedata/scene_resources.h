// The tables of the running scene's resources, addressed by resource number:
// filled by the scene loader, read by the events, particles and commands that
// use the resources, and freed when the scene is unloaded.
#pragma once
#include <cstdint>
#include <vector>

#include "audio/audio_items.h"
#include "gamedata/map_file.h"

// Bits of an ImageUsage entry: the copies of an image that the events need.
enum : int32_t { kUseFirstCopy = 1, kUseSecondCopy = 2, kUseTexture = 4 };

struct ImageInfo {
  int32_t texture;      // texture object slot, 0 = none
  int32_t textureFlag;  // 1: the texture has its own alpha
  int32_t record;       // SceneTable index of the image's record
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
inline int32_t MapCount() { return static_cast<int32_t>(MapTable.size()); }
