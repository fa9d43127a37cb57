// Scene, quit and save commands: the requests they raise, and the save files
// they read and patch at once (globals files, single records, the sections
// kept behind the trailer, broken files and failed writes).
#include <filesystem>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "common/byte_io.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "particles/particle_slot.h"
#include "scene/save_file.h"
#include "system/input_joystick.h"
#include "system/requests.h"
#include "system/script_work.h"
#include "system/system_state.h"
#include "support/current_dir.h"
#include "support/scoped_emitter_ring.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kRunning = 0;  // the event running the commands
constexpr int32_t kEmitter = 5;

Bytes Slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

class SaveCommandTest : public CommandFixture {
 protected:
  static constexpr size_t kTrailer = 428 + 1032 * kEvents;
  static constexpr size_t kSections = kTrailer + 20;

  void SetUp() override {
    CommandFixture::SetUp();
    SetJoystickDefaults();
  }

  static int32_t RetVal() { return E(kRunning).cRetVal; }

  // A save of scene 2 in slot 1 ("save1.dat") with particles, a map and
  // joystick records behind its trailer; its bytes.
  Bytes WriteSceneSave() {
    ScopedEmitterRing ring(kEmitter, 2);
    ring.slots[1] = ParticleSlot{3, 1.5f, 2.5f, 1, 1, 0, 0, 0, 0, 0};
    E(kEmitter).kind = kKindEmitter;
    StoreI32(reinterpret_cast<uint8_t*>(&E(kEmitter)) + kEmitterRingSizeOffset, 2);
    MapRecord map;
    map.width = 2;
    map.height = 1;
    map.cells = {4, 7};
    MapTable.push_back(map);
    JoystickTable[3].axes[0] = -250;
    SceneNumber = 2;
    GlobalInts[7] = 70;
    E(9).b[0] = 99;
    EXPECT_EQ(SaveGame("save1.dat"), 1);
    return dir_.Read("save1.dat");
  }

  TempDir dir_;
  ScopedCurrentDirectory cwd_{dir_.path()};
};

TEST_F(SaveCommandTest, RequestsRaiseTheirFlagsOnly) {
  Run(kOpRequestScene, kRunning, 0);
  EXPECT_EQ(ScenePending, 0) << "scene 0 and no variable";
  Run(kOpRequestScene, kRunning, -3);
  EXPECT_EQ(ScenePending, 0);
  EXPECT_EQ(SceneNumber, 1);
  Run(kOpRequestScene, kRunning, 3);
  EXPECT_EQ(SceneNumber, 3);
  EXPECT_EQ(ScenePending, 1);
  E(kRunning).b[2] = 4;
  Run(kOpRequestScene, kRunning, 9, kVarFirstB + 2);
  EXPECT_EQ(SceneNumber, 4) << "the variable wins over a1";
  EXPECT_EQ(EventCount(), kEvents) << "the scene changes only in the frame";

  Run(kOpRequestQuit, kRunning);
  EXPECT_EQ(QuitRequest, 1);

  Run(kOpRequestSave, kRunning, 6);
  EXPECT_EQ(SaveSlot, 6);
  EXPECT_EQ(SaveRequest, 1);
  Run(kOpRequestSave, kRunning, 6, kVarFirstB + 2);
  EXPECT_EQ(SaveSlot, 4);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "save4.dat")) << "written by the frame";
  EXPECT_EQ(LoadRequest, 0);
}

TEST_F(SaveCommandTest, RequestLoadTakesOnlyAReadableSceneSave) {
  const Bytes save = WriteSceneSave();
  dir_.Write("save2.dat", Slice(save, 0, kTrailer));  // cut inside its trailer
  LoadSlot = 0;
  SceneNumber = 1;
  for (int32_t slot : {2, 3}) {  // broken, missing
    Run(kOpRequestLoad, kRunning, slot);
    EXPECT_EQ(ScenePending, 0) << slot;
    EXPECT_EQ(LoadRequest, 0) << slot;
    EXPECT_EQ(LoadSlot, 0) << slot;
  }
  Run(kOpWriteGlobalToSave, kRunning, 3);
  Run(kOpRequestLoad, kRunning, 3);
  EXPECT_EQ(ScenePending, 0) << "a globals file is no scene save";

  E(kRunning).b[0] = 1;
  Run(kOpRequestLoad, kRunning, 8, kVarFirstB);
  EXPECT_EQ(SceneNumber, 2) << "the scene the save names";
  EXPECT_EQ(ScenePending, 1);
  EXPECT_EQ(LoadRequest, 1);
  EXPECT_EQ(LoadSlot, 1);
  EXPECT_EQ(SaveSlot, 0) << "a save's slot is its own";
}

