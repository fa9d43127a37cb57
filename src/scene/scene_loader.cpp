/*
 * Loads a scene's resources as a state machine, one step per LoadSceneStep call, and tears them
 * down again. The steps share the loader counters and the resource tables: counting sizes the
 * tables, maps and events follow, and the events then decide which copies of an image are needed
 * before the records are loaded one at a time. UnloadGameData runs at the start of a load and
 * again at shut-down. CreateEventFlats reads the loaded events, maps and textures, so it belongs
 * after LoadSceneStep has returned 1.
 */
#include "scene/scene_loader.h"

#include <cstring>
#include <string_view>

#include "audio/media_objects.h"
#include "audio/pxtone.h"
#include "audio/sound_objects.h"
#include "common/random.h"
#include "draw/image_objects.h"
#include "draw/raster_effects.h"
#include "draw/screen.h"
#include "draw/sys_text.h"
#include "events/draw_type_support.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "scene/event_file.h"
#include "gamedata/scene_table.h"
#include "gamedata/text_file.h"
#include "particles/emitter_buffers.h"
#include "render3d/flats.h"
#include "render3d/textures.h"
#include "system/frame_driver.h"
#include "system/frame_input.h"
#include "system/input_joystick.h"
#include "system/requests.h"
#include "system/random_seed.h"
#include "system/system_state.h"

