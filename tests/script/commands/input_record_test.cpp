/*
 * Drives the script commands that record a frame's input mask, store the recording in recordN.dat
 * and replay it, along with the random seed and input-test commands tied to them. Recording packs
 * frames into runs: an entry of InputRecordBuffer is a mask and the number of frames it was held,
 * and InputRecordPosition is the entry in use. An entry with mask 255 marks the end. A save writes
 * the current random seed with the entries and a load applies it again, so replayed input meets
 * the same random numbers. The work tests run these commands in script loops and check that their
 * charges end the run.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "common/byte_io.h"
#include "common/random.h"
#include "platform/files.h"
#include "script/commands/input_fixture.h"
#include "script/vm/script_runner.h"
#include "system/script_work.h"
#include "support/current_dir.h"
#include "support/temp_dir.h"

namespace {

// Runs each test inside its own temporary directory, because the commands name their files
// relative to the current directory. The helpers stand for one frame each, so a test reads as a
// sequence of frames.
class InputRecordTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    dir_ = std::make_unique<ScopedCurrentDirectory>(temp_.path());
  }
  // Undoes SetUp in reverse: the change of directory ends before the base fixture is torn down and
  // before temp_ is destroyed.
  void TearDown() override {
    dir_.reset();
    InputFixture::TearDown();
  }

  // One recorded frame with the given keys.
  int32_t RecordFrame(bool up, bool right = false) {
    // Both flags are written on each call, so a key left out counts as released. Other KeyFlags
    // keep what the test set.
    KeyFlags.up = up ? 1 : 0;
    KeyFlags.right = right ? 1 : 0;
    Run(kOpRecordInput, kSelf);
    return RetVal();
  }
  // One replayed frame; the replay flags live for one event pass.
  int32_t PlayFrame() {
    // Without this, flags raised by the previous replayed frame would still be set and a test
    // could not tell them from new ones.
    ClearOneShotInputs();
    Run(kOpPlayBackInput, kSelf);
    return RetVal();
  }
  static void ExpectEntry(int32_t k, int32_t mask, int32_t count) {
    EXPECT_EQ(InputRecordBuffer[k].mask, mask) << "entry " << k;
    EXPECT_EQ(InputRecordBuffer[k].count, count) << "entry " << k;
  }
  // Builds the expected file image: seed, entry count, then mask and count of each entry, all
  // 32-bit. The count is written as given and not taken from the list, so that tests can build
  // headers that disagree with their data.
  static std::vector<uint8_t> RecordFile(int32_t seed, int32_t count, std::initializer_list<InputRecordEntry> entries) {
    ByteWriter w;
    w.WriteI32(seed);
    w.WriteI32(count);
    for (const InputRecordEntry& e : entries) {
      w.WriteI32(e.mask);
      w.WriteI32(e.count);
    }
    return w.bytes();
  }

  // Declared before dir_, so it is destroyed after it and the directory outlives its use as the
  // current one.
  TempDir temp_;
  std::unique_ptr<ScopedCurrentDirectory> dir_;
};

// After a clear, entry 0 holds mask 0 with no frames, so three idle frames count there. The first
// frame with up (bit 0) differs and opens entry 1. The 255 entry behind it is saved too: position
// 1 gives 3 entries, and 8 header bytes + 3 x 8 = 32.
TEST_F(InputRecordTest, RecordsRunsOfMasksAndSavesThem) {
  Run(kOpClearInputRecord, kSelf);
  for (int32_t f = 0; f < 3; ++f) EXPECT_EQ(RecordFrame(false), 1);
  for (int32_t f = 0; f < 2; ++f) EXPECT_EQ(RecordFrame(true), 1);
  ExpectEntry(0, 0, 3);
  ExpectEntry(1, 1, 2);
  ExpectEntry(2, 255, 0);
  EXPECT_EQ(InputRecordPosition, 1);

  Run(kOpSetRandomSeed, kSelf, 1234);
  Run(kOpSaveInputRecord, kSelf, 7);
  EXPECT_EQ(RetVal(), 1);
  std::vector<uint8_t> bytes = temp_.Read("record7.dat");
  EXPECT_EQ(bytes, RecordFile(1234, 3, {{0, 3}, {1, 2}, {255, 0}}));
  EXPECT_EQ(bytes.size(), 32u);
}

// Directions take the low four bits (up 1, right 2, down 4, left 8) and button n takes bit n + 3.
// Shift and x supply 0x10 and 0x40. The replay's up flag would add 1, and its absence shows that
// playback is not recorded again.
TEST_F(InputRecordTest, MaskTakesKeysJoystickOneAndButtonsButNoReplay) {
  Run(kOpClearInputRecord, kSelf);
  KeyFlags.shift = 1;
  KeyFlags.x = 1;
  Stick(1).axes[0] = -5;         // left
  Stick(1).logicalButtons[11] = 1;  // button 12: bit 15
  Stick(2).axes[1] = -5;         // joystick 2 is not recorded
  ReplayDirections[kReplayUp] = 1;
  Run(kOpRecordInput, kSelf);
  ExpectEntry(1, 0x8000 | 0x40 | 0x10 | 0x8, 1);
}

// The recording is 3 idle frames and 2 with up, so the replay flag follows 0, 0, 0, 1, 1.
TEST_F(InputRecordTest, PlaybackRaisesTheReplayFlagsAndOverridesTheHoldCounters) {
  Run(kOpClearInputRecord, kSelf);
  for (int32_t f = 0; f < 3; ++f) RecordFrame(false);
  for (int32_t f = 0; f < 2; ++f) RecordFrame(true);
  InputRecordPosition = 0;
  KeyHoldCounters[kHoldSpace] = 4;
  const int32_t upFlags[] = {0, 0, 0, 1, 1};
  for (int32_t f = 0; f < 5; ++f) {
    // A stale value each frame: playback must replace it with its own count of held frames, 1 at f
    // = 3 and 2 at f = 4. Space has no bit in the mask, so its counter is left alone.
    KeyHoldCounters[kHoldUp] = 50;
    EXPECT_EQ(PlayFrame(), 1) << f;
    EXPECT_EQ(ReplayDirections[kReplayUp], upFlags[f]) << f;
    EXPECT_EQ(ReplayDirections[kReplayRight], 0);
    EXPECT_EQ(KeyHoldCounters[kHoldUp], f < 3 ? 0 : f - 2) << f;
    EXPECT_EQ(KeyHoldCounters[kHoldSpace], 4);
  }
  // The sixth frame meets the 255 entry. The position jumps to the end, so later frames return 0
  // as well.
  EXPECT_EQ(PlayFrame(), 0);
  EXPECT_EQ(InputRecordPosition, kInputRecordEnd);
  EXPECT_EQ(ReplayDirections[kReplayUp], 0);
  EXPECT_EQ(PlayFrame(), 0);
}

TEST_F(InputRecordTest, PlaybackMapsButtonBits) {
  ClearInputRecord();
  // 0x0A is 2 + 8, right and left. 0x0F00 is bits 8 to 11, which are buttons 5 to 8 and so indices
  // 4 to 7 of ReplayButtons.
  InputRecordBuffer[0] = {0x0F0A, 1};  // right, left, buttons 5-8
  PlayFrame();
  EXPECT_EQ(ReplayDirections[kReplayRight], 1);
  EXPECT_EQ(ReplayDirections[kReplayLeft], 1);
  EXPECT_EQ(ReplayDirections[kReplayUp], 0);
  for (int32_t b = 0; b < 12; ++b) EXPECT_EQ(ReplayButtons[b], b >= 4 && b <= 7 ? 1 : 0) << b;
}

// Entries with a count of 0 or less take up no frame: one call passes over two of them and plays
// entry 2, and the down bit of entry 1 is never raised.
TEST_F(InputRecordTest, PlaybackPassesOverEntriesWithoutFrames) {
  ClearInputRecord();
  InputRecordBuffer[0] = {0, 0};
  InputRecordBuffer[1] = {4, -3};
  InputRecordBuffer[2] = {2, 1};
  EXPECT_EQ(PlayFrame(), 1);
  EXPECT_EQ(ReplayDirections[kReplayRight], 1);
  EXPECT_EQ(ReplayDirections[kReplayDown], 0);
  EXPECT_EQ(InputRecordPosition, 2);
  EXPECT_EQ(PlayFrame(), 0);
}

// All four directions with buttons 1 to 4 add up to 255, the same value as the end mark. The mark
// wins whatever the count says, so such an entry is not played.
TEST_F(InputRecordTest, ARealMaskOf255EndsTheReplay) {
  ClearInputRecord();
  InputRecordBuffer[0] = {255, 5};
  EXPECT_EQ(PlayFrame(), 0);
  EXPECT_EQ(InputRecordPosition, kInputRecordEnd);
  EXPECT_EQ(ReplayDirections[kReplayUp], 0);
}

// The last usable entry is the one before kInputRecordEnd. It can still count further frames of
// its own mask, but a change of mask moves the position to the end and the recording returns 0
// from then on.
TEST_F(InputRecordTest, AFullRecordingTakesNoMoreFrames) {
  ClearInputRecord();
  InputRecordPosition = kInputRecordEnd - 1;
  InputRecordBuffer[kInputRecordEnd - 1] = {0, 1};
  EXPECT_EQ(RecordFrame(false), 1);
  ExpectEntry(kInputRecordEnd - 1, 0, 2);
  EXPECT_EQ(RecordFrame(true), 0);
  EXPECT_EQ(InputRecordPosition, kInputRecordEnd);
  // Neither a changed nor an unchanged mask counts on.
  InputRecordBuffer[kInputRecordEnd] = {1, 0};
  EXPECT_EQ(RecordFrame(true), 0);
  EXPECT_EQ(RecordFrame(false), 0);
  ExpectEntry(kInputRecordEnd, 1, 0);
  EXPECT_EQ(InputRecordPosition, kInputRecordEnd);

  // A full buffer saves all 65,536 entries.
  Run(kOpSaveInputRecord, kSelf, 1);
  EXPECT_EQ(RetVal(), 1);
  EXPECT_EQ(temp_.Read("record1.dat").size(), 8u + 8u * kInputRecordEntries);
}

// The entry being opened must have its old count dropped: the result is 1, not 41.
TEST_F(InputRecordTest, RecordingOverOldEntriesCountsFromZero) {
  InputRecordBuffer[1] = {3, 40};  // left over from a loaded recording
  RecordFrame(true);
  ExpectEntry(1, 1, 1);
}

TEST_F(InputRecordTest, LoadReadsTheFileAndAppliesItsSeed) {
  temp_.Write("record3.dat", RecordFile(99, 2, {{1, 2}, {16, 1}}));
  InputRecordPosition = 12;
  EventRecord& self = Self();
  self.i[0] = 3;
  // A nonzero a2 names a variable that supplies the file number, here 3, in place of a1.
  Run(kOpLoadInputRecord, kSelf, 0, kVarFirstI);  // the number from i0
  EXPECT_EQ(RetVal(), 1);
  EXPECT_EQ(InputRecordPosition, 0);
  ExpectEntry(0, 1, 2);
  ExpectEntry(1, 16, 1);
  // Entries behind the loaded ones are reset to the end mark, so nothing of an earlier recording
  // can play on after a shorter one.
  ExpectEntry(2, 255, 0);
  ExpectEntry(kInputRecordEnd - 1, 255, 0);
  EXPECT_EQ(RandomSeed, 99);
  // Takes the first number of seed 99 directly. The draw moves the generator on, so the match
  // below holds only if the second load seeds it again. That load also rewinds the position for
  // the playback.
  SeedRandom(99);
  int32_t expected = DrawRandom();
  Run(kOpLoadInputRecord, kSelf, 3);
  EXPECT_EQ(DrawRandom(), expected);

  // It plays back: up twice, then button 1, then the end.
  EXPECT_EQ(PlayFrame(), 1);
  EXPECT_EQ(PlayFrame(), 1);
  EXPECT_EQ(ReplayDirections[kReplayUp], 1);
  EXPECT_EQ(PlayFrame(), 1);
  EXPECT_EQ(ReplayButtons[0], 1);
  EXPECT_EQ(KeyHoldCounters[kHoldButton1], 1);
  EXPECT_EQ(KeyHoldCounters[kHoldUp], 0);
  EXPECT_EQ(PlayFrame(), 0);
}

// Only a header shorter than 8 bytes fails, and it leaves buffer and position as they were (42 and
// 9). With a whole header the load succeeds and takes the complete entries that exist, up to the
// count; a trailing partial entry is dropped, and the rest of the buffer becomes 255.
TEST_F(InputRecordTest, LoadOfBadFiles) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t retVal;
    int32_t firstMask, secondMask;  // entries 0 and 1 after the load
  } cases[] = {
      {"negative count reads nothing", RecordFile(5, -1, {{1, 2}}), 1, 255, 255},
      {"count beyond the file", RecordFile(5, 1000, {{1, 2}, {2, 3}}), 1, 1, 2},
      {"half an entry", [] { auto b = RecordFile(5, 2, {{1, 2}}); b.push_back(7); return b; }(), 1, 1, 255},
      {"header cut short", {1, 0, 0, 0, 2, 0}, 0, 42, 42},
  };
  for (const Case& c : cases) {
    InputRecordBuffer[0] = {42, 1};
    InputRecordBuffer[1] = {42, 1};
    InputRecordPosition = 9;
    temp_.Write("record4.dat", c.bytes);
    Run(kOpLoadInputRecord, kSelf, 4);
    EXPECT_EQ(RetVal(), c.retVal) << c.what;
    EXPECT_EQ(InputRecordBuffer[0].mask, c.firstMask) << c.what;
    EXPECT_EQ(InputRecordPosition, c.retVal ? 0 : 9) << c.what;
    EXPECT_EQ(InputRecordBuffer[1].mask, c.secondMask) << c.what;
  }
}

TEST_F(InputRecordTest, LoadOfAMissingFileChangesNothing) {
  InputRecordBuffer[0] = {6, 6};
  InputRecordPosition = 4;
  RandomSeed = 17;
  Run(kOpLoadInputRecord, kSelf, 55);
  EXPECT_EQ(RetVal(), 0);
  ExpectEntry(0, 6, 6);
  EXPECT_EQ(InputRecordPosition, 4);
  EXPECT_EQ(RandomSeed, 17);
}

TEST_F(InputRecordTest, SaveToAnUnwritablePlaceFails) {
  // A directory under the target's name keeps the save from putting a file there.
  std::filesystem::create_directory(temp_ / "record8.dat");
  Run(kOpSaveInputRecord, kSelf, 8);
  EXPECT_EQ(RetVal(), 0);
}

// Stands in for the flush to disk and reports an I/O error the way a system call does, with -1 and
// errno.
int FailFlush(int, bool) {
  errno = EIO;
  return -1;
}

// A save that cannot be flushed must leave the previous file byte for byte and no temporary file
// beside it. The second save, with the hook removed, shows that the failure does not linger.
TEST_F(InputRecordTest, AFailedFlushToDiskKeepsTheOldRecord) {
  const std::vector<uint8_t> old = RecordFile(5, 1, {{3, 9}});
  temp_.Write("record6.dat", old);
  Run(kOpClearInputRecord, kSelf);
  RecordFrame(true);
  SetFileSyncHook(FailFlush);
  Run(kOpSaveInputRecord, kSelf, 6);
  SetFileSyncHook(nullptr);
  EXPECT_EQ(RetVal(), 0);
  EXPECT_EQ(temp_.Read("record6.dat"), old);
  EXPECT_FALSE(std::filesystem::exists(temp_ / "record6.dat.tmp"));
  Run(kOpSaveInputRecord, kSelf, 6);
  EXPECT_EQ(RetVal(), 1);
  EXPECT_NE(temp_.Read("record6.dat"), old);
}

// Entry 0 becomes an empty run of mask 0, ready to count idle frames, and the others become end
// marks. The entry at kInputRecordEnd lies outside the fill and keeps its content.
TEST_F(InputRecordTest, ClearEmptiesTheBuffer) {
  InputRecordBuffer[0] = {3, 3};
  InputRecordBuffer[kInputRecordEnd - 1] = {3, 3};
  InputRecordBuffer[kInputRecordEnd] = {3, 3};
  InputRecordPosition = 77;
  Run(kOpClearInputRecord, kSelf);
  EXPECT_EQ(InputRecordPosition, 0);
  ExpectEntry(0, 0, 0);
  ExpectEntry(1, 255, 0);
  ExpectEntry(kInputRecordEnd - 1, 255, 0);
  ExpectEntry(kInputRecordEnd, 3, 3);
}

TEST_F(InputRecordTest, EndlessLoopsOfFileAndBufferCommandsEndByTheirWork) {
  // b0 += 1; the command; back to line 0. Each round charges its three lines
  // and at least the command's file operations or buffer fill, so the run
  // ends at its bound after a few thousand rounds at most, not millions.
  constexpr int32_t kScript = 10;
  E(kSelf).kind = kKindSprite;
  E(kSelf).cNowSt = kStateRunning;
  E(kScript).kind = kKindScript;
  const int64_t roundLines = 3 * kWorkPerLine;
  struct Case {
    int32_t op, a1;
    int64_t minWork;  // the least a round's command charges
  } cases[] = {
      {kOpSaveInputRecord, 0, kFileOperationsPerWrite * kWorkPerFileOperation},
      {kOpLoadInputRecord, 0, kWorkPerFileOperation + kRecordBufferWork},
      {kOpLoadInputRecord, 9, kWorkPerFileOperation},  // a missing file: a search of the folder
      {kOpClearInputRecord, 0, kRecordBufferWork},
  };
  ScriptEvent& script = AsScript(E(kScript));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.op << " " << c.a1);
    BeginScriptFrame();
    script.lines[0] = {kOpAddVariable, kVarFirstB, 0, 100, 0};
    script.lines[1] = {c.op, c.a1, 0, 0, 0};
    script.lines[2] = {kOpGoto, 0, 0, 0, 0};
    E(kSelf).b[0] = 0;
    RunScriptLines(kSelf, kScript);
    EXPECT_GE(E(kSelf).b[0], 1);
    // Dividing the run's bound by the least cost of a round gives the most rounds that fit. The
    // extra 1 allows for a last round that raises b0 before the bound stops it.
    EXPECT_LE(E(kSelf).b[0], kMaxScriptWorkPerRun / (roundLines + c.minWork) + 1);
    EXPECT_LE(ScriptWorkLeft, kScriptWorkPerFrame - kMaxScriptWorkPerRun) << "the run used its whole bound";
  }
  EXPECT_TRUE(std::filesystem::exists(temp_ / "record0.dat"));

  // Runs of saves use the frame's budget up within a few runs; every further
  // run of the frame then ends at once.
  BeginScriptFrame();
  script.lines[1] = {kOpSaveInputRecord, 0, 0, 0, 0};
  int32_t runs = 0;
  // The limit of 10 only keeps the test finite if the budget should never run out.
  for (; runs < 10 && !ScriptWorkUsedUp(); ++runs) RunScriptLines(kSelf, kScript);
  EXPECT_EQ(runs, kScriptWorkPerFrame / kMaxScriptWorkPerRun);
  // With the budget gone not even the first line may run, so b0 stays 0.
  E(kSelf).b[0] = 0;
  RunScriptLines(kSelf, kScript);
  EXPECT_EQ(E(kSelf).b[0], 0);
}

TEST_F(InputRecordTest, SavesAndLoadsOfAWholeFrameLeaveWorkForTheRestOfIt) {
  // A replay script saving the recording and loading it back, run by 50
  // events in one frame: every line runs, with most of the budget left.
  constexpr int32_t kScript = 10;
  E(kSelf).kind = kKindSprite;
  E(kSelf).cNowSt = kStateRunning;
  E(kScript).kind = kKindScript;
  BeginScriptFrame();
  ScriptEvent& script = AsScript(E(kScript));
  script.lines[0] = {kOpAddVariable, kVarFirstB, 0, 100, 0};
  script.lines[1] = {kOpSaveInputRecord, 1, 0, 0, 0};
  script.lines[2] = {kOpLoadInputRecord, 1, 0, 0, 0};
  script.lines[3] = {kOpAddVariable, kVarFirstB, 0, 100, 0};
  E(kSelf).b[0] = 0;
  // Each run adds to b0 once before and once after the file commands, so 50 x 2 = 100 shows that
  // no run was cut short.
  for (int32_t run = 0; run < 50; ++run) RunScriptLines(kSelf, kScript);
  EXPECT_EQ(E(kSelf).b[0], 100);
  EXPECT_EQ(E(kSelf).cRetVal, 1) << "the last load found the file";
  EXPECT_GT(ScriptWorkLeft, kScriptWorkPerFrame / 2);
}

TEST_F(InputRecordTest, SetRandomSeedSeedsTheSharedGenerator) {
  Run(kOpSetRandomSeed, kSelf, 1);
  EXPECT_EQ(RandomSeed, 1);
  // The first draw after seed 1, used below to recognise a generator that has just been seeded
  // with 1.
  EXPECT_EQ(DrawRandom(), 41);

  Self().l[2] = 1;
  Run(kOpSetRandomSeed, kSelf, 500, kVarFirstL + 2);  // var a2 wins over a1
  EXPECT_EQ(RandomSeed, 1);
  EXPECT_EQ(DrawRandom(), 41);

  // Re-applied by a scene change.
  DrawRandom();
  ApplyRandomSeed();
  EXPECT_EQ(DrawRandom(), 41);

  // 0 or negative: the clock's time.
  int32_t before = static_cast<int32_t>(std::time(nullptr));
  Run(kOpSetRandomSeed, kSelf, -4);
  EXPECT_GE(RandomSeed, before);
  EXPECT_LE(RandomSeed, before + 5);
  EXPECT_EQ(RandomState(), static_cast<uint32_t>(RandomSeed));
}

// The mask compared against is shared by all callers, not kept per event: whichever test runs
// first takes the change and later ones see none until the input changes again.
TEST_F(InputRecordTest, InputChangeTestSharesItsPreviousMask) {
  EXPECT_EQ((Run(kOpIfInputChanged, kSelf), RetVal()), 0);  // nothing held, nothing changed
  KeyFlags.z = 1;
  Run(kOpIfInputChanged, kSelf);
  EXPECT_EQ(RetVal(), 1);
  Run(kOpIfInputChanged, kSelf);
  EXPECT_EQ(RetVal(), 0);
  // The message window's test in the same frame sees no change either.
  IfInputChanged(kSelf + 1, 0, 0, 0, 0);
  EXPECT_EQ(E(kSelf + 1).cRetVal, 0);
  // Replayed input counts.
  ReplayDirections[kReplayLeft] = 1;
  IfInputChanged(kSelf + 1, 0, 0, 0, 0);
  EXPECT_EQ(E(kSelf + 1).cRetVal, 1);
  Run(kOpIfInputChanged, kSelf);
  EXPECT_EQ(RetVal(), 0);
  // A scene unload forgets the mask.
  ResetInputChangeMask();
  Run(kOpIfInputChanged, kSelf);
  EXPECT_EQ(RetVal(), 1);
  // Letting go of everything is a change too, not only pressing.
  KeyFlags = KeyFlagSet{};
  ClearOneShotInputs();
  Run(kOpIfInputChanged, kSelf);
  EXPECT_EQ(RetVal(), 1);
}

TEST_F(InputRecordTest, AnyInputTestsTheCombinedMask) {
  struct Case {
    const char* what;
    void (*apply)();
    int32_t retVal;
  } cases[] = {
      {"nothing", [] {}, 0},
      {"space is not in the mask", [] { KeyFlags.space = 1; }, 0},
      {"joystick 2 is not in the mask", [] { JoystickTable[2].axes[0] = 1; }, 0},
      {"down arrow", [] { KeyFlags.down = 1; }, 1},
      {"replay button 12", [] { ReplayButtons[11] = 1; }, 1},
      {"joystick 1 button 9", [] { JoystickTable[1].logicalButtons[8] = 1; }, 1},
  };
  for (const Case& c : cases) {
    // Each case starts without input. Stick 2's axis is cleared by hand because an earlier case
    // sets it.
    ClearFrameInput();
    SetJoystickDefaults();
    JoystickTable[2].axes[0] = 0;
    c.apply();
    // A value the command does not return, so that an expected 0 must have been written by it.
    Self().cRetVal = 7;
    Run(kOpIfAnyInput, kSelf);
    EXPECT_EQ(RetVal(), c.retVal) << c.what;
  }
}

}  // namespace
