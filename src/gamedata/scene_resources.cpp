/*
 * Provides the storage for the running scene's resource tables and their counts, which start empty
 * and at 0 until scene records are loaded.
 */
#include "gamedata/scene_resources.h"

std::vector<int32_t> ImageSlotTable;
std::vector<ImageInfo> ImageInfoTable;
std::vector<int32_t> ImageUsage;
std::vector<int32_t> SceneSoundTable;
std::vector<AudioItem> AudioItemTable;
std::vector<MapRecord> MapTable;
std::vector<int32_t> SaveNameList;
std::vector<int32_t> FontNameList;
std::vector<int32_t> EventFlatTable;

int32_t ImageCount = 0;
int32_t SoundCount = 0;
int32_t AudioItemCount = 0;
int32_t SaveNameCount = 0;
int32_t FontNameCount = 0;
