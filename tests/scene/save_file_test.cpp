// Save files: the layout and section order, what a load restores, how it
// meets sections and maps that do not fit, slot names, broken and short
// files, replacing writes and the temporary save.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "events/event_table.h"
#include "gamedata/map_cells.h"
#include "gamedata/map_file.h"
#include "scene/save_file.h"
#include "scene/save_sections.h"
#include "scene/scene_loader.h"
#include "gamedata/scene_table.h"
#include "particles/emitter_buffers.h"
#include "platform/files.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "system/frame_driver.h"
#include "system/input_joystick.h"
#include "system/requests.h"
#include "system/system_state.h"
#include "shell/engine_state.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The real ring of event e, which the loaded scene allocated.
ParticleRing Ring(int32_t e) { return EmitterRing(e); }

// A used slot with fixed values apart from age and position. The last field, the trail word, is
// set to a non-zero value so that a save copying it raw would be noticed.
ParticleSlot Slot(int32_t age, float x, float y) {
  return ParticleSlot{age, x, y, 1.0f, 1.0f, 0.5f, -0.5f, 64.0f, 2.0f, 0x7777};
}

// Builds an event whose ring settings are poked in by byte offset. A trail length of 2 yields
// three trail points per slot once the scene is loaded.
EventRecord Emitter(int32_t kind, int32_t ringSize, int32_t trailLength) {
  EventRecord r = NewEvent(kind);
  uint8_t* b = reinterpret_cast<uint8_t*>(&r);
  StoreI32(b + kEmitterRingSizeOffset, ringSize);
  StoreI32(b + kEmitterTrailLengthOffset, trailLength);
  return r;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Takes the half-open range from..to. Neither end is checked, so the caller must keep both within
// b.
Bytes Slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

// The bytes carry no terminator. A literal with a zero byte inside would be cut there, so zero
// bytes are passed as Bytes lists instead.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes I32s(std::initializer_list<int32_t> values) {
  ByteWriter w;
  for (int32_t v : values) w.WriteI32(v);
  return w.bytes();
}

// One section of a save: its tag letter and its bytes, tag included.
struct Section {
  char tag;
  Bytes bytes;
};

// Splits what follows the trailer into sections, with the scene's map count.
std::vector<Section> SplitSections(const Bytes& file, int32_t eventCount) {
  std::vector<Section> out;
  // Sections store no length of their own, so each one's end has to be worked out from its tag and
  // contents.
  size_t pos = static_cast<size_t>(SaveSectionsOffset(eventCount));
  while (pos < file.size()) {
    EXPECT_EQ(file[pos], 'S') << "at " << pos;
    // The expectation above only records a failure. This stops the walk before a missing tag
    // letter is read past the end.
    if (file[pos] != 'S' || pos + 2 > file.size()) break;
    char tag = static_cast<char>(file[pos + 1]);
    size_t end = pos + 2;
    if (tag == 'P') {
      // After the two tag bytes come the event number and, at offset 6, the slot count, then 40
      // bytes per slot. Three slots make 2 + 8 + 120 = 130 bytes.
      end += 8 + 40 * static_cast<size_t>(LoadI32(file.data() + pos + 6));
    } else if (tag == 'N') {
      // The section holds no map count, so the scene that was saved must still be loaded here.
      // Each map is a 32-byte header starting with width and height, one byte per cell, a 4-byte
      // flag and 4096 bytes of attributes. A 3 x 2 map takes 4138 bytes.
      for (int32_t m = 0; m < MapCount(); ++m) {
        int64_t cells = int64_t{LoadI32(file.data() + end)} * LoadI32(file.data() + end + 4);
        end += 32 + static_cast<size_t>(cells) + 4 + 4096;
      }
    } else if (tag == 'J') {
      // Seven joysticks of 184 bytes each, whatever is plugged in.
      end += 7 * 184;
    } else {
      // The length of an unknown section cannot be worked out, so the walk ends here.
      ADD_FAILURE() << "unknown tag " << tag;
      break;
    }
    if (end > file.size()) {
      ADD_FAILURE() << "section " << tag << " runs past the end";
      break;
    }
    out.push_back({tag, Slice(file, pos, end)});
    pos = end;
  }
  return out;
}

std::string Tags(const std::vector<Section>& sections) {
  std::string s;
  for (const Section& x : sections) s += x.tag;
  return s;
}

