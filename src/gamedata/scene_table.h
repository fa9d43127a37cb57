// The scene file "scene.scn" in memory: every scene's resources, and the
// game's settings in scene 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/gamedata_state.h"

enum SceneRecordKind : int32_t {
  kSceneImage = 100,
  kSceneImage3D = 110,
  kSceneSound = 200,
  kSceneAudio = 300,
  kSceneMap = 500,
  kSceneEventFile = 600,
  kSceneText = 700,
  kSceneSaveName = 800,
  kSceneFontName = 900,
  // Settings of scene 0.
  kSettingWindowTitle = 10000,
  kSettingGameWidth = 10100,
  kSettingGameHeight = 10110,
  kSettingStartMode = 10200,
  kSettingColor32 = 10300,
  kSettingAngleUnits = 11000,
  kSettingReserved = 30000,
};

// SceneRecord, SceneTable and SceneLastIndex: gamedata/gamedata_state.h.

// Reads the scene file at `path` (a host path) and parses it. A missing file
// fails as ParseSceneFile does.
void LoadSceneFile(const std::string& path);
// The SceneTable from the `size` bytes of a scene file at `data`. A broken
// file (a negative record index, or fewer records than it announces) shows
// the scene-file message, raises QuitRequest, leaves no table and gives false.
bool ParseSceneFile(const uint8_t* data, size_t size);
void FreeSceneTable();
// The scene file of the game folder: voSystem::GetExeDirectory() + "scene.scn".
std::string SceneFilePath();

// The value of a record, up to its terminating zero or 128 bytes.
std::string_view SceneValue(const SceneRecord& record);
// The value of record `index`; empty for an index outside the table.
std::string_view SceneRecordValue(int32_t index);

// Number of records of `kind` in `scene`.
int32_t CountSceneRecords(int32_t scene, int32_t kind);
// The SceneTable index of resource number n of `kind` in `scene` (the n-th
// record of that kind of the scene in file order), or -1.
int32_t FindSceneResource(int32_t scene, int32_t kind, int32_t n);
