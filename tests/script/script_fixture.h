// A small scene for script tests: event 2 is the running sprite, events 4 to 6
// are empty scripts, the rest are zeroed records of no kind.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "common/random.h"
#include "events/angles.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "script/vm/command_args.h"
#include "script/commands/command_families.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/script_runner.h"
#include "system/script_work.h"
#include "script/vm/variable_table.h"
#include "shell/engine_state.h"

// Slots used by the tests.
enum : int32_t {
  kSlotRetVal = 1,
  kSlotNowSt = 8,
  kSlotXnpos = 13,
  kSlotB0 = 100,
  kSlotB1 = 101,
  kSlotB2 = 102,
  kSlotF0 = 400,
  kSlotF1 = 401,
  kSlotF2 = 402,
  kSlotF3 = 403,
};

class ScriptTest : public ::testing::Test {
 protected:
  static constexpr int32_t kSelf = 2;
  static constexpr int32_t kScriptA = 4;
  static constexpr int32_t kScriptB = 5;
  static constexpr int32_t kScriptC = 6;
  static constexpr int32_t kEvents = 10;

  static void SetUpTestSuite() { BuildAllAngleTables(); }

  void SetUp() override {
    ResetEngineState();
    AllocateEventTable(kEvents);
    CurrentEventIndex = kSelf;
    MakeScriptedSprite(kSelf, 1);
    for (int32_t s : {kScriptA, kScriptB, kScriptC}) {
      Ev(s).kind = kKindScript;
      Ev(s).cNowSt = kStateRunning;
    }
  }
  void TearDown() override { ResetEngineState(); }

  // Event i as a running sprite of move type `moveType` with script A, started.
  static void MakeScriptedSprite(int32_t i, int32_t moveType) {
    EventRecord& r = Ev(i);
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.moveType = moveType;
    r.scriptEvent = kScriptA;
    r.cScrCnt = 1;
  }

  // Fills script event s from line `first` on; the other lines stay as they are.
  static void Lines(int32_t s, int32_t first, std::initializer_list<ScriptCommand> lines) {
    ScriptEvent& script = AsScript(Ev(s));
    for (const ScriptCommand& c : lines) script.lines[first++] = c;
  }

  // Runs one command for the running event.
  static void Run(int32_t opcode, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    RunCommand(opcode, kSelf, a1, a2, a3, a4);
  }
  // Runs one command as if on line 5 and returns the line the runner would run next.
  static int64_t NextLineAfter(int32_t opcode, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    Ev(kSelf).scriptLine = 5;
    Run(opcode, a1, a2, a3, a4);
    return int64_t{Ev(kSelf).scriptLine} + 1;
  }

  static float Get(int32_t slot, int32_t e = kSelf) { return Var(e, slot); }
  static void Set(int32_t slot, float v, int32_t e = kSelf) { SetVar(e, slot, v); }
  static int32_t& B(int32_t k) { return Ev(kSelf).b[k]; }
};

// b[k] += 1 as a script line.
inline ScriptCommand CountInB(int32_t k) { return ScriptCommand{kOpAddVariable, kSlotB0 + k, 0, 100, 0}; }
