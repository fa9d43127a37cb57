// A save file (also the form of the temporary save) read into the scene it
// belongs to, as LoadGame does once the scene is loaded.
#include "fuzz_support.h"
#include "scene/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  FuzzLoadSaveScene();
  ParseSaveFile(data, size);
  FuzzEnd();
  return 0;
}
