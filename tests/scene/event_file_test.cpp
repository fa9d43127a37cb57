/*
 * Checks how an event file gets from disk into the global event table. A file is a 32-bit decoded
 * size followed by a body whose runs of zeros are packed; LoadEventFile unpacks it into header,
 * records and trailer and adds a spare record. ResolveIncludeEvents is a second step that needs a
 * loaded table and copies records of other event files over the include records. Failures are read
 * back from QuitRequest and the captured message boxes. Table and requests are global, so the
 * fixture resets the engine around each test and works in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/byte_io.h"
#include "events/event_table.h"
#include "scene/event_file.h"
#include "gamedata/zero_run.h"
#include "script/vm/opcodes.h"
#include "shell/engine_state.h"
#include "system/requests.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"

namespace {

const char kEventMessage[] = "イベントデータファイルが開けませんでした。\nアプリケーションを終了します。";
// The words in brackets tell a failed include from a main file that could not be loaded.
const char kIncludeMessage[] =
    "イベントデータファイルが開けませんでした。(インクルードイベント)\nアプリケーションを終了します。";

using Bytes = std::vector<uint8_t>;

TEST(ZeroRuns, DecodeTable) {
  struct Case {
    const char* what;
    Bytes body;
    size_t size;
    Bytes decoded;
  };
  // A 00 is followed by a count byte and other bytes stand for themselves. The declared size cuts
  // both: 00 FF with size 10 gives 10 zeros, not 255.
  std::vector<Case> cases = {
      {"pair 00 00 adds nothing", {0x00, 0x00}, 100, {}},
      {"00 05 adds five zeros", {0x00, 0x05}, 100, {0, 0, 0, 0, 0}},
      {"plain bytes", {0x41, 0x42}, 100, {0x41, 0x42}},
      {"run between bytes", {0x41, 0x00, 0x03, 0x42}, 100, {0x41, 0, 0, 0, 0x42}},
      {"a last 00 stands for nothing", {0x41, 0x00}, 100, {0x41}},
      {"runs stop at the declared size", {0x00, 0xFF}, 10, Bytes(10, 0)},
      {"bytes stop at the declared size", {0x41, 0x42, 0x43}, 2, {0x41, 0x42}},
      {"declared size 0", {0x41}, 0, {}},
      {"empty body", {}, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeZeroRuns(c.body.data(), c.body.size(), c.size), c.decoded);
  }
}

TEST(ZeroRuns, WriterEncodingDecodesBack) {
  Bytes data;
  // Mixes single zeros (every seventh byte) with a run of 699 zeros, from 1001 to 1699. A count
  // byte holds at most 255, so that run has to be split into several pairs.
  for (int k = 0; k < 3000; ++k) data.push_back(k % 7 == 0 || (k > 1000 && k < 1700) ? 0 : static_cast<uint8_t>(k));
  data.insert(data.end(), 600, 0);  // trailing run longer than 255
  Bytes encoded = EncodeZeroRuns(data);
  // A single zero grows from one byte to two, but the two long runs shrink to a few pairs each and
  // outweigh that.
  EXPECT_LT(encoded.size(), data.size());
  EXPECT_EQ(DecodeZeroRuns(encoded.data(), encoded.size(), data.size()), data);
}

class EventFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { ResetEngineState(); }
  // Writes and loads the main file.
  void Load(const Bytes& bytes) {
    dir.Write("main.evt", bytes);
    LoadEventFile("main.evt");
  }
  // A failed load asks the program to quit, leaves no table behind and shows exactly one message.
  void ExpectFailedLoad() {
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_FALSE(EventTableExists());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kEventMessage});
  }
  TempDir dir;
  // Declared after dir because it needs its path. Members are destroyed in reverse, so the working
  // directory is given back before the temporary folder goes.
  ScopedCurrentDirectory cwd{dir.path()};
  CapturedMessages boxes;
};

// The marker stands in two separate fields, the second time tripled, so a test can tell which
// record arrived and that more than its start was copied.
EventRecord Marked(int32_t marker, int32_t kind = kKindSprite) {
  EventRecord r = NewEvent(kind);
  r.cInitX = marker;
  r.b[63] = marker * 3;
  r.kind = kind;
  return r;
}

TEST_F(EventFileTest, LoadsHeaderRecordsSpareAndTrailer) {
  EventFileWriter file;
  file.Add(Marked(10));
  file.Add(ScriptWriter().Line(kOpGetOtherEventVariable, 1, 2, 3, 4).At(49, kOpEraseEvent).Record());
  file.Add(Marked(30));
  file.passCount = 2;
  file.keptWord1 = -5;
  file.keptWord2 = 77;
  file.layerFirst = 1;
  file.layerCount = 2;
  file.viewClip[0] = 8;
  file.viewClip[1] = 16;
  file.viewClip[2] = 320;
  file.viewClip[3] = 200;
  file.colorKeyWord = 0x30201002;
  Load(file.Bytes());

  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(EventCount(), 3);
  // Three records and the spare one behind them; EventCount leaves the spare out.
  ASSERT_EQ(EventTable.size(), 4u);
  EXPECT_EQ(EventHeader.eventCount, 3);
  EXPECT_EQ(EventHeader.passCount, 2);
  EXPECT_EQ(EventHeader.keptWord1, -5);
  EXPECT_EQ(EventHeader.keptWord2, 77);
  EXPECT_EQ(EventHeader.layerFirst, 1);
  EXPECT_EQ(EventHeader.layerCount, 2);
  // Compares whole records byte by byte, so a field not named in this test cannot get lost
  // unnoticed.
  for (int32_t e = 0; e < 3; ++e) EXPECT_EQ(std::memcmp(&Ev(e), &file[e], kEventRecordSize), 0) << e;
  EXPECT_EQ(AsScript(Ev(1)).lines[0].a4, 4);
  EXPECT_EQ(AsScript(Ev(1)).lines[49].opcode, kOpEraseEvent);
  EventRecord zero{};
  EXPECT_EQ(std::memcmp(&SpareEvent(), &zero, kEventRecordSize), 0);
  EXPECT_EQ(EventTrailer.viewClip[0], 8);
  EXPECT_EQ(EventTrailer.viewClip[1], 16);
  EXPECT_EQ(EventTrailer.viewClip[2], 320);
  EXPECT_EQ(EventTrailer.viewClip[3], 200);
  EXPECT_EQ(EventTrailer.colorKeyWord, 0x30201002);
}

TEST_F(EventFileTest, AFileOfNoEventsHasOnlyTheSpare) {
  EventFileWriter file;
  Load(file.Bytes());
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(EventCount(), 0);
  EXPECT_EQ(EventTable.size(), 1u);
}

TEST_F(EventFileTest, BodyEndingInOneZeroByteAndDecodedBytesBeyondTheSizeAreDropped) {
  EventFileWriter file;
  file.Add(Marked(5));
  Bytes withZero = file.Bytes();
  // A lone 00 at the end has no count byte and adds nothing, so the body still decodes to its
  // declared size.
  withZero.push_back(0x00);
  Load(withZero);
  EXPECT_EQ(QuitRequest, 0);
  ASSERT_EQ(EventCount(), 1);

  Bytes longer = file.Bytes();
  // Decodes to 0x11, 0x22 and 64 zeros past the declared size, which have to be cut off.
  longer.insert(longer.end(), {0x11, 0x22, 0x00, 0x40});
  // Drops the first table, so the marker checked below can only come from the second load.
  FreeEventTable();
  Load(longer);
  EXPECT_EQ(QuitRequest, 0);
  ASSERT_EQ(EventCount(), 1);
  EXPECT_EQ(Ev(0).cInitX, 5);
}

TEST_F(EventFileTest, AnEmptyLayerRangeMayStartAnywhere) {
  EventFileWriter file;
  file.Add(Marked(1));
  // Index 1000 lies far beyond the single record, but a count of 0 selects nothing and the start
  // is kept as it stands.
  file.layerFirst = 1000;
  file.layerCount = 0;
  Load(file.Bytes());
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(EventHeader.layerFirst, 1000);
}

TEST_F(EventFileTest, RangesBeyondTheRecordsLoadAsTheyStandForThePassToClip) {
  struct Case {
    const char* what;
    int32_t passCount, layerFirst, layerCount;
  };
  // With two records, layers 1 + 2 end at 3, past the table, and INT32_MAX + INT32_MAX does not
  // fit 32 bits. The loader accepts them all and must hand the numbers on unchanged.
  for (const Case& c : {Case{"pass count over", 3, 0, 0}, {"layer range past the end", 2, 1, 2},
                        {"layer range wraps", 2, INT32_MAX, INT32_MAX}, {"both", INT32_MAX, 2, 1}}) {
    SCOPED_TRACE(c.what);
    ClearRequests();
    EventFileWriter two;
    two.Add(Marked(1));
    two.Add(Marked(2));
    two.passCount = c.passCount;
    two.layerFirst = c.layerFirst;
    two.layerCount = c.layerCount;
    Load(two.Bytes());
    EXPECT_EQ(QuitRequest, 0);
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_EQ(EventCount(), 2);
    EXPECT_EQ(EventHeader.passCount, c.passCount);
    EXPECT_EQ(EventHeader.layerFirst, c.layerFirst);
    EXPECT_EQ(EventHeader.layerCount, c.layerCount);
    EXPECT_EQ(Ev(1).cInitX, 2);
  }
}

TEST_F(EventFileTest, MissingFileFails) {
  LoadEventFile("main.evt");
  ExpectFailedLoad();
}

TEST_F(EventFileTest, BrokenFilesFailCleanly) {
  EventFileWriter two;
  two.Add(Marked(1));
  two.Add(Marked(2));
  Bytes good = two.Bytes();
  // Edits a copy of the writer, so the changed header is encoded anew while the two records stay
  // the same.
  auto withHeader = [&](void (*edit)(EventFileWriter&)) {
    EventFileWriter f = two;
    edit(f);
    return f.Bytes();
  };
  // Overwrites the first four bytes, the declared size, and leaves the packed body as it was.
  auto withSize = [&](int32_t size) {
    Bytes b = good;
    StoreI32(b.data(), size);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each entry breaks one thing. The size cases run from no complete size field to one byte less
  // than two records need. A count of 3 promises a record the body does not hold, and INT32_MAX
  // would overflow a 32-bit size calculation.
  std::vector<Case> cases = {
      {"empty file", {}},
      {"short size", {1, 2}},
      {"negative size", withSize(-1)},
      {"size beyond any game", withSize(kMaxEventFileBody + 1)},
      {"size cuts the trailer", withSize(static_cast<int32_t>(EventBodySize(2) - 1))},
      {"size cuts the header", withSize(10)},
      {"body cut", Bytes(good.begin(), good.end() - 30)},
      {"count negative", withHeader([](EventFileWriter& f) { f.eventCount = -1; })},
      {"count one more", withHeader([](EventFileWriter& f) { f.eventCount = 3; })},
      {"count huge", withHeader([](EventFileWriter& f) { f.eventCount = INT32_MAX; })},
      {"pass count negative", withHeader([](EventFileWriter& f) { f.passCount = -1; })},
      {"layer first negative", withHeader([](EventFileWriter& f) { f.layerFirst = -1, f.layerCount = 1; })},
      {"layer count negative", withHeader([](EventFileWriter& f) { f.layerCount = -1; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loads a good file first, so the failing load has to remove a table that is already in place
    // and not just refrain from making one.
    Load(good);
    ASSERT_EQ(EventCount(), 2);
    ClearRequests();
    boxes.Clear();
    Load(c.bytes);
    ExpectFailedLoad();
  }
}

class IncludeTest : public EventFileTest {
 protected:
  // A source file of `n` marked records (markers 100, 101, ...).
  void WriteSource(const std::string& name, int32_t n) {
    EventFileWriter src;
    // The marker is 100 plus the record's index in the source, so a copied record shows where it
    // came from.
    for (int32_t k = 0; k < n; ++k) src.Add(Marked(100 + k));
    dir.Write(name, src.Bytes());
  }
  void LoadAndResolve(const EventFileWriter& main) {
    Load(main.Bytes());
    // A failed ASSERT leaves only this helper; the calling test runs on with includes unresolved.
    ASSERT_EQ(QuitRequest, 0);
    ResolveIncludeEvents();
  }
};

TEST_F(IncludeTest, CopiesTheRangeOverTheIncludeAndTheRecordsAfterIt) {
  WriteSource("src.evt", 6);
  EventFileWriter main;
  main.Add(Marked(1));
  // Source records 3, 4 and 5 land on indices 1, 2 and 3. The include and the two records after it
  // are replaced, and index 4 keeps its own.
  main.Add(IncludeRecord("src.evt", 3, 3));  // ends exactly at the last source record
  main.Add(Marked(2));
  main.Add(Marked(3));
  main.Add(Marked(4));
  LoadAndResolve(main);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(Ev(0).cInitX, 1);
  EXPECT_EQ(Ev(1).cInitX, 103);
  EXPECT_EQ(Ev(2).cInitX, 104);
  EXPECT_EQ(Ev(3).cInitX, 105);
  EXPECT_EQ(Ev(3).b[63], 315);
  EXPECT_EQ(Ev(4).cInitX, 4);
}

TEST_F(IncludeTest, CountZeroKeepsTheIncludeRecord) {
  WriteSource("src.evt", 2);
  EventFileWriter main;
  // With a count of 0 there is nothing to copy, so even the include record itself is not
  // overwritten.
  main.Add(IncludeRecord("src.evt", 0, 0));
  main.Add(Marked(2));
  LoadAndResolve(main);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(Ev(0).kind, kKindInclude);
  EXPECT_EQ(Ev(1).cInitX, 2);
}

TEST_F(IncludeTest, NamesWithBackslashesAndOtherCaseAreFound) {
  std::filesystem::create_directories(dir / "parts");
  WriteSource("parts/Enemies.EVT", 1);
  EventFileWriter main;
  // The record spells the folder in capitals with a backslash, the disk has "parts/Enemies.EVT";
  // the lookup has to bridge both.
  main.Add(IncludeRecord("PARTS\\enemies.evt", 0, 1));
  LoadAndResolve(main);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(Ev(0).cInitX, 100);
}

TEST_F(IncludeTest, ChainsResolveWhenTheWalkReachesThem) {
  // b.evt: [marker 200, include c.evt 0..1]; c.evt: [100, 101].
  WriteSource("c.evt", 2);
  EventFileWriter b;
  b.Add(Marked(200));
  b.Add(IncludeRecord("c.evt", 0, 2));
  dir.Write("b.evt", b.Bytes());
  EventFileWriter main;
  // Index 0 becomes marker 200 and index 1 the include of c.evt. The walk goes on to index 1,
  // finds that include and copies 100 and 101 to indices 1 and 2.
  main.Add(IncludeRecord("b.evt", 0, 2));  // copies the nested include to index 1
  main.Add(Marked(1));
  main.Add(Marked(2));
  LoadAndResolve(main);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(Ev(0).cInitX, 200);
  EXPECT_EQ(Ev(1).cInitX, 100);
  EXPECT_EQ(Ev(2).cInitX, 101);
}

TEST_F(IncludeTest, TheRecordCopiedOverTheIncludeIsNotExaminedAgain) {
  EventFileWriter b;
  b.Add(IncludeRecord("missing.evt", 0, 1));
  dir.Write("b.evt", b.Bytes());
  EventFileWriter main;
  // The copy puts another include on index 0, where the walk already stands. It moves on to the
  // next index, so missing.evt is not opened and no failure is raised.
  main.Add(IncludeRecord("b.evt", 0, 1));
  LoadAndResolve(main);
  EXPECT_EQ(QuitRequest, 0);
  EXPECT_EQ(Ev(0).kind, kKindInclude);
  EXPECT_STREQ(AsInclude(Ev(0)).includeFile, "missing.evt");
}

TEST_F(IncludeTest, AMissingFileStopsResolvingWithOneMessage) {
  WriteSource("src.evt", 1);
  EventFileWriter main;
  main.Add(IncludeRecord("nothere.evt", 0, 1));
  main.Add(IncludeRecord("src.evt", 0, 1));
  LoadAndResolve(main);
  EXPECT_EQ(QuitRequest, 1);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kIncludeMessage});
  EXPECT_EQ(Ev(1).kind, kKindInclude);  // after the failure nothing is resolved
}

TEST_F(IncludeTest, BadRangesShowTheNameThenTheMessage) {
  WriteSource("src.evt", 4);
  EventFileWriter cut;  // announces 4 records, holds 2
  cut.Add(Marked(1));
  cut.Add(Marked(2));
  cut.eventCount = 4;
  dir.Write("cut.evt", cut.Bytes());
  struct Case {
    const char* what;
    const char* file;
    int32_t first;
    int32_t count;
  };
  // From src.evt, 2 + 3 = 5 exceeds its 4 records. A count of 4 from index 1 exceeds the
  // three-record target. For cut.evt, 1 + 2 = 3 fits the announced 4, so just the bytes that
  // follow reveal the lack.
  for (Case c : {Case{"one past the end", "src.evt", 2, 3}, {"first negative", "src.evt", -1, 1},
                 {"count negative", "src.evt", 0, -1}, {"past the target table", "src.evt", 0, 4},
                 {"first huge", "src.evt", INT32_MAX, INT32_MAX}, {"records missing from the source", "cut.evt", 1, 2}}) {
    SCOPED_TRACE(c.what);
    ClearRequests();
    boxes.Clear();
    EventFileWriter main;
    main.Add(Marked(1));
    main.Add(IncludeRecord(c.file, c.first, c.count));
    main.Add(Marked(3));
    LoadAndResolve(main);
    EXPECT_EQ(QuitRequest, 1);
    // A bad range names the source file in a box of its own first; a file that cannot be opened
    // gives the include message alone.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{c.file, kIncludeMessage}));
    // The range is checked before copying, so neither the include nor the record after it has
    // changed.
    EXPECT_EQ(Ev(1).kind, kKindInclude);
    EXPECT_EQ(Ev(2).cInitX, 3);
  }
}

TEST_F(IncludeTest, AnUnterminatedFileNameIsReadWithinItsField) {
  EventFileWriter main;
  EventRecord inc = IncludeRecord("", 0, 1);
  // Fills the field to its last byte and leaves no terminator. Reading has to stop at
  // kIncludeFileSize; the resulting name matches no file, which gives the plain include message.
  std::memset(AsInclude(inc).includeFile, 'a', kIncludeFileSize);
  main.Add(inc);
  LoadAndResolve(main);
  EXPECT_EQ(QuitRequest, 1);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kIncludeMessage});
}

TEST_F(IncludeTest, AJapaneseFileNameIsShownInUtf8) {
  // "敵.evt" in CP932; the source holds 1 record, the include asks for 2.
  const std::string cp932 = "\x93\x47.evt";
  dir.Write("敵.evt", [] {
    EventFileWriter src;
    src.Add(Marked(1));
    return src.Bytes();
  }());
  EventFileWriter main;
  // The record carries the name in CP932 while the file on disk has it in UTF-8. The name is
  // therefore converted both for opening the file and for the message.
  main.Add(IncludeRecord(cp932, 0, 2));
  main.Add(Marked(2));
  LoadAndResolve(main);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"敵.evt", kIncludeMessage}));
}

}  // namespace