// Each test runs in its own temporary folder with scene 1 loaded: three small maps and five
// events, two of which own particle rings. Scene 2 has two events and no maps, and serves as the
// scene that does not fit the saves. The game state is global, so tests change it directly, save,
// disturb it and load.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Globals outlive a test, so they are reset before the scene is built as well as after.
    Clean();

    MapFileWriter a(3, 2);
    a.tileImage = 0;
    // Cells are stored row by row, so (2, 1) in a map 3 wide is index 1 * 3 + 2 = 5, which later
    // tests look up.
    a.Cell(0, 0, 1).Cell(2, 1, 2);
    dir_.Write("a.map", a.Bytes());
    MapFileWriter b(2, 2);
    b.tileImage = 1;
    b.Cell(1, 1, 5).Attribute(5, kMapAttributeSolid);
    b.flag = 1;
    dir_.Write("b.map", b.Bytes());
    MapFileWriter c(4, 1);
    c.tileImage = 2;
    c.Cell(3, 0, 7);
    dir_.Write("c.map", c.Bytes());

    EventFileWriter events;
    events.Add(NewEvent(kKindSprite));
    // Event 1 gets three slots with trails and event 3 below two slots without. The sprites and
    // the script own no ring and so write no particle section.
    events.Add(Emitter(kKindEmitter, 3, 2));
    events.Add(NewEvent(kKindSprite));
    events.Add(Emitter(kKindParticleView, 2, 0));
    events.Add(ScriptWriter().Line(kOpSetVariable, 500, 0, 100).Record());
    // These header and trailer values are distinct, so a word saved at the wrong offset shows up.
    events.layerFirst = 1;
    events.layerCount = 2;
    events.keptWord1 = 11;
    events.viewClip[2] = 320;
    events.colorKeyWord = 0x00FF0002;
    dir_.Write("stage.evt", events.Bytes());

    EventFileWriter small;
    small.Add(NewEvent(kKindSprite));
    small.Add(NewEvent(kKindSprite));
    dir_.Write("small.evt", small.Bytes());

    SceneTable = SceneFileWriter()
                     .Map(1, "a.map")
                     .Map(1, "b.map")
                     .Map(1, "c.map")
                     .EventFile(1, "stage.evt")
                     .SaveName(1, "first.sav")
                     .SaveName(1, "second.sav")
                     .EventFile(2, "small.evt")
                     .records;
    LoadScene(1);
  }
  void TearDown() override { Clean(); }

  void Clean() {
    UnloadGameData();
    ResetEngineState();
    SetJoystickDefaults();
  }

  static void LoadScene(int32_t scene) {
    SceneNumber = scene;
    int32_t r = 0;
    // A scene loads in steps that return 0 while there is more to do and 1 when done. The limit of
    // 100 keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 100 && r == 0; ++i) r = LoadSceneStep();
    // ASSERT leaves only this helper; the calling test still runs on after a failure.
    ASSERT_EQ(r, 1) << "scene " << scene;
  }

  Bytes SaveBytes(const std::string& name = "test.sav") {
    EXPECT_EQ(SaveGame(name.c_str()), 1);
    return dir_.Read(name);
  }

  // Members are built in this order and destroyed in reverse, so the working directory is switched
  // after the folder exists and is let go before it.
  TempDir dir_;
  ScopedCurrentDirectory cwd_{dir_.path()};
};

