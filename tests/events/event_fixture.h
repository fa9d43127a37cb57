// A clean event runtime for each test: fresh tables, pass state and angle units.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "events/angles.h"
#include "events/draw_types.h"
#include "shell/engine_state.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "system/system_state.h"

class EventRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetEngineState(); }

  static void ResetAll() {
    ResetEngineState();
    BuildAllAngleTables();
  }

  // A table of n events; the pass covers all of them and the layer range none.
  static void MakeTable(int32_t n) {
    AllocateEventTable(n);
    EventHeader.passCount = n;
  }

  // A running screen-space sprite whose move type does nothing.
  static EventRecord& Sprite(int32_t e, int32_t moveType = 11) {
    EventRecord& r = Ev(e);
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.dLayer = -1;
    r.moveType = moveType;
    r.cScrCnt = 1;
    return r;
  }

  // Writes the last cel of each animation into event e's table fields (offset 20 on).
  static void SetAnimationTable(int32_t e, std::initializer_list<int32_t> lastCels) {
    uint8_t* p = RecordBytes(Ev(e)) + 20;
    for (int32_t v : lastCels) {
      std::memcpy(p, &v, sizeof v);
      p += 4;
    }
  }
};