TEST_F(SaveCommandTest, WriteGlobalToSaveOnAMissingFileMakesAGlobalsFile) {
  E(kRunning).f[0] = -12.75f;
  Run(kOpWriteGlobalToSave, kRunning, 3, 0, 542, kVarFirstF);
  EXPECT_EQ(RetVal(), 1);
  Bytes file = dir_.Read("save3.dat");
  ASSERT_EQ(file.size(), 404u);
  EXPECT_EQ(LoadI32(file.data()), -1);
  for (int32_t g = 0; g < 100; ++g) EXPECT_EQ(LoadI32(file.data() + 4 + 4 * g), g == 42 ? -12 : 0) << g;

  // ReadSaveInfo reads it back.
  E(kRunning).i[1] = 5;
  Run(kOpReadSaveInfo, kRunning, 3, 0, kVarFirstI + 1, 542);
  EXPECT_EQ(RetVal(), -1);
  EXPECT_EQ(E(kRunning).i[1], -12);

  // A global number outside g0..g99, or no variable, still writes the file.
  for (int32_t a3 : {499, 600, 542}) {
    E(kRunning).cRetVal = 0;
    Run(kOpWriteGlobalToSave, kRunning, 3, 0, a3, a3 == 542 ? 0 : kVarFirstF);
    EXPECT_EQ(RetVal(), 1) << a3;
    EXPECT_EQ(dir_.Read("save3.dat"), file) << a3;
  }

  // A file that holds nothing keeps scene number 0; a scene number of 0 or
  // below otherwise becomes -1, and what followed the globals goes.
  struct Case {
    Bytes before;
    int32_t scene;
  } cases[] = {{{}, 0}, {Bytes(404, 0), -1}, {Bytes(500, 0xFF), -1}};
  for (const Case& c : cases) {
    dir_.Write("save4.dat", c.before);
    Run(kOpWriteGlobalToSave, kRunning, 4, 0, 500, kVarFirstF);
    EXPECT_EQ(RetVal(), 1);
    Bytes after = dir_.Read("save4.dat");
    ASSERT_EQ(after.size(), 404u) << c.before.size();
    EXPECT_EQ(LoadI32(after.data()), c.scene) << c.before.size();
    EXPECT_EQ(LoadI32(after.data() + 4), -12) << c.before.size();
  }
}

TEST_F(SaveCommandTest, ReadSaveInfoGivesTheSceneNumberAndOneStoredGlobal) {
  WriteSceneSave();
  E(kRunning).i[0] = 3;
  Run(kOpReadSaveInfo, kRunning, 1, 0, kVarFirstI, 507);
  EXPECT_EQ(RetVal(), 2);
  EXPECT_EQ(E(kRunning).i[0], 70);
  for (int32_t a4 : {499, 600}) {
    Run(kOpReadSaveInfo, kRunning, 1, 0, kVarFirstI, a4);
    EXPECT_EQ(RetVal(), 2);
    EXPECT_EQ(E(kRunning).i[0], 70) << a4;
  }
  Run(kOpReadSaveInfo, kRunning, 7, 0, kVarFirstI, 507);
  EXPECT_EQ(RetVal(), 0) << "no file";
}