TEST_F(SaveFileTest, TwoEmittersAndThreeMapsWriteTwoSPOneSNAndOneSJAfterTheTrailer) {
  ParticleRing ring = Ring(1);
  ASSERT_EQ(ring.size, 3);
  // The ages cover a live slot, a free one (0) and a negative one. All three must be written,
  // because the section stores the whole ring.
  ring.slots[0] = Slot(1, 10, 20);
  ring.slots[1] = Slot(0, 0, 0);
  ring.slots[2] = Slot(-2, 30, 40);
  // Event 3, a view, has a ring of two free slots.
  SceneNumber = 1;
  GlobalInts[0] = 5;
  GlobalInts[99] = -9;
  Bytes file = SaveBytes();

  // The head is the scene number, 100 globals from offset 4, a 24-byte event header at 404, then
  // records of 1032 bytes from 428 and the trailer.
  ASSERT_GE(file.size(), static_cast<size_t>(SaveSectionsOffset(5)));
  EXPECT_EQ(LoadI32(file.data()), 1);
  EXPECT_EQ(LoadI32(file.data() + 4), 5);
  // The last global sits at 4 + 99 * 4 = 400, right before the event header.
  EXPECT_EQ(LoadI32(file.data() + 400), -9);
  EXPECT_EQ(LoadI32(file.data() + 404), 5) << "event count";
  EXPECT_EQ(LoadI32(file.data() + 404 + 8), 11) << "kept word";
  // The kind is the last word of a record, at offset 1028 of its 1032 bytes.
  EXPECT_EQ(LoadI32(file.data() + 428 + 1032 * 1 + 1028), kKindEmitter);
  // Five records end at 428 + 5160 = 5588.
  const size_t trailer = 428 + 1032 * 5;
  EXPECT_EQ(LoadI32(file.data() + trailer + 8), 320);
  EXPECT_EQ(LoadI32(file.data() + trailer + 16), 0x00FF0002);

  std::vector<Section> sections = SplitSections(file, 5);
  // Particle sections come first in event order, then one section for all maps and one for all
  // joysticks.
  ASSERT_EQ(Tags(sections), "PPNJ");
  const Bytes& p1 = sections[0].bytes;
  EXPECT_EQ(LoadI32(p1.data() + 2), 1);
  EXPECT_EQ(LoadI32(p1.data() + 6), 3);
  ASSERT_EQ(p1.size(), 10u + 120u);
  ParticleSlot third;
  // Slot 2 starts after the 10-byte section head and two 40-byte slots.
  std::memcpy(&third, p1.data() + 10 + 80, 40);
  EXPECT_EQ(third.age, -2);
  EXPECT_EQ(third.x, 30.0f);
  EXPECT_EQ(third.speed, 2.0f);
  EXPECT_EQ(third.trail, 0) << "the trail word holds no pointer and is written as 0";
  EXPECT_EQ(LoadI32(file.data() + 428 + 1032 * 1 + 4), 0) << "nor does the ring word of the record";
  // A ring with nothing alive is still written in full: event 3, two slots, 80 zero bytes.
  EXPECT_EQ(sections[1].bytes, Cat({Text("SP"), I32s({3, 2}), Bytes(80, 0)}));

  const Bytes& n = sections[2].bytes;
  // Per map, 36 is the 32-byte header plus the 4-byte flag. The maps have 6, 4 and 4 cells.
  EXPECT_EQ(n.size(), 2u + (36 + 6 + 4096) + (36 + 4 + 4096) + (36 + 4 + 4096));
  EXPECT_EQ(LoadI32(n.data() + 2), 3) << "map 0 width";
  EXPECT_EQ(n[2 + 32 + 5], 2) << "cell (2, 1) of map 0";
  const size_t map1 = 2 + 36 + 6 + 4096;
  EXPECT_EQ(LoadI32(n.data() + map1 + 12), 1) << "tile image of map 1";
  EXPECT_EQ(LoadI32(n.data() + map1 + 32 + 4), 1) << "attribute flag of map 1";
  // The attributes of map 1 start at 32 + 4 cells + 4 flag bytes = 40, with 16 bytes per entry.
  EXPECT_EQ(LoadI32(n.data() + map1 + 40 + 16 * 5), kMapAttributeSolid);
  EXPECT_EQ(sections[3].bytes.size(), 2u + 7 * 184);
}

// A map whose file holds only its header holds no cells until one is written;
// a save of the written cell comes back into a fresh load of the short map.
TEST_F(SaveFileTest, CellsWrittenIntoAShortMapComeBackFromTheSave) {
  MapFileWriter c(4, 1);
  c.tileImage = 2;
  std::vector<uint8_t> header = c.Bytes();
  // Cutting the file to its 32-byte header keeps the 4 x 1 size but leaves no cell data behind it.
  header.resize(32);
  dir_.Write("c.map", header);
  LoadScene(1);
  ASSERT_EQ(MapTable[2].cells.size(), 1u);
  // Cell 3 lies beyond the single cell held so far, so the write has to extend the storage for the
  // save to contain it.
  SetMapCellValue(MapTable[2], 3, 0, 6);
  ASSERT_EQ(SaveGame("short.sav"), 1);
  LoadScene(1);
  // The reload really dropped the written cell, so the 6 below can only come from the save.
  EXPECT_EQ(MapCellValue(MapTable[2], 3, 0), 0);
  ASSERT_EQ(LoadGame("short.sav"), 1);
  EXPECT_EQ(MapCellValue(MapTable[2], 3, 0), 6);
  EXPECT_EQ(MapCellValue(MapTable[2], 2, 0), 0);
}

