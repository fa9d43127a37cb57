// The data-file readers over byte buffers handed straight to their parsers,
// and names from game data that reach outside the game folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/byte_io.h"
#include "events/event_table.h"
#include "scene/event_file.h"
#include "gamedata/map_file.h"
#include "scene/save_file.h"
#include "gamedata/scene_table.h"
#include "gamedata/text_file.h"
#include "script/commands/input_record.h"
#include "shell/engine_state.h"
#include "system/requests.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char kSceneMessage[] = "シーンファイルが開けませんでした。\nアプリケーションを終了します。";
const char kEventMessage[] = "イベントデータファイルが開けませんでした。\nアプリケーションを終了します。";
// Differs from kEventMessage by the part in brackets, so a test can tell which of the two event
// readers failed.
const char kIncludeMessage[] =
    "イベントデータファイルが開けませんでした。(インクルードイベント)\nアプリケーションを終了します。";
const char kMapMessage[] = "マップファイルが開けませんでした。\nアプリケーションを終了します。";
const char kTextMessage[] = "テキストファイルが開けませんでした。\nアプリケーションを終了します。";

// Works on its own copy, so the caller's buffer stays whole. A size beyond the end would pad with
// zeros instead of cutting.
Bytes Cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

// The four bytes from the given offset must already lie inside the buffer, since nothing grows it
// here.
Bytes WithI32(Bytes b, size_t at, int32_t v) {
  StoreI32(b.data() + at, v);
  return b;
}

EventFileWriter TwoEvents() {
  EventFileWriter events;
  events.Add(NewEvent(kKindSprite));
  events.Add(NewEvent(kKindSprite));
  return events;
}

// A save of the two-event scene: scene number, g0..g99, the event body.
Bytes TwoEventSave() {
  // The scene number takes 4 bytes and the hundred globals 400, so the event body starts at offset
  // 404. The cases below rely on this: 403 cuts inside the head, and a write at 404 changes the
  // first field of the body.
  ByteWriter w;
  w.WriteI32(1);
  w.WriteZeros(4 * 100);
  Bytes body = TwoEvents().Body();
  w.WriteBytes(body.data(), body.size());
  return w.bytes();
}

// The count in the header and the entries really written are separate, so a file can promise more
// than it holds. The header is 8 bytes, which makes a cut at 7 one byte short.
Bytes RecordFile(int32_t seed, int32_t count, int32_t entries) {
  ByteWriter w;
  w.WriteI32(seed);
  w.WriteI32(count);
  for (int32_t k = 0; k < entries; ++k) {
    w.WriteI32(k + 1);
    w.WriteI32(1);
  }
  return w.bytes();
}

class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
  CapturedMessages boxes;
};