namespace {

bool ShutdownDone = false;
// The emitter buffers exist for the event table now loaded.
bool EmitterBuffersAllocated = false;

// The flag makes a second call do nothing. Call this while the event table the buffers were
// allocated for is still loaded.
void ReleaseEmitterBuffers() {
  if (EmitterBuffersAllocated) FreeEmitterBuffers();
  EmitterBuffersAllocated = false;
}

// Valid only while a load is running, because state 6 empties ImageUsage.
int32_t ImageTotal() { return static_cast<int32_t>(ImageUsage.size()); }


// The ImageUsage bits of a sprite's draw type.
int32_t UsageOfDrawType(int32_t drawType) {
  switch (drawType) {
    case 0: case 1: case 8: case 10: case 11: case 12: case 13: case 14: case 15:
    case 22: case 24: case 31: case 32: case 38: case 39:
      return kUseFirstCopy;
    // These two need both copies and the texture, so they must not fall into the default, which
    // leaves the texture out.
    case 27: case 28:
      return kUseFirstCopy | kUseSecondCopy | kUseTexture;
    case 35: case 36: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48:
      return kUseTexture;
    case 37: case 40:
      return 0;
    default:
      return kUseFirstCopy | kUseSecondCopy;
  }
}

void MarkImage(int32_t image, int32_t bits) {
  if (image < 0 || image >= static_cast<int32_t>(ImageUsage.size())) return;
  // The bits add up over all events sharing an image: draw type 0 on one sprite and 35 on another
  // give first copy plus texture.
  ImageUsage[static_cast<size_t>(image)] |= bits;
}

const MapRecord* MapOfLayer(const EventRecord& r) {
  int32_t map = r.b[0];
  // The pointer leads into MapTable, so it must not be kept across a push_back there.
  if (map < 0 || map >= MapCount()) return nullptr;
  return &MapTable[static_cast<size_t>(map)];
}

// State 2: counts the scene's records and allocates the tables.
int32_t CountScene() {
  // Clearing drops the handles without releasing them; LoadSceneStep has just run UnloadGameData,
  // which did that.
  ImageSlotTable.clear();
  ImageInfoTable.clear();
  ImageUsage.clear();
  SceneSoundTable.clear();
  AudioItemTable.clear();
  MapTable.clear();
  SaveNameList.clear();
  FontNameList.clear();
  EventFlatTable.clear();
  ImageCount = SoundCount = AudioItemCount = SaveNameCount = FontNameCount = 0;
  LoaderTotalSteps = LoaderStepsDone = LoaderScanPosition = 0;
  TablesSceneNumber = 0;

  int32_t images = 0, sounds = 0, audio = 0, saves = 0, fonts = 0;
  bool hasEvents = false;
  for (const SceneRecord& r : SceneTable) {
    if (r.scene != SceneNumber) continue;
    // Maps and the event file count too, although state 3 loads them; state 5 later passes over
    // them as steps without work, so the progress display still reaches the total.
    ++LoaderTotalSteps;
    switch (r.kind) {
      case kSceneImage: case kSceneImage3D: ++images; break;
      case kSceneSound: ++sounds; break;
      case kSceneAudio: ++audio; break;
      case kSceneEventFile: hasEvents = true; break;
      case kSceneSaveName: ++saves; break;
      case kSceneFontName: ++fonts; break;
      default: break;
    }
  }
  if (!hasEvents) return -1;
  // The first half holds first copies and the second half second copies: with 5 images, image 2
  // uses slots 2 and 7.
  ImageSlotTable.assign(static_cast<size_t>(images) * 2, 0);
  ImageInfoTable.assign(static_cast<size_t>(images), ImageInfo{});
  ImageUsage.assign(static_cast<size_t>(images), 0);
  SceneSoundTable.assign(static_cast<size_t>(sounds), 0);
  AudioItemTable.assign(static_cast<size_t>(audio), AudioItem{});
  // The name lists are only reserved, since LoadOneRecord appends to them; the tables above are
  // filled by index and need their full size now.
  SaveNameList.reserve(static_cast<size_t>(saves));
  FontNameList.reserve(static_cast<size_t>(fonts));
  return 0;
}

// State 3: maps and the event data file, in file order.
int32_t LoadMapsAndEvents() {
  int32_t result = 0;
  for (const SceneRecord& r : SceneTable) {
    if (r.scene != SceneNumber) continue;
    if (r.kind == kSceneMap) {
      // The position in MapTable is the map number that MapOfLayer looks up, so file order must be
      // kept.
      MapTable.push_back(LoadMapFile(SceneValue(r)));
    } else if (r.kind == kSceneEventFile) {
      // A later event data file replaces the table: the buffers of the one
      // before go with it.
      ReleaseEmitterBuffers();
      LoadEventFile(SceneValue(r));
      ResolveIncludeEvents();
      // A quit request at this point means no buffers are allocated and the load ends with -1.
      if (QuitRequest == 0) {
        AllocEmitterBuffers();
        EmitterBuffersAllocated = true;
      } else {
        result = -1;
      }
    }
  }
  if (result != 0) ImageUsage.clear();
  return result;
}

// State 4: the image copies the events need.
void MarkImageUsage() {
  int32_t count = EventCount();
  for (int32_t i = 0; i < count; ++i) {
    const EventRecord& r = Ev(i);
    if (r.kind == kKindSprite) {
      MarkImage(r.dBMPID, UsageOfDrawType(r.dDrawFn));
    } else if (r.kind == kKindMapLayer) {
      const MapRecord* map = MapOfLayer(r);
      if (!map) continue;
      // Without 3D drawing these layers fall back to the first copy, so their tile image is still
      // loaded.
      bool texture = (r.dDrawFn == 4 || r.dDrawFn == 5) && Draw3DOn;
      MarkImage(map->tileImage, texture ? kUseTexture : kUseFirstCopy);
    }
  }
}

// State 5: one record of the scene.
void LoadOneRecord() {
  int32_t index = LoaderScanPosition;
  int32_t end = static_cast<int32_t>(SceneTable.size());
  while (index < end && SceneTable[static_cast<size_t>(index)].scene != SceneNumber) ++index;
  // The next call resumes behind this record. For scene 2 in a table of scenes 0, 2, 2, 1 the
  // first call loads index 1 and the second index 2.
  LoaderScanPosition = index + 1;
  if (LoadInfoOn != 0) DrawSysText(4, GameHeight - 13, kLoadingFormat, LoaderStepsDone, LoaderTotalSteps);
  if (index < end) {
    const SceneRecord& r = SceneTable[static_cast<size_t>(index)];
    std::string value(SceneValue(r));
    const char* name = value.c_str();
    const int32_t images = ImageTotal();
    switch (r.kind) {
      case kSceneImage:
      case kSceneImage3D: {
        // Both image kinds share one running number, which is the index sprites and maps refer to;
        // it advances even for an image no event uses.
        int32_t n = ImageCount;
        if (n < images) {
          int32_t usage = ImageUsage[static_cast<size_t>(n)];
          ImageInfo& info = ImageInfoTable[static_cast<size_t>(n)];
          int32_t firstMode = r.kind == kSceneImage ? 2 : 1;
          if (r.kind == kSceneImage3D && (usage & kUseTexture) && Draw3DOn)
            info.texture = vo4D::LoadTexture(name, 1, &info.textureFlag);
          if (usage & kUseFirstCopy) ImageSlotTable[static_cast<size_t>(n)] = voDraw::LoadObject(name, firstMode, nullptr);
          if (usage & kUseSecondCopy) ImageSlotTable[static_cast<size_t>(images + n)] = voDraw::LoadObject(name, 1, nullptr);
          info.record = index;
        }
        ImageCount = n + 1;
        break;
      }
      case kSceneSound: {
        int32_t n = SoundCount;
        if (n < static_cast<int32_t>(SceneSoundTable.size())) {
          int32_t slot = voSound::LoadObject(name, 1);
          SceneSoundTable[static_cast<size_t>(n)] = slot;
          // A failed sound asks for a quit but does not stop the loader; this step still counts.
          if (slot == -1) QuitRequest = 1;
        }
        SoundCount = n + 1;
        break;
      }
      case kSceneAudio: {
        int32_t n = AudioItemCount;
        if (n < static_cast<int32_t>(AudioItemTable.size())) {
          // The item's address stays valid because CountScene gave the table its final size.
          CreateAudioItem(&AudioItemTable[static_cast<size_t>(n)], name);
        }
        AudioItemCount = n + 1;
        break;
      }
      case kSceneText:
        LoadTextFile(value);
        break;
      case kSceneSaveName:
        // The list stores the record's index in SceneTable, not the name itself.
        SaveNameList.push_back(index);
        SaveNameCount = static_cast<int32_t>(SaveNameList.size());
        break;
      case kSceneFontName:
        FontNameList.push_back(index);
        FontNameCount = static_cast<int32_t>(FontNameList.size());
        break;
      default:
        break;
    }
  }
  ++LoaderStepsDone;
  if (LoaderStepsDone >= LoaderTotalSteps) LoaderState = 6;
}

}  // namespace