TEST_F(SaveFileTest, ARoundTripRestoresGlobalsRecordsMapsJoysticksAndParticles) {
  // The ring is returned by value, but its slot pointer leads to the live buffer, so these writes
  // are what SaveGame sees.
  ParticleRing ring = Ring(1);
  ring.slots[0] = Slot(4, 10.5f, 20.25f);
  ring.slots[2] = Slot(-1, 30, 40);
  SceneNumber = 1;
  GlobalInts[0] = 7;
  GlobalInts[42] = -100000;
  Ev(0).cXnpos = 12.5f;
  Ev(0).b[5] = 9;
  Ev(2).cNowSt = kStateStopped;
  EventHeader.keptWord2 = 77;
  EventTrailer.viewClip[0] = 4;
  MapTable[0].cells[1] = 9;
  MapTable[2].attributeFlag = 1;
  MapTable[2].attributes[3] = {kMapAttributeFloorSlope, 1, 2, 3.5f};
  JoystickTable[2].axes[0] = 500;
  JoystickTable[6].masks[11] = 0x800;
  ASSERT_EQ(SaveGame("round.sav"), 1);

  // A fresh load of the scene, and everything else put back to its start.
  LoadScene(1);
  // Globals and joysticks are put back by hand, so that the values found after LoadGame can only
  // come from the file.
  std::memset(GlobalInts, 0, sizeof GlobalInts);
  SetJoystickDefaults();
  ParticleRing fresh = Ring(1);
  ASSERT_EQ(fresh.size, 3);
  // These checks make sure the changed state is gone before the load; otherwise the test would
  // pass even if LoadGame restored nothing.
  EXPECT_EQ(fresh.slots[0].age, 0);
  EXPECT_EQ(Ev(0).b[5], 0);
  EXPECT_EQ(MapTable[0].cells[1], 0);

  ASSERT_EQ(LoadGame("round.sav"), 1);
  fresh = Ring(1);  // the load renewed every ring
  EXPECT_EQ(SceneNumber, 1);
  EXPECT_EQ(GlobalInts[0], 7);
  EXPECT_EQ(GlobalInts[42], -100000);
  EXPECT_EQ(Ev(0).cXnpos, 12.5f);
  EXPECT_EQ(Ev(0).b[5], 9);
  EXPECT_EQ(Ev(2).cNowSt, kStateStopped);
  EXPECT_EQ(EventHeader.keptWord2, 77);
  EXPECT_EQ(EventHeader.layerCount, 2);
  EXPECT_EQ(EventTrailer.viewClip[0], 4);
  EXPECT_EQ(MapTable[0].cells[1], 9);
  // This cell was not touched by the test. It shows that the neighbours of a changed cell survive
  // too.
  EXPECT_EQ(MapTable[0].cells[5], 2);
  EXPECT_EQ(MapTable[1].attributes[5].kind, kMapAttributeSolid);
  EXPECT_EQ(MapTable[2].attributeFlag, 1);
  EXPECT_EQ(MapTable[2].attributes[3].kind, kMapAttributeFloorSlope);
  EXPECT_EQ(MapTable[2].attributes[3].offset, 3.5f);
  EXPECT_EQ(JoystickTable[2].axes[0], 500);
  EXPECT_EQ(JoystickTable[6].masks[11], 0x800);

  // The slots come back, each keeping its own trail, which collapses onto it.
  EXPECT_EQ(fresh.slots[0].age, 4);
  EXPECT_EQ(fresh.slots[0].x, 10.5f);
  EXPECT_EQ(fresh.slots[0].speed, 2.0f);
  EXPECT_EQ(fresh.slots[2].age, -1);
  // A trail length of 2 makes three points, stored as x, y pairs. Since trails are not saved, each
  // point takes its slot's position.
  ASSERT_EQ(fresh.trailPoints, 3);
  for (int32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(fresh.trails[0][static_cast<size_t>(2 * p)], 10.5f);
    EXPECT_EQ(fresh.trails[0][static_cast<size_t>(2 * p + 1)], 20.25f);
    EXPECT_EQ(fresh.trails[2][static_cast<size_t>(2 * p)], 30.0f);
  }
}

