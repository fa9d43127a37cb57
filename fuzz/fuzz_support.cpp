#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "draw/screen.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/map_file.h"
#include "particles/emitter_buffers.h"
#include "platform/display.h"
#include "platform/failure_sink.h"
#include "platform/message_box.h"
#include "scene/event_file.h"
#include "shell/engine_state.h"
#include "support/fake_display.h"
#include "support/game_data_writer.h"
#include "system/system_state.h"

namespace {

MessageBoxCapture Boxes;

int32_t IgnoreReport(const char*, const char*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return 0;
}

void FuzzBegin() {
  ResetEngineState();
  Boxes.shown.clear();
  SetMessageBoxCapture(&Boxes);
  SetFailureSink(IgnoreReport);
}

void FuzzEnd() {
  FuzzCloseScreen();
  ResetEngineState();
  Boxes.shown.clear();
}

bool FuzzOpenScreen(int32_t bits, int32_t width, int32_t height) {
  SetDesktopBitsOverride(bits);
  FullScreen = 0;
  RefreshMode = 0;
  if (!FakeDisplay::OpenWindow(width, height)) return false;
  return voDraw::Screen(width, height, 1) == 1;
}

void FuzzCloseScreen() { FakeDisplay::Close(); }

const std::string& FuzzFolder() {
  // Never freed: the exit handler that removes the folder runs after the
  // statics are destroyed.
  static const std::string* const folder = [] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvel-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzFolder(), ignored);
    });
    return new std::string(dir.string() + "/");
  }();
  return *folder;
}

bool FuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen((FuzzFolder() + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void FuzzLoadSaveScene() {
  static const std::vector<uint8_t> scene = [] {
    EventFileWriter events;
    events.Add(NewEvent(kKindSprite));
    events.Add(NewEvent(kKindEmitter));
    events.Add(NewEvent(kKindParticleView));
    return events.Bytes();
  }();
  static const std::vector<uint8_t> map = [] {
    MapFileWriter writer(4, 3);
    writer.Cell(1, 1, 7);
    return writer.Bytes();
  }();
  if (!ParseEventFile(scene.data(), scene.size())) return;
  MapTable.push_back(ParseMapFile(map.data(), map.size()));
  AllocEmitterBuffers();
}