TEST_F(SaveCommandTest, StoreEventInSaveReplacesOneRecordAndKeepsTheSections) {
  const Bytes before = WriteSceneSave();
  ASSERT_GT(before.size(), kSections + 2 + 8 + 80);
  E(12).cXnpos = 31.5f;
  E(12).b[63] = -7;
  E(kRunning).b[1] = 1;
  Run(kOpStoreEventInSave, kRunning, 0, kVarFirstB + 1, 9, 12);
  EXPECT_EQ(RetVal(), 1);
  const Bytes after = dir_.Read("save1.dat");
  ASSERT_EQ(after.size(), before.size());
  const size_t record9 = 428 + 1032 * 9;
  EXPECT_EQ(Slice(after, 0, record9), Slice(before, 0, record9));
  EXPECT_EQ(std::memcmp(after.data() + record9, &E(12), 1032), 0);
  EXPECT_EQ(Slice(after, record9 + 1032, after.size()), Slice(before, record9 + 1032, before.size()))
      << "later records, the trailer and the SP, SN and SJ sections stay byte for byte";

  // A load of the patched file still restores particles, map and joysticks.
  ScopedEmitterRing ring(kEmitter, 2);
  MapTable[0].cells = {0, 0};
  JoystickTable[3].axes[0] = 0;
  ASSERT_EQ(LoadGame("save1.dat"), 1);
  EXPECT_EQ(ring.slots[1].age, 3);
  EXPECT_EQ(ring.slots[1].y, 2.5f);
  EXPECT_EQ(MapTable[0].cells, (std::vector<uint8_t>{4, 7}));
  EXPECT_EQ(JoystickTable[3].axes[0], -250);
  EXPECT_EQ(E(9).cXnpos, 31.5f);
  EXPECT_EQ(E(9).b[63], -7);
}

TEST_F(SaveCommandTest, LoadEventFromSaveCopiesOneRecordOverAnEvent) {
  WriteSceneSave();
  E(9).b[0] = 0;
  E(20).kind = kKindScript;
  const EventRecord saved9 = [] {
    EventRecord r = E(9);
    r.b[0] = 99;
    return r;
  }();
  Run(kOpLoadEventFromSave, kRunning, 1, 0, 20, 9);
  EXPECT_EQ(RetVal(), 2) << "the stored scene number";
  EXPECT_TRUE(SameBytes(E(20), saved9)) << "state, body and kind";

  // An emitter record copied in is taken whole as well.
  Run(kOpLoadEventFromSave, kRunning, 1, 0, 21, kEmitter);
  EXPECT_EQ(RetVal(), 2);
  EXPECT_EQ(E(21).kind, kKindEmitter);
  EXPECT_EQ(EmitterRingSize(E(21)), 2);
}