TEST_F(SaveFileTest, AMapOfAnotherTileImageOrSizeKeepsItsCellsButTakesFlagAndAttributes) {
  // The attributes are changed before the save, so finding them again cannot be explained by the
  // map file, which makes entry 5 solid.
  MapTable[1].attributes[5] = {kMapAttributeCeilingSlope, 3, 4, 1.0f};
  MapTable[0].cells[0] = 3;
  SaveBytes();

  // The scene's map 1 now uses another tile image; map 2 another size.
  MapTable[0].cells[0] = 0;
  // The save holds tile image 1 for this map. The mismatch blocks the cells only; flag and
  // attributes are taken all the same.
  MapTable[1].tileImage = 4;
  MapTable[1].cells = {8, 8, 8, 8};
  MapTable[1].attributeFlag = 0;
  MapTable[1].attributes[5] = {};
  // The save holds 4 x 1. Both maps have four cells, so comparing cell counts alone would not
  // catch the difference.
  MapTable[2].width = 2;
  MapTable[2].height = 2;
  MapTable[2].cells = {6, 6, 6, 6};
  ASSERT_EQ(LoadGame("test.sav"), 1);
  EXPECT_EQ(MapTable[0].cells[0], 3);
  EXPECT_EQ(MapTable[1].cells, (std::vector<uint8_t>{8, 8, 8, 8}));
  EXPECT_EQ(MapTable[1].attributeFlag, 1);
  EXPECT_EQ(MapTable[1].attributes[5].kind, kMapAttributeCeilingSlope);
  EXPECT_EQ(MapTable[1].attributes[5].denominator, 4);
  EXPECT_EQ(MapTable[2].cells, (std::vector<uint8_t>{6, 6, 6, 6})) << "4 x 1 stored cells dropped";

  // A stored map larger than the scene's is read past; the maps behind it
  // still come back.
  LoadScene(1);
  MapTable[0].width = 40;
  MapTable[0].height = 30;
  // The cell vector must match the new width and height, 40 * 30 = 1200, as the save writes that
  // many cells.
  MapTable[0].cells.assign(1200, 9);
  MapTable[2].cells[3] = 9;
  SaveBytes("big.sav");
  LoadScene(1);
  MapTable[2].cells[3] = 0;
  ASSERT_EQ(LoadGame("big.sav"), 1);
  // The 1200 stored cells must not spill into a map of six.
  EXPECT_EQ(MapTable[0].cells, (std::vector<uint8_t>{1, 0, 0, 0, 0, 2})) << "the scene's own cells";
  // Map 2 comes back only if the reader stepped over exactly the stored size of map 0, not the
  // scene's.
  EXPECT_EQ(MapTable[2].cells[3], 9);
}

TEST_F(SaveFileTest, SlotNamesComeFromTheKindEightHundredRecords) {
  struct Case {
    int32_t slot;
    std::string name;
  } cases[] = {{0, "first.sav"}, {1, "second.sav"}, {2, "save2.dat"}, {5, "save5.dat"}, {-1, "save-1.dat"}};
  // The scene's names are used in the order they were added. A slot without one, including a
  // negative slot, falls back to its number.
  for (const Case& c : cases) EXPECT_EQ(SaveSlotFileName(c.slot), c.name) << c.slot;

  SaveSlot = 1;
  GlobalInts[3] = 33;
  // A null name stands for the file of the current SaveSlot.
  ASSERT_EQ(SaveGame(nullptr), 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "second.sav"));
  SaveSlot = 5;
  ASSERT_EQ(SaveGame(nullptr), 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "save5.dat"));
  GlobalInts[3] = 0;
  // Back to slot 1, whose file was written while the global was still 33.
  SaveSlot = 1;
  ASSERT_EQ(LoadGame(nullptr), 1);
  EXPECT_EQ(GlobalInts[3], 33);

  // Names are cut at 127 bytes, never inside a double-byte character.
  std::string longName(130, 'n');
  // The two-byte character fills bytes 127 and 128. A cut at 127 would split it, so the name ends
  // before it at 126.
  std::string wide = std::string(126, 'w') + "\x82\xA0" + "x";
  SceneTable = SceneFileWriter().EventFile(2, "small.evt").SaveName(2, longName).SaveName(2, wide).records;
  LoadScene(2);
  EXPECT_EQ(SaveSlotFileName(0), std::string(127, 'n'));
  EXPECT_EQ(SaveSlotFileName(1), std::string(126, 'w'));
  EXPECT_EQ(SaveSlotFileName(2), "save2.dat");
}

