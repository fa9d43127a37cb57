// The costs behind the script work constants (system/script_work.h), each
// printed as `ns/unit`: nanoseconds per unit of work charged (shown with the
// "s" of an inverted rate). Near 1 the constant is calibrated; far above it
// the charge is too low. And two whole frames: a runaway one, which should
// end near the quarter second of the bound, and a load screen reading the
// info of every save slot of its scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/music.h"
#include "bench_screen.h"
#include "draw/screen.h"
#include "events/angles.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "platform/audio_mixer.h"
#include "platform/files.h"
#include "platform/midi_synth.h"
#include "scene/save_file.h"
#include "scene/scene_loader.h"
#include "script/commands/input_record.h"
#include "script/vm/command_args.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/script_runner.h"
#include "script/vm/variable_table.h"
#include "shell/engine_state.h"
#include "support/current_dir.h"
#include "support/game_data_writer.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

// The work the counted units stand for, as ns per unit.
void ReportWork(benchmark::State& state, double unitsPerIteration) {
  state.counters["ns/unit"] = benchmark::Counter(unitsPerIteration * static_cast<double>(state.iterations()) * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A running sprite (event 0) of move type 3 with script 1.
void ScriptedSprite(int32_t events) {
  ResetEngineState();
  AllocateEventTable(events);
  EventRecord& r = Ev(0);
  r.kind = kKindSprite;
  r.cNowSt = kStateRunning;
  r.moveType = 3;
  r.scriptEvent = 1;
  r.cScrCnt = 1;
  Ev(1).kind = kKindScript;
}

// 50 lines of b0 += 1 through the runner.
void BM_WorkOfScriptLines(benchmark::State& state) {
  ScriptedSprite(2);
  ScriptEvent& script = AsScript(Ev(1));
  for (ScriptCommand& line : script.lines) line = {kOpAddVariable, kVarFirstB, 0, 100, 0};
  for (auto _ : state) {
    BeginScriptFrame();
    Ev(0).b[0] = 0;
    RunScriptLines(0, 1);
    benchmark::DoNotOptimize(Ev(0).b[0]);
  }
  ReportWork(state, kScriptLineCount * kWorkPerLine);
  ResetEngineState();
}

// Save files in a temporary game folder: a globals file (the open and close
// of a file), also as slot 0, and a scene save of `records` events (its
// bytes).
class SaveFolder {
 public:
  explicit SaveFolder(int32_t records) {
    ResetEngineState();
    AllocateEventTable(records);
    SceneNumber = 1;
    SaveGame("big.sav");
    FreeEventTable();
    std::vector<uint8_t> globals(4 + 400, 0);
    globals[0] = 0xFF, globals[1] = 0xFF, globals[2] = 0xFF, globals[3] = 0xFF;
    dir_.Write("small.sav", globals);
    dir_.Write("save0.dat", globals);
    bigBytes = static_cast<int64_t>(std::filesystem::file_size(dir_ / "big.sav"));
  }
  ~SaveFolder() { ResetEngineState(); }
  int64_t bigBytes = 0;

 private:
  TempDir dir_;
  ScopedCurrentDirectory cwd_{dir_.path()};
};

void BM_WorkOfFileOpenClose(benchmark::State& state) {
  SaveFolder folder(0);
  for (auto _ : state) benchmark::DoNotOptimize(ReadGameFile("small.sav").ok);
  ReportWork(state, kWorkPerFileOperation + 404.0 / kFileBytesPerWork);
}

void BM_WorkOfFileBytes(benchmark::State& state) {
  SaveFolder folder(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadGameFile("big.sav").ok);
  ReportWork(state, kWorkPerFileOperation + static_cast<double>(folder.bigBytes) / kFileBytesPerWork);
  state.counters["bytes"] = static_cast<double>(folder.bigBytes);
}

// The replacing write of a scene save (a temporary file and a rename).
void BM_WorkOfFileWrite(benchmark::State& state) {
  SaveFolder folder(0);
  const std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 7);
  const std::string path = GameFileNameForWriting("written.sav");
  for (auto _ : state) benchmark::DoNotOptimize(WriteFileReplacing(path, bytes));
  ReportWork(state, static_cast<double>(kFileOperationsPerWrite * kWorkPerFileOperation) +
                        static_cast<double>(bytes.size()) * kWrittenByteWeight / kFileBytesPerWork);
}

// Whole-screen fills through the command.
void BM_WorkOfFilledPixels(benchmark::State& state) {
  // The screen's own set-up is the engine's reset: none here.
  if (!BenchScreen::Prepare(state)) return;
  AllocateEventTable(1);
  for (auto _ : state) {
    RunCommand(kOpFillScreenColor, 0, 10, 20, 30, 0);
    benchmark::ClobberMemory();
  }
  ReportWork(state, static_cast<double>(ScreenWidth) * ScreenHeight / kPixelsPerWork);
  FreeEventTable();
}

// A count of the events of a table of 10,000.
void BM_WorkOfEventsVisited(benchmark::State& state) {
  constexpr int32_t kEvents = 10000;
  ScriptedSprite(kEvents);
  for (int32_t i = 2; i < kEvents; ++i) Ev(i) = NewEvent(i % 3 == 0 ? kKindSprite : 0);
  for (auto _ : state) {
    RunCommand(kOpCountEvents, 0, 0, kEvents - 1, 0, 0);
    benchmark::DoNotOptimize(Ev(0).cRetVal);
  }
  ReportWork(state, static_cast<double>(kEvents) * kWorkPerEventVisited);
  ResetEngineState();
}

// Every event of a table of 10,000 stopped sprites reset and started as a
// child (the sprites are stopped again, untimed).
void BM_WorkOfEventsTaken(benchmark::State& state) {
  constexpr int32_t kEvents = 10000;
  ScriptedSprite(kEvents);
  for (int32_t i = 2; i < kEvents; ++i) Ev(i) = NewEvent(kKindSprite, kStateStopped);
  for (auto _ : state) {
    RunCommand(kOpSpawnChildEvents, 0, 2, kEvents - 1, 0, 0);
    state.PauseTiming();
    for (int32_t i = 2; i < kEvents; ++i) Ev(i).cNowSt = kStateStopped;
    state.ResumeTiming();
  }
  RunCommand(kOpSpawnChildEvents, 0, 2, kEvents - 1, 0, 0);
  if (Ev(kEvents - 1).cNowSt != kStateRunning) state.SkipWithError("the sprites were not started");
  ReportWork(state, static_cast<double>(kEvents - 2) * (kWorkPerEventVisited + kWorkPerEventTaken));
  ResetEngineState();
}

// A box hit test of one sprite against a table of 10,000, a third of them
// running sprites spread over a plane ten screens wide.
void BM_WorkOfHitTestCandidates(benchmark::State& state) {
  constexpr int32_t kEvents = 10000;
  ScriptedSprite(kEvents);
  for (int32_t i = 2; i < kEvents; ++i) {
    Ev(i) = NewEvent(i % 3 == 0 ? kKindSprite : 0);
    Ev(i).cXnpos = static_cast<float>(i * 37 % 6400);
    Ev(i).cYnpos = static_cast<float>(i * 53 % 4800);
    Ev(i).cHitX2 = Ev(i).cHitY2 = 16;
  }
  Ev(0).cHitX2 = Ev(0).cHitY2 = 16;
  for (auto _ : state) {
    RunCommand(kOpHitTestBoxes, 0, 0, kEvents - 1, 0, 0);
    benchmark::DoNotOptimize(Ev(0).cRetVal);
  }
  ReportWork(state, static_cast<double>(kEvents) * kWorkPerEventVisited);
  ResetEngineState();
}

// A load screen: scene 1 names `kSlots` save files, each a save of a scene of
// 200 or 2,000 events (the argument); one sprite's script reads the info
// (scene number and global 0) of every slot in one frame, and one event pass
// runs it.
void BM_LoadScreenEverySlot(benchmark::State& state) {
  constexpr int32_t kSlots = 10;
  const int32_t savedEvents = static_cast<int32_t>(state.range(0));
  ResetEngineState();
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  SceneFileWriter scene;
  scene.EventFile(1, "menu.evt");
  for (int32_t s = 0; s < kSlots; ++s) scene.SaveName(1, "slot" + std::to_string(s) + ".sav");

  // The saves: a scene of 200 events.
  EventFileWriter saved;
  for (int32_t i = 0; i < savedEvents; ++i) saved.Add(NewEvent(kKindSprite));
  dir.Write("saved.evt", saved.Bytes());
  ScriptWriter reader;
  for (int32_t s = 0; s < kSlots; ++s) reader.Line(kOpReadSaveInfo, s, 0, kVarFirstB + s, kVarFirstG);
  EventFileWriter menu;
  EventRecord sprite = NewEvent(kKindSprite);
  sprite.moveType = 3;
  sprite.cScrCnt = 1;
  sprite.scriptEvent = 1;
  menu.Add(sprite);
  menu.Add(reader.Record());
  dir.Write("menu.evt", menu.Bytes());

  SceneTable = SceneFileWriter(scene).EventFile(2, "saved.evt").records;
  SceneNumber = 2;
  int32_t r = 0;
  for (int32_t i = 0; i < 100 && r == 0; ++i) r = LoadSceneStep();
  for (int32_t s = 0; s < kSlots; ++s) {
    GlobalInts[0] = s;
    SaveGame(("slot" + std::to_string(s) + ".sav").c_str());
  }
  SceneNumber = 1;
  r = 0;
  for (int32_t i = 0; i < 100 && r == 0; ++i) r = LoadSceneStep();
  if (r != 1 || SaveNameCount != kSlots) {
    state.SkipWithError("the load screen's scene did not load");
    return;
  }
  EventHeader.passCount = EventCount();
  for (auto _ : state) {
    UpdateEvents();
    benchmark::DoNotOptimize(Ev(0).b[kSlots - 1]);
  }
  if (Ev(0).b[kSlots - 1] != kSlots - 1) state.SkipWithError("the last slot's info was not read");
  state.counters["slots"] = kSlots;
  UnloadGameData();
  ResetEngineState();
}

// The input recording's buffer cleared by its command.
void BM_WorkOfRecordClear(benchmark::State& state) {
  ScriptedSprite(2);
  for (auto _ : state) {
    RunCommand(kOpClearInputRecord, 0, 0, 0, 0, 0);
    benchmark::ClobberMemory();
  }
  ReportWork(state, kRecordBufferWork);
  ResetEngineState();
}

// A MIDI song of one note started through the sequencer device (mode 0) or
// the performance (mode 1), and stopped (untimed), with the synthesizer's
// worker running as in the player.
void BM_WorkOfSongStart(benchmark::State& state) {
  ResetEngineState();
  if (MidiSoundFontPath().empty() || AudioMixerOpen(kAudioOutputNullSink, 44100) != kAudioOk) {
    state.SkipWithError("no soundfont or no mixer");
    return;
  }
  MidiSynthStartWorker();
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  dir.Write("music7.mid", MidiFileBytes(0, 500000, {{60, 480}}));
  voMusic::Music.midiMode = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    voMusic::PlayMidi("music7.mid", false);
    state.PauseTiming();
    voMusic::StopMidi();
    state.ResumeTiming();
  }
  ReportWork(state, static_cast<double>(kWorkPerFileOperation + kWorkPerSongStart));
  MidiSynthStopWorker();
  ResetEngineState();
}