int32_t LoadSceneStep() {
  // States 0 and 1 run on into state 2 within the same call. A scene of 3 records takes 7 calls:
  // one up to counting, one for maps and events, one for image usage, three for records and a last
  // one that returns 1.
  if (LoaderState == 0) {
    // Must come before UnloadGameData, which frees the event table holding the variables.
    PreserveEventVariables();
    LoaderState = 1;
  }
  if (LoaderState == 1) {
    UnloadGameData();
    LoaderState = 2;
  }
  switch (LoaderState) {
    case 2: {
      if (CountScene() != 0) {
        LoaderState = 0;
        return -1;
      }
      LoaderState = 3;
      return 0;
    }
    case 3: {
      int32_t result = LoadMapsAndEvents();
      LoaderState = result == 0 ? 4 : 0;
      // Set only on success; after a failure it keeps the 0 that CountScene gave it.
      if (result == 0) TablesSceneNumber = SceneNumber;
      return result;
    }
    case 4:
      MarkImageUsage();
      LoaderState = LoaderTotalSteps > 0 ? 5 : 6;
      return 0;
    case 5:
      LoadOneRecord();
      return 0;
    case 6:
      ImageUsage.clear();
      if (LoadInfoOn != 0) {
        DrawSysText(4, GameHeight - 13, kInitializingText);
        voDraw::Present();
      }
      LoaderState = 0;
      return 1;
    default:
      LoaderState = 0;
      return -1;
  }
}