TEST_F(SaveFileTest, StrayBytesAndUnknownTagsBetweenSectionsAreSkipped) {
  MapTable[2].cells[3] = 4;
  JoystickTable[1].axes[1] = -1000;
  Bytes file = SaveBytes();
  std::vector<Section> s = SplitSections(file, 5);
  ASSERT_EQ(Tags(s), "PPNJ");
  Bytes head = Slice(file, 0, static_cast<size_t>(SaveSectionsOffset(5)));
  // Besides the stray bytes this holds an unknown tag, an S followed by no valid letter, and the
  // map section ahead of the second particle section, so order does not matter either.
  Bytes stray = Cat({head, Text("xyz"), Bytes{0, 0xFF}, s[0].bytes, Text("SQ"), s[2].bytes, Text("S"), Bytes{'Z', 0},
                     s[1].bytes, Text("garbage"), s[3].bytes, Text("tail")});
  dir_.Write("stray.sav", stray);
  MapTable[2].cells[3] = 0;
  JoystickTable[1].axes[1] = 0;
  ASSERT_EQ(LoadGame("stray.sav"), 1);
  EXPECT_EQ(MapTable[2].cells[3], 4);
  EXPECT_EQ(JoystickTable[1].axes[1], -1000);

  // An old-style "SM" section restores cells only.
  ByteWriter sm;
  // The older layout has header and cells per map and nothing after them, so a reader expecting
  // flag and attributes would lose its place at map 1.
  sm.WriteString("SM");
  for (const MapRecord& m : MapTable) {
    WriteMapHeader(sm, m);
    sm.WriteBytes(m.cells.data(), static_cast<size_t>(m.width * m.height));
  }
  dir_.Write("old.sav", Cat({head, sm.bytes()}));
  MapTable[2].cells[3] = 0;
  // The map file sets this flag to 1. Clearing it shows whether the load touches it.
  MapTable[1].attributeFlag = 0;
  ASSERT_EQ(LoadGame("old.sav"), 1);
  EXPECT_EQ(MapTable[2].cells[3], 4);
  EXPECT_EQ(MapTable[1].attributeFlag, 0) << "no flag in an SM section";
}

TEST_F(SaveFileTest, ParticleSectionsThatDoNotFitAreReadPast) {
  ParticleRing ring = Ring(1);
  ring.slots[1] = Slot(2, 5, 6);
  Bytes file = SaveBytes();
  std::vector<Section> s = SplitSections(file, 5);
  Bytes head = Slice(file, 0, static_cast<size_t>(SaveSectionsOffset(5)));
  // The filler is non-zero, so a slot wrongly taken from it would have a non-zero age. It also
  // holds no S byte that could pass for a tag.
  Bytes twoSlots(80, 0x11);
  // Each entry fails for one reason: event out of range, no ring, or a slot count unlike the
  // ring's. The reader must still skip 40 bytes per stored slot.
  Bytes misfits = Cat({Text("SP"), I32s({99, 0}),             // no such event
                       Text("SP"), I32s({-1, 2}), twoSlots,   // nor this
                       Text("SP"), I32s({5, 2}), twoSlots,    // the spare record
                       Text("SP"), I32s({0, 0}),              // a sprite
                       Text("SP"), I32s({1, 2}), twoSlots,    // another slot count
                       Text("SP"), I32s({3, 3}), Bytes(120, 0x11)});  // nor this view's
  JoystickTable[4].axes[2] = 123;
  Bytes joysticks = SaveBytes("j.sav");
  // The joystick section closes the file as a marker: its value arrives only if each misfit was
  // skipped by its exact length.
  dir_.Write("misfit.sav", Cat({head, misfits, SplitSections(joysticks, 5)[3].bytes}));
  JoystickTable[4].axes[2] = 0;
  ASSERT_EQ(LoadGame("misfit.sav"), 1);
  // The load renewed the buffers; the misfit sections leave the new ring free.
  ring = Ring(1);
  EXPECT_EQ(ring.slots[1].age, 0) << "the ring is left as it was";
  EXPECT_EQ(ring.trails[1][0], 0.0f);
  EXPECT_EQ(Ring(3).slots[0].age, 0);
  EXPECT_EQ(JoystickTable[4].axes[2], 123) << "the reader stayed in step";

  // A slot count the file cannot hold is a broken file.
  dir_.Write("short.sav", Cat({head, Text("SP"), I32s({1, 3}), twoSlots}));
  EXPECT_EQ(LoadGame("short.sav"), 0);
  dir_.Write("negative.sav", Cat({head, Text("SP"), I32s({1, -2})}));
  EXPECT_EQ(LoadGame("negative.sav"), 0);
}