// A runaway frame: five sprites whose script loops without end, on plain
// lines (0) or reading the info of a save (1). It should last about the
// quarter second of the bound.
void BM_RunawayFrame(benchmark::State& state) {
  SaveFolder folder(0);
  AllocateEventTable(6);
  EventHeader.passCount = 6;
  for (int32_t i = 1; i < 6; ++i) {
    EventRecord& r = Ev(i);
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.moveType = 3;
    r.scriptEvent = 0;
    r.cScrCnt = 1;
    r.dLayer = -1;
  }
  Ev(0).kind = kKindScript;
  ScriptEvent& script = AsScript(Ev(0));
  script.lines[0] = {kOpAddVariable, kVarFirstB, 0, 100, 0};
  if (state.range(0) == 1) script.lines[1] = {kOpReadSaveInfo, 0, 0, 0, 0};
  script.lines[2] = {kOpGoto, 0, 0, 0, 0};
  for (auto _ : state) {
    UpdateEvents();
    benchmark::DoNotOptimize(Ev(1).b[0]);
  }
  if (!ScriptWorkUsedUp()) state.SkipWithError("the frame did not meet its bound");
}

}  // namespace

// The fills first: the others reset the engine, the screen with it.
BENCHMARK(BM_WorkOfFilledPixels)->ArgName("bits")->Arg(16)->Arg(32);
BENCHMARK(BM_WorkOfScriptLines);
// Files in wall time: the disk's part is not the process's CPU time.
BENCHMARK(BM_WorkOfFileOpenClose)->UseRealTime();
BENCHMARK(BM_WorkOfFileBytes)->ArgName("records")->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_WorkOfFileWrite)->ArgName("bytes")->Arg(404)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_WorkOfEventsVisited);
BENCHMARK(BM_WorkOfEventsTaken);
BENCHMARK(BM_WorkOfHitTestCandidates);
BENCHMARK(BM_WorkOfRecordClear);
BENCHMARK(BM_WorkOfSongStart)->ArgName("mode")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_RunawayFrame)->ArgName("reads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// In milliseconds, to read against the 16.7 ms of a 60 Hz frame.
BENCHMARK(BM_LoadScreenEverySlot)->ArgName("events")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
