// Fixture of the command-family tests: the engine at its start with a zeroed
// event table and the angle tables built.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "events/angles.h"
#include "events/event_table.h"
#include "script/commands/command_families.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "shell/engine_state.h"

class CommandFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kEvents = 64;

  void SetUp() override {
    ResetEngineState();
    BuildAllAngleTables();
    AllocateEventTable(kEvents);
  }
  void TearDown() override { ResetEngineState(); }

  static void Run(int32_t slot, int32_t e, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    CommandTable[slot](e, a1, a2, a3, a4);
  }
  static EventRecord& E(int32_t i) { return EventTable[static_cast<size_t>(i)]; }
  static bool SameBytes(const EventRecord& a, const EventRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

// For tests that read or write script variables.
using CommandVariableFixture = CommandFixture;
