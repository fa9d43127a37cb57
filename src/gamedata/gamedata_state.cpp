/*
 * Defines the scene-wide tables and counts that the rest of the program shares, and the one
 * routine that empties them together. A reset gives back storage as well as contents, and leaves
 * the scene records and the texts to their own free routines.
 */
#include "gamedata/gamedata_state.h"

#include "gamedata/scene_table.h"
#include "gamedata/text_file.h"

std::vector<SceneRecord> SceneTable;
int32_t SceneLastIndex;

std::vector<int32_t> ImageSlotTable;
std::vector<ImageInfo> ImageInfoTable;
std::vector<int32_t> ImageUsage;
std::vector<int32_t> SceneSoundTable;
std::vector<AudioItem> AudioItemTable;
std::vector<MapRecord> MapTable;
std::vector<int32_t> SaveNameList;
std::vector<int32_t> FontNameList;
std::vector<int32_t> EventFlatTable;

int32_t ImageCount;
int32_t SoundCount;
int32_t AudioItemCount;
int32_t SaveNameCount;
int32_t FontNameCount;

std::vector<std::string> TextTable;
MemoryReservation TextMemory;

namespace {

template <typename T>
void Release(std::vector<T>& table) {
  // Clearing alone keeps the capacity; the second call asks the library to give that back too.
  table.clear();
  table.shrink_to_fit();
}

}  // namespace

void ResetGameDataState() {
  FreeSceneTable();

  Release(ImageSlotTable);
  Release(ImageInfoTable);
  Release(ImageUsage);
  Release(SceneSoundTable);
  Release(AudioItemTable);
  Release(MapTable);
  Release(SaveNameList);
  Release(FontNameList);
  Release(EventFlatTable);

  ImageCount = 0;
  SoundCount = 0;
  AudioItemCount = 0;
  SaveNameCount = 0;
  FontNameCount = 0;

  FreeTexts();
}