void CreateEventFlats() {
  if (!Draw3DOn) return;
  int32_t count = EventCount();
  // Indexed like the event table, with 0 for an event without a flat.
  EventFlatTable.assign(static_cast<size_t>(count), 0);
  // An event whose image (or map tile image) has no texture gets no flat.
  for (int32_t i = 0; i < count; ++i) {
    const EventRecord& r = Ev(i);
    int32_t texture = 0;
    if (r.kind == kKindSprite) {
      const int32_t dt = r.dDrawFn;
      // These are the draw types to which UsageOfDrawType gives kUseTexture; change both lists
      // together, or a flat will lack its texture.
      if (dt == 27 || dt == 28 || dt == 35 || dt == 36 || (dt >= 41 && dt <= 48)) texture = SceneTextureObject(r.dBMPID);
    } else if (r.kind == kKindMapLayer && (r.dDrawFn == 4 || r.dDrawFn == 5)) {
      const MapRecord* map = MapOfLayer(r);
      if (map) texture = SceneTextureObject(map->tileImage);
    }
    if (texture != 0) EventFlatTable[static_cast<size_t>(i)] = vo4D::Flat::Load(texture);
  }
}

void UnloadGameData() {
  // Flats are released before the textures they were loaded from.
  for (int32_t flat : EventFlatTable)
    if (flat != 0) vo4D::Flat::Release(flat);
  EventFlatTable.clear();

  for (const ImageInfo& info : ImageInfoTable)
    if (info.texture != 0) voDraw::ReleaseObject(info.texture);
  ImageInfoTable.clear();
  for (int32_t slot : ImageSlotTable)
    if (slot != 0) voDraw::ReleaseObject(slot);
  ImageSlotTable.clear();
  ImageUsage.clear();

  for (AudioItem& item : AudioItemTable) ReleaseAudioItem(&item);
  AudioItemTable.clear();

  for (int32_t slot : SceneSoundTable) voSound::FreeObject(slot);
  SceneSoundTable.clear();

  MapTable.clear();

  // The buffers belong to the loaded events, so they go before the event table does.
  ReleaseEmitterBuffers();
  FreeEventTable();
  TablesSceneNumber = 0;

  if (TextCount() > 0) FreeTexts();
  SaveNameList.clear();
  FontNameList.clear();

  StopPxtoneTune();

  // Input and pass state start afresh, so nothing held or pending in the old scene carries over.
  // SceneTable is left alone because the next load reads it.
  PassGuard = 0;
  KeyFlags = KeyFlagSet{};
  ClearJoystickMotion();
  ResetInputChangeMask();
  ApplyRandomSeed();
  dHalfAB = 1;
}

void ShutdownGameData() {
  // Set ahead of the check, so it reads 1 even when start-up failed and nothing is released here.
  GameDataReleased = 1;
  if (ShutdownDone || InitError != 0) return;
  UnloadGameData();
  FreeSceneTable();
  voDraw::ReleaseObject(WorkObject);
  WorkObject = 0;
  voDraw::ReleaseObject(SysFontObject);
  SysFontObject = 0;
  // These outlive UnloadGameData because a scene change saves them just before unloading.
  FreePreservedEventVariables();
  // Here -1 stands for no flat, unlike EventFlatTable, where it is 0.
  if (TintFlat != -1) vo4D::Flat::Release(TintFlat);
  TintFlat = -1;
  ReleasePxtone();
  ReleaseRasterTileScratch();
  ShutdownDone = true;
}

// Resets bookkeeping only and releases nothing. Call it when no emitter buffers are held, since
// clearing their flag makes ReleaseEmitterBuffers skip them.
void ResetSceneLoader() {
  LoaderState = 0;
  LoaderTotalSteps = LoaderStepsDone = LoaderScanPosition = 0;
  TablesSceneNumber = 0;
  GameDataReleased = 0;
  ShutdownDone = false;
  EmitterBuffersAllocated = false;
}
