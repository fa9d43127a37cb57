// Writes every game data format the runtime reads: the scene file, event data
// files, map files and text files. Tests and the sample game build their data
// with it.
//
//   SceneFileWriter scene;
//   scene.Setting(kSettingGameWidth, 320).EventFile(1, "stage1.evt").Map(1, "stage1.map");
//   dir.Write("scene.scn", scene.Bytes());
//
//   EventFileWriter events;
//   EventRecord hero = NewEvent(kKindSprite);
//   hero.cInitX = 100;
//   hero.scriptEvent = events.Add(ScriptWriter().Line(kOpBranchOnFirstRun, 2, 3).Record());
//   events.Add(hero);
//   dir.Write("stage1.evt", events.Bytes());
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/event_record.h"
#include "events/event_table.h"
#include "gamedata/map_file.h"
#include "gamedata/scene_table.h"
#include "particles/emitter_record.h"

// --- Scene file ---------------------------------------------------------

class SceneFileWriter {
 public:
  // One record; the value is cut at 128 bytes (a value of exactly 128 bytes
  // has no terminating zero).
  SceneFileWriter& Add(int32_t scene, int32_t kind, std::string_view value);
  // A record of scene 0.
  SceneFileWriter& Setting(int32_t kind, std::string_view value) { return Add(0, kind, value); }
  SceneFileWriter& Setting(int32_t kind, int32_t value) { return Add(0, kind, std::to_string(value)); }

  SceneFileWriter& Image(int32_t scene, std::string_view file) { return Add(scene, kSceneImage, file); }
  SceneFileWriter& Image3D(int32_t scene, std::string_view file) { return Add(scene, kSceneImage3D, file); }
  SceneFileWriter& Sound(int32_t scene, std::string_view file) { return Add(scene, kSceneSound, file); }
  SceneFileWriter& Audio(int32_t scene, std::string_view file) { return Add(scene, kSceneAudio, file); }
  SceneFileWriter& Map(int32_t scene, std::string_view file) { return Add(scene, kSceneMap, file); }
  SceneFileWriter& EventFile(int32_t scene, std::string_view file) { return Add(scene, kSceneEventFile, file); }
  SceneFileWriter& Text(int32_t scene, std::string_view file) { return Add(scene, kSceneText, file); }
  SceneFileWriter& SaveName(int32_t scene, std::string_view file) { return Add(scene, kSceneSaveName, file); }
  SceneFileWriter& FontName(int32_t scene, std::string_view face) { return Add(scene, kSceneFontName, face); }

  // The file: the last record index, then the records. `lastIndex` overrides
  // the stored index (for broken files).
  std::vector<uint8_t> Bytes(std::optional<int32_t> lastIndex = std::nullopt) const;

  std::vector<SceneRecord> records;
};

// --- Event data file ----------------------------------------------------

// The zero-run encoding of a decoded body (runs of up to 255 zero bytes).
std::vector<uint8_t> EncodeZeroRuns(const std::vector<uint8_t>& decoded);

// A zeroed record of `kind` in `state`.
EventRecord NewEvent(int32_t kind, int32_t state = kStateRunning);
// A running sprite drawn by `drawType` from image number `image`.
EventRecord SpriteRecord(int32_t drawType, int32_t image);
// An include event: records first .. first + count - 1 of `file` replace it.
EventRecord IncludeRecord(std::string_view file, int32_t first, int32_t count);
// A data array (kind 4) holding `values` from element 0.
EventRecord DataArrayRecord(const std::vector<float>& values, int32_t state = kStateStopped);
// A particle emitter (kind 15) in `state`: a ring of `slots` particles living
// `life` frames, each with a trail of `trailLength` past positions, and a time
// step of 1.0. The other fields are set through AsEmitter.
EventRecord EmitterEvent(int32_t slots, int32_t trailLength, int32_t life, int32_t state = kStateRunning);

// A script event built line by line.
class ScriptWriter {
 public:
  // The next line: command number (script/vm/opcodes.h) and its four arguments.
  ScriptWriter& Line(int32_t command, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0);
  // Line `line` (0-49), also moving the next line behind it.
  ScriptWriter& At(int32_t line, int32_t command, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0);
  int32_t NextLine() const { return next_; }
  // The kind-10 record.
  EventRecord Record(int32_t state = kStateStopped) const;

 private:
  ScriptCommand lines_[kScriptLineCount] = {};
  int32_t next_ = 0;
};

// A path event (kind 3) built point by point; points not written are end
// points (kind 0) at (0, 0).
class PathWriter {
 public:
  // The next point: kind (events/paths.h), position relative to the
  // follower's start, param.
  PathWriter& Point(int16_t kind, int16_t x, int16_t y, int16_t param = 0);
  // Point `index` (0-119), also moving the next point behind it.
  PathWriter& At(int32_t index, int16_t kind, int16_t x, int16_t y, int16_t param = 0);
  EventRecord Record(int32_t state = kStateStopped) const;

  float startSpeed = 0.0f;
  float pathAccel = 0.0f;
  float pathDecel = 0.0f;
  int32_t curveEndMode = 0;  // 0 open curves, else closed

 private:
  PathPoint points_[kPathPointCount] = {};
  int32_t next_ = 0;
};

class EventFileWriter {
 public:
  // Appends a record; returns its event index.
  int32_t Add(const EventRecord& record);
  EventRecord& operator[](int32_t index) { return events[static_cast<size_t>(index)]; }
  int32_t Count() const { return static_cast<int32_t>(events.size()); }

  // The decoded body: header, records, trailer.
  std::vector<uint8_t> Body() const;
  // The file: the decoded size, then the encoded body.
  std::vector<uint8_t> Bytes() const;

  std::vector<EventRecord> events;
  std::optional<int32_t> eventCount;  // stored count; default the number of records
  std::optional<int32_t> passCount;   // default every event
  int32_t keptWord1 = 0;
  int32_t keptWord2 = 0;
  int32_t layerFirst = 0;
  int32_t layerCount = 0;
  int32_t viewClip[4] = {0, 0, 640, 480};
  int32_t colorKeyWord = 0;
};

// --- Map file -----------------------------------------------------------

class MapFileWriter {
 public:
  MapFileWriter(int32_t width, int32_t height);
  MapFileWriter& Cell(int32_t x, int32_t y, uint8_t value);
  // Sets the attribute of a cell value and marks the table as present (flag 1).
  MapFileWriter& Attribute(uint8_t value, int32_t kind, int32_t numerator = 0, int32_t denominator = 0, float offset = 0);
  // The file: header, cells, then the flag and table when `flag` is set (the
  // table only for flag 1).
  std::vector<uint8_t> Bytes() const;

  int32_t width;
  int32_t height;
  int32_t tileSize = 16;
  int32_t tileImage = 0;
  int32_t tilesPerRow = 16;
  int32_t borderCell = 0;
  int32_t areaWidth;
  int32_t areaHeight;
  std::vector<uint8_t> cells;
  std::optional<int32_t> flag;  // unset: the file ends after the cells
  MapAttribute attributes[kMapAttributeCount] = {};
};

// --- Text file ----------------------------------------------------------

// Every text followed by "%%"; `inverted` writes the 0xFF marker and every
// byte inverted.
std::vector<uint8_t> TextFileBytes(const std::vector<std::string>& texts, bool inverted = false);
// Raw text bytes, plain or inverted.
std::vector<uint8_t> RawTextFileBytes(std::string_view text, bool inverted = false);
// `count` different kanji of the first level, in CP932.
std::string FirstLevelKanji(int32_t count);
