// The scene file, then the look-ups the scene loader makes in it.
#include "fuzz_support.h"
#include "gamedata/scene_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  if (ParseSceneFile(data, size)) {
    for (int32_t scene = 0; scene < 3; ++scene)
      for (int32_t kind = 0; kind < 16; ++kind) {
        const int32_t count = CountSceneRecords(scene, kind);
        SceneRecordValue(FindSceneResource(scene, kind, count > 0 ? count - 1 : 0));
      }
    SceneRecordValue(-1);
    SceneRecordValue(SceneLastIndex + 1);
  }
  FuzzEnd();
  return 0;
}
