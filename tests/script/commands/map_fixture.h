// Fixture of the map command tests: event 20 is a tile-map layer naming map
// 0, the running event 10 a sprite with a 16 x 16 hit box; maps are written
// with the game-data writer and parsed as the scene loader does.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/scene_resources.h"
#include "script/vm/command_args.h"
#include "script/commands/command_fixture.h"
#include "support/game_data_writer.h"

class MapCommandFixture : public CommandFixture {
 protected:
  static constexpr int32_t kSelf = 10;
  static constexpr int32_t kMapEvent = 20;
  // Float user variables f0..f3.
  static constexpr int32_t kF0 = 400, kF1 = 401, kF2 = 402, kF3 = 403;

  void SetUp() override {
    CommandFixture::SetUp();
    E(kMapEvent).kind = kKindMapLayer;
    E(kMapEvent).cNowSt = kStateRunning;
    EventRecord& r = E(kSelf);
    r.kind = kKindSprite;
    r.cNowSt = kStateRunning;
    r.cHitX2 = r.cHitY2 = 15;
    r.celWidth = r.celHeight = 16;
    r.cCentX = r.cCentY = 8;
  }
  void TearDown() override {
    MapTable.clear();
    CommandFixture::TearDown();
  }

  // Adds the map to the scene's map table; returns its number.
  static int32_t AddMap(const MapFileWriter& w) {
    std::vector<uint8_t> bytes = w.Bytes();
    MapTable.push_back(ParseMapFile(bytes.data(), bytes.size()));
    return MapCount() - 1;
  }
  static EventRecord& Self() { return E(kSelf); }
  static float Get(int32_t slot, int32_t e = kSelf) { return Var(e, slot); }
  static void Set(int32_t slot, float v, int32_t e = kSelf) { SetVar(e, slot, v); }
  static void RunSelf(int32_t slot, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    Run(slot, kSelf, a1, a2, a3, a4);
  }
};