TEST_F(SaveFileTest, ShortFilesFailAndOnesEndingBeforeTheTrailerChangeNothing) {
  GlobalInts[1] = 1;
  Bytes file = SaveBytes();
  const size_t sections = static_cast<size_t>(SaveSectionsOffset(5));
  std::vector<Section> s = SplitSections(file, 5);
  // This cut falls 100 bytes into the map section, after both particle sections.
  const size_t inMaps = sections + s[0].bytes.size() + s[1].bytes.size() + 100;
  struct Case {
    size_t size;
    // The first six sizes end within the scene number, globals, event header, records or trailer.
    // The last three cut into the first particle section, the maps and the final joystick byte.
    bool beforeTrailer;
  } cases[] = {{0, true},          {3, true},          {403, true}, {404 + 10, true}, {428 + 1032 * 3, true},
               {sections - 1, true}, {sections + 5, false}, {inMaps, false}, {file.size() - 1, false}};
  for (const Case& c : cases) {
    dir_.Write("cut.sav", Slice(file, 0, c.size));
    // The save holds 1 here, so a 2 that survives shows the globals were not applied. It is set
    // again each round because a load that fails after the trailer may already have changed it.
    GlobalInts[1] = 2;
    EXPECT_EQ(LoadGame("cut.sav"), 0) << c.size;
    if (c.beforeTrailer) {
      EXPECT_EQ(GlobalInts[1], 2) << c.size << ": nothing is read from a broken head";
    }
  }
  // A file that ends right after its trailer has been read to its end.
  dir_.Write("bare.sav", Slice(file, 0, sections));
  // The sections are optional: a file with a whole head and nothing else loads, and the global
  // goes back to 1.
  EXPECT_EQ(LoadGame("bare.sav"), 1);
  EXPECT_EQ(GlobalInts[1], 1);
  EXPECT_EQ(LoadGame("missing.sav"), 0);

  // A stored map of negative size is broken too.
  Bytes negative = file;
  // The offset leads past both particle sections and the two tag bytes to the width of map 0.
  StoreI32(negative.data() + sections + s[0].bytes.size() + s[1].bytes.size() + 2, -1);
  dir_.Write("negative.sav", negative);
  EXPECT_EQ(LoadGame("negative.sav"), 0);
}

TEST_F(SaveFileTest, AStoredEventCountOtherThanTheScenesIsRefused) {
  GlobalInts[1] = 1;
  Bytes file = SaveBytes();
  const size_t trailer = 428 + 1032 * 5;

  // One record more, the file whole.
  Bytes more = Cat({Slice(file, 0, trailer), Bytes(1032, 0), Slice(file, trailer, file.size())});
  StoreI32(more.data() + 404, 6);
  dir_.Write("more.sav", more);
  // One record fewer.
  Bytes fewer = Cat({Slice(file, 0, trailer - 1032), Slice(file, trailer, file.size())});
  StoreI32(fewer.data() + 404, 4);
  // The main pass count at 408 is lowered too, so the event count alone is the reason for the
  // refusal.
  StoreI32(fewer.data() + 408, 4);  // a main pass that fits
  dir_.Write("fewer.sav", fewer);
  // A main pass longer than the table is kept for the event pass to clip.
  Bytes pass = file;
  // Six is one more than the five records, yet the load accepts it and keeps the number as stored.
  StoreI32(pass.data() + 408, 6);
  dir_.Write("pass.sav", pass);

  // Markers in a global and in the last record, to show that a refused file changes neither.
  GlobalInts[1] = 2;
  Ev(4).b[0] = 3;
  for (const char* name : {"more.sav", "fewer.sav"}) {
    EXPECT_EQ(LoadGame(name), 0) << name;
    EXPECT_EQ(GlobalInts[1], 2) << name;
    EXPECT_EQ(Ev(4).b[0], 3) << name;
  }
  EXPECT_EQ(LoadGame("pass.sav"), 1);
  EXPECT_EQ(GlobalInts[1], 1);
  EXPECT_EQ(EventHeader.passCount, 6);

  // A scene of another size refuses the file as well.
  LoadScene(2);
  // The file has five events and scene 2 has two, so the same check turns down an otherwise good
  // save.
  EXPECT_EQ(LoadGame("test.sav"), 0);
  EXPECT_EQ(EventCount(), 2);
}

