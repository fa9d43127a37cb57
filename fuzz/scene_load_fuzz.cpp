// A scene loaded as the player loads it: one map file named by up to 63 map
// records, then an event data file whose emitters get their rings. The first
// byte is the map count, the next four the map file's length; the rest after
// the map is the event file.
#include <algorithm>

#include "fuzz_support.h"
#include "gamedata/gamedata_state.h"
#include "scene/scene_loader.h"
#include "support/game_data_writer.h"
#include "system/system_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  const int32_t maps = in.U8() & 63;
  const size_t mapSize = std::min<size_t>(in.U32(), in.size);
  if (!FuzzWriteFile("f.map", in.data, mapSize)) return 0;
  in.data += mapSize;
  in.size -= mapSize;
  if (!FuzzWriteFile("f.evt", in.data, in.size)) return 0;

  FuzzBegin();
  SceneFileWriter scene;
  for (int32_t i = 0; i < maps; ++i) scene.Map(1, "f.map");
  scene.EventFile(1, "f.evt");
  SceneTable = scene.records;
  SceneNumber = 1;
  for (int32_t step = 0; step < 100 && LoadSceneStep() == 0; ++step) {
  }
  UnloadGameData();
  FuzzEnd();
  return 0;
}