// Out-of-range records and events, globals files, files shorter than their
// stored count and missing files: cRetVal 0, no event and no file changed.
TEST_F(SaveCommandTest, RecordCommandsRefuseWhatIsOutOfRangeOrUnreadable) {
  const Bytes save = WriteSceneSave();
  dir_.Write("save2.dat", Slice(save, 0, 428 + 1032 * 10));  // stores 64 records, holds 10
  Run(kOpWriteGlobalToSave, kRunning, 3);                     // a globals file
  dir_.Write("save4.dat", Bytes(100, 0));                     // cut in its globals
  E(30).b[0] = 5;
  const EventRecord event30 = E(30);
  struct Case {
    const char* what;
    int32_t slot, record, event;
  } cases[] = {
      {"record past the last", 1, kEvents, 30},
      {"negative record", 1, -1, 30},
      {"event past the table", 1, 9, kEvents},
      {"negative event", 1, 9, -1},
      {"file shorter than its count", 2, 9, 30},
      {"globals file", 3, 0, 30},
      {"file cut in its globals", 4, 0, 30},
      {"no file", 6, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = std::filesystem::exists(dir_ / ("save" + std::to_string(c.slot) + ".dat"))
                           ? dir_.Read("save" + std::to_string(c.slot) + ".dat")
                           : Bytes{};
    E(kRunning).cRetVal = 7;
    Run(kOpLoadEventFromSave, kRunning, c.slot, 0, c.event, c.record);
    EXPECT_EQ(RetVal(), 0);
    EXPECT_TRUE(SameBytes(E(30), event30));
    E(kRunning).cRetVal = 7;
    Run(kOpStoreEventInSave, kRunning, c.slot, 0, c.record, c.event);
    EXPECT_EQ(RetVal(), 0);
    if (!file.empty()) {
      EXPECT_EQ(dir_.Read("save" + std::to_string(c.slot) + ".dat"), file);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "save6.dat"));

  // A file cut before its globals end is not made a globals file either.
  Run(kOpWriteGlobalToSave, kRunning, 4, 0, 500, kVarFirstB);
  EXPECT_EQ(RetVal(), 0);
  EXPECT_EQ(dir_.Read("save4.dat"), Bytes(100, 0));
  Run(kOpReadSaveInfo, kRunning, 4, 0, kVarFirstB, 500);
  EXPECT_EQ(RetVal(), 0);
  Run(kOpWriteGlobalToSave, kRunning, 2, 0, 500, kVarFirstB);
  EXPECT_EQ(RetVal(), 0);
  EXPECT_EQ(dir_.Read("save2.dat"), Slice(save, 0, 428 + 1032 * 10));
}

// The patching commands replace the file through a temporary file and a
// rename: when that cannot be done the old file stays whole.
TEST_F(SaveCommandTest, AFailedRewriteKeepsTheOldFile) {
  const Bytes save = WriteSceneSave();
  std::filesystem::create_directory(dir_ / "save1.dat.tmp");
  E(kRunning).b[0] = 12;
  Run(kOpWriteGlobalToSave, kRunning, 1, 0, 500, kVarFirstB);
  EXPECT_EQ(RetVal(), 0);
  Run(kOpStoreEventInSave, kRunning, 1, 0, 3, 30);
  EXPECT_EQ(RetVal(), 0);
  EXPECT_EQ(dir_.Read("save1.dat"), save);

  std::filesystem::remove(dir_ / "save1.dat.tmp");
  Run(kOpWriteGlobalToSave, kRunning, 1, 0, 500, kVarFirstB);
  EXPECT_EQ(RetVal(), 1);
  const Bytes after = dir_.Read("save1.dat");
  EXPECT_EQ(LoadI32(after.data() + 4), 12);
  EXPECT_EQ(Slice(after, 8, after.size()), Slice(save, 8, save.size())) << "everything else kept";
}

// Each save command charges the file operations it makes and the bytes it
// reads and writes, found or not, broken or whole; a refused index touches
// no file.
TEST_F(SaveCommandTest, SaveCommandsChargeTheirFileOperationsAndBytes) {
  const int64_t size = static_cast<int64_t>(WriteSceneSave().size());
  Bytes broken = dir_.Read("save1.dat");
  broken.resize(broken.size() - 500);  // records missing
  dir_.Write("save2.dat", broken);
  const int64_t brokenSize = static_cast<int64_t>(broken.size());
  const int64_t read = kWorkPerFileOperation + size / kFileBytesPerWork;
  const int64_t write = kFileOperationsPerWrite * kWorkPerFileOperation + size * kWrittenByteWeight / kFileBytesPerWork;
  struct Case {
    const char* what;
    int32_t op, a1, a3, a4;
    int64_t work;
  } cases[] = {
      {"info of a scene save", kOpReadSaveInfo, 1, kVarFirstI, 507, read},
      {"info of a missing file", kOpReadSaveInfo, 7, kVarFirstI, 507, kWorkPerFileOperation},
      {"info of a broken save", kOpReadSaveInfo, 2, 0, 0, kWorkPerFileOperation + brokenSize / kFileBytesPerWork},
      {"a load request", kOpRequestLoad, 1, 0, 0, read},
      {"a global patched", kOpWriteGlobalToSave, 1, 500, kVarFirstB, read + write},
      {"a record stored", kOpStoreEventInSave, 1, 3, 3, read + write},
      {"a record loaded", kOpLoadEventFromSave, 1, 3, 3, read},
      {"a record stored from no event", kOpStoreEventInSave, 1, 3, kEvents, 0},
      {"a record loaded over no event", kOpLoadEventFromSave, 1, -1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BeginScriptFrame();
    Run(c.op, kRunning, c.a1, 0, c.a3, c.a4);
    EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, c.work);
  }
  // An emitter record loaded makes every ring anew: charged by their slots
  // and trail points besides the read.
  BeginScriptFrame();
  Run(kOpLoadEventFromSave, kRunning, 1, 0, 21, kEmitter);
  int64_t made = 0;
  for (int32_t e = 0; e < kEvents; ++e) {
    const ParticleRing ring = EmitterRing(e);
    made += int64_t{ring.size} * (1 + ring.trailPoints);
  }
  EXPECT_GT(made, 0);
  EXPECT_EQ(kScriptWorkPerFrame - ScriptWorkLeft, read + made * kWorkPerSlotVisited);
}

}  // namespace