TEST_F(SaveFileTest, AFailedWriteReturnsZeroAndKeepsTheOldSave) {
  dir_.Write("keep.sav", Text("old save"));
  // A folder with the temporary file's name makes the write fail before the old save is replaced.
  std::filesystem::create_directory(dir_ / "keep.sav.tmp");
  EXPECT_EQ(SaveGame("keep.sav"), 0);
  EXPECT_EQ(dir_.Read("keep.sav"), Text("old save"));
  EXPECT_EQ(SaveGame("no such folder/x.sav"), 0);

  std::filesystem::remove(dir_ / "keep.sav.tmp");
  EXPECT_EQ(SaveGame("keep.sav"), 1);
  EXPECT_EQ(LoadGame("keep.sav"), 1);
}

// Stands in for the flush to disk and reports an I/O error, so the data is written but never
// confirmed.
int FailFlush(int, bool) {
  errno = EIO;
  return -1;
}

TEST_F(SaveFileTest, AFailedFlushToDiskKeepsTheOldSaveAndLeavesTheRestartUndone) {
  dir_.Write("keep.sav", Text("old save"));
  dir_.Write(kTempSaveName, Text("old temp"));
  // The hook is global. It is removed before the first expectation, and the result is kept in a
  // variable until then.
  SetFileSyncHook(FailFlush);
  const int32_t saved = SaveGame("keep.sav");
  WriteTempSave();
  SetFileSyncHook(nullptr);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(dir_.Read("keep.sav"), Text("old save"));
  // The flag must stay clear after a failure, since a set flag would make the later request do
  // nothing.
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_EQ(dir_.Read(kTempSaveName), Text("old temp"));
  // Both half-finished files have to be gone, so that a failed save leaves no trace beside the old
  // one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "keep.sav.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "kvetemp.bin.tmp"));

  // The next request tries again and succeeds.
  WriteTempSave();
  EXPECT_EQ(TempSaveWritten, 1);
  EXPECT_EQ(SaveGame("keep.sav"), 1);
  EXPECT_EQ(LoadGame("keep.sav"), 1);
}

TEST_F(SaveFileTest, TheTemporarySaveIsWrittenOnceAndNotWhileASceneLoadsOrAfterShutDown) {
  // Each block raises one condition by itself and clears it again, so that a skipped write can be
  // traced to that condition alone.
  SceneLoading = 1;
  WriteTempSave();
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / kTempSaveName));
  SceneLoading = 0;

  GameDataReleased = 1;
  WriteTempSave();
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / kTempSaveName));
  GameDataReleased = 0;

  // A scene change asked for but not loaded yet: the tables are another scene's.
  ScenePending = 1;
  WriteTempSave();
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / kTempSaveName));
  ScenePending = 0;

  // A failed write leaves the flag clear and the old file whole.
  dir_.Write(kTempSaveName, Text("before"));
  // The same obstacle as for a normal save: the folder takes the name the temporary file needs.
  std::filesystem::create_directory(dir_ / "kvetemp.bin.tmp");
  WriteTempSave();
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_EQ(dir_.Read(kTempSaveName), Text("before"));
  std::filesystem::remove(dir_ / "kvetemp.bin.tmp");

  GlobalInts[0] = 1;
  WriteTempSave();
  EXPECT_EQ(TempSaveWritten, 1);
  Bytes first = dir_.Read(kTempSaveName);
  int32_t scene = 0;
  // Reads the scene number out of the file without loading the save.
  ASSERT_TRUE(ReadSaveSceneNumber(kTempSaveName, &scene));
  EXPECT_EQ(scene, 1);
  // The global changes between the two calls, so a second write would produce different bytes.
  GlobalInts[0] = 2;
  WriteTempSave();
  EXPECT_EQ(dir_.Read(kTempSaveName), first) << "written at most once";
  GlobalInts[0] = 0;
  // The temporary save has the normal format and loads by name. It brings back 1, the value at the
  // first write, not 2.
  EXPECT_EQ(LoadGame(kTempSaveName), 1);
  EXPECT_EQ(GlobalInts[0], 1);

  // Without an event table (a restarted run still starting up) the good
  // temporary save is kept.
  UnloadGameData();
  // The flag is cleared so that it cannot be what stops the write. Only the missing event table is
  // left to do so.
  TempSaveWritten = 0;
  WriteTempSave();
  EXPECT_EQ(TempSaveWritten, 0);
  EXPECT_EQ(dir_.Read(kTempSaveName), first);
}

}  // namespace