// Every parser runs on the buffer alone; a failure shows the reader's own
// message (and raises QuitRequest) or, for saves and records, only returns false.
TEST_F(ReadersTest, ParsersTakeBytesAndRefuseBrokenOnes) {
  using Parse = std::function<bool(const Bytes&)>;
  const Parse scene = [](const Bytes& b) { return ParseSceneFile(b.data(), b.size()); };
  const Parse events = [](const Bytes& b) { return ParseEventFile(b.data(), b.size()); };
  // An include is parsed into an event table that already exists, so a main file with the include
  // record at index 0 is parsed first. If that failed, the include parser would not run and the
  // case would report false.
  const Parse include = [](const Bytes& b) {
    EventFileWriter main;
    main.Add(IncludeRecord("src.evt", 0, 2));
    main.Add(NewEvent(kKindSprite));
    const Bytes file = main.Bytes();
    return ParseEventFile(file.data(), file.size()) && ParseIncludeFile(0, "src.evt", b.data(), b.size());
  };
  // The map parser returns a record, not a success flag; a refused map has width 0, so the width
  // stands in for the result.
  const Parse map = [](const Bytes& b) { return ParseMapFile(b.data(), b.size()).width > 0; };
  // The text parser has no result to test, so its case only shows that an empty buffer raises no
  // message or quit request.
  const Parse texts = [](const Bytes& b) {
    ParseTextFile(b.data(), b.size());
    return true;
  };
  // A save is read over a loaded scene, so the two-event table it belongs to is parsed first.
  const Parse save = [](const Bytes& b) {
    const Bytes file = TwoEvents().Bytes();
    return ParseEventFile(file.data(), file.size()) && ParseSaveFile(b.data(), b.size()) == 1;
  };
  const Parse record = [](const Bytes& b) { return ParseInputRecordFile(b.data(), b.size()); };

  SceneFileWriter oneRecord;
  oneRecord.Image(1, "a.bmp");
  const Bytes eventFile = TwoEvents().Bytes();
  const Bytes mapFile = MapFileWriter(3, 2).Bytes();
  // Holds a reference to one of the parser objects above, so those must outlive the table of
  // cases.
  struct Case {
    const char* what;
    const Parse& parse;
    Bytes bytes;
    bool ok;
    std::vector<std::string> messages;
  };
  // Several rows sit right at a limit. A map header is 32 bytes, so 31 is refused, while a header
  // claiming 5000 x 2 cells with none present is accepted. A size of 65536 x 65536 is 2^32 cells,
  // a product that wraps to 0 in 32 bits, and must be refused. A scene file stores its last index,
  // so Bytes(1) promises two records where one exists.
  const Case cases[] = {
      {"scene: whole", scene, oneRecord.Bytes(), true, {}},
      {"scene: empty", scene, {}, false, {kSceneMessage}},
      {"scene: index cut", scene, {0, 0}, false, {kSceneMessage}},
      {"scene: records beyond the data", scene, oneRecord.Bytes(1), false, {kSceneMessage}},
      {"scene: index INT32_MAX", scene, oneRecord.Bytes(INT32_MAX), false, {kSceneMessage}},
      {"events: whole", events, eventFile, true, {}},
      {"events: empty", events, {}, false, {kEventMessage}},
      {"events: size cut", events, {44, 0}, false, {kEventMessage}},
      {"events: header cut", events, Cut(eventFile, 10), false, {kEventMessage}},
      {"events: records beyond the data", events, [] {
         EventFileWriter f = TwoEvents();
         // Promises a third event while only two records follow.
         f.eventCount = 3;
         return f.Bytes();
       }(), false, {kEventMessage}},
      {"include: whole", include, eventFile, true, {}},
      {"include: empty", include, {}, false, {kIncludeMessage}},
      {"include: header cut", include, Cut(eventFile, 10), false, {"src.evt", kIncludeMessage}},
      {"include: records beyond the data", include, [] {
         EventFileWriter f;
         f.Add(NewEvent(kKindSprite));
         // Promises two events with one present. Once the include has some content, its name is
         // shown ahead of the general message; an empty include shows the general message alone.
         f.eventCount = 2;
         return f.Bytes();
       }(), false, {"src.evt", kIncludeMessage}},
      {"map: whole", map, mapFile, true, {}},
      {"map: empty", map, {}, false, {kMapMessage}},
      {"map: header cut", map, Cut(mapFile, 31), false, {kMapMessage}},
      {"map: cells beyond the data", map, WithI32(Cut(mapFile, 32), 0, 5000), true, {}},
      {"map: cells beyond any map", map, WithI32(WithI32(Cut(mapFile, 32), 0, 1 << 16), 4, 1 << 16), false,
       {kMapMessage}},
      {"texts: empty", texts, {}, true, {}},
      {"save: whole", save, TwoEventSave(), true, {}},
      {"save: empty", save, {}, false, {}},
      {"save: head cut", save, Cut(TwoEventSave(), 403), false, {}},
      {"save: trailer cut", save, Cut(TwoEventSave(), TwoEventSave().size() - 1), false, {}},
      {"save: records beyond the data", save, WithI32(TwoEventSave(), 404, 3), false, {}},
      {"record: whole", record, RecordFile(7, 2, 2), true, {}},
      {"record: empty", record, {}, false, {}},
      {"record: header cut", record, Cut(RecordFile(7, 2, 0), 7), false, {}},
      {"record: entries beyond the data", record, RecordFile(7, 1000, 1), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the tables and the quit request of the previous case, so each parser sees only what
    // its own lambda sets up.
    ResetEngineState();
    boxes.Clear();
    EXPECT_EQ(c.parse(c.bytes), c.ok);
    EXPECT_EQ(boxes.texts(), c.messages);
    // The expected request follows from the message list: a refusal without a message, as for
    // saves and records, must leave it at 0.
    EXPECT_EQ(QuitRequest, c.messages.empty() ? 0 : 1);
  }
}

// A name from game data that leaves the game folder reads and writes nothing,
// and each reader fails with its own message.
TEST_F(ReadersTest, NamesOutsideTheGameFolderFailWithTheFilesOwnMessage) {
  // The files placed outside are complete and valid, so a failed load can only come from where the
  // name points.
  TempDir dir;
  dir.Write("outside.evt", TwoEvents().Bytes());
  dir.Write("outside.map", MapFileWriter(2, 2).Bytes());
  dir.Write("outside.txt", TextFileBytes({"a"}));
  dir.Write("outside.sav", TwoEventSave());
  std::filesystem::create_directories(dir / "game" / "sub");
  ScopedCurrentDirectory cwd(dir / "game");
  const std::string absolute = (dir / "outside").string();

  // Three ways out: a parent step with a slash, a detour through the existing folder sub that
  // climbs one level too far using backslashes, and an absolute path.
  for (const std::string& name : {std::string("../outside.evt"), std::string("sub\\..\\..\\outside.evt"), absolute + ".evt"}) {
    SCOPED_TRACE(name);
    ResetEngineState();
    boxes.Clear();
    LoadEventFile(name);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kEventMessage});
    EXPECT_FALSE(EventTableExists());
  }

  ResetEngineState();
  boxes.Clear();
  EventFileWriter main;
  main.Add(IncludeRecord("..\\outside.evt", 0, 1));
  const Bytes mainFile = main.Bytes();
  // Parsing accepts the outside name; it is only refused when ResolveIncludeEvents opens the file.
  ASSERT_TRUE(ParseEventFile(mainFile.data(), mainFile.size()));
  ResolveIncludeEvents();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kIncludeMessage});
  // The failed include stays in the table as an include record.
  EXPECT_EQ(Ev(0).kind, kKindInclude);

  ResetEngineState();
  boxes.Clear();
  EXPECT_EQ(LoadMapFile("../outside.map").width, 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kMapMessage});

  ResetEngineState();
  boxes.Clear();
  LoadTextFile(absolute + ".txt");
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kTextMessage});
  EXPECT_EQ(TextCount(), 0);

  // Saves: a load reads nothing from outside, a save replaces nothing there.
  ResetEngineState();
  boxes.Clear();
  const Bytes two = TwoEvents().Bytes();
  // Loads a table first, so the saves below have events to write and are refused for their names
  // alone. The successful save at the end confirms that this setup is enough.
  ASSERT_TRUE(ParseEventFile(two.data(), two.size()));
  int32_t scene = 0;
  EXPECT_FALSE(ReadSaveSceneNumber("../outside.sav", &scene));
  EXPECT_EQ(LoadGame("..\\outside.sav"), 0);
  EXPECT_EQ(SaveGame("../outside.sav"), 0);
  EXPECT_EQ(SaveGame((absolute + ".sav").c_str()), 0);
  EXPECT_EQ(SaveGame("C:\\outside.sav"), 0);
  EXPECT_EQ(dir.Read("outside.sav"), TwoEventSave());
  // A leftover temporary file would show that a save had begun writing outside before it was
  // refused.
  EXPECT_FALSE(std::filesystem::exists(dir / "outside.sav.tmp"));
  // The counterpart to the refusals: a backslash name that stays inside is accepted and lands in
  // the folder sub.
  EXPECT_EQ(SaveGame("sub\\inside.sav"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "game" / "sub" / "inside.sav"));
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
