/*
 * Brackets each fuzz input with a known engine state and a heap limit, and supplies a headless
 * screen, a private folder and a ready scene. The allocator hooks, installed once at start-up,
 * keep a live byte count and its peak for the whole process. FuzzBegin takes the baseline and
 * resets the engine; FuzzEnd compares the peak with that baseline, then closes the screen and
 * resets again. A target opens its screen or loads its scene between the two, since the reset
 * would come after it otherwise.
 */
#include "fuzz_support.h"

#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <atomic>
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

// The heap the process holds, and the most it held since FuzzBegin: an input
// that makes the readers hold more than HeapLimit at once is a fault of that
// input. (libFuzzer's own resident-set limit is checked once a second and
// may blame a later input, as freed memory stays resident.)
std::atomic<int64_t> HeapLive{0};
std::atomic<int64_t> HeapPeak{0};
// Live bytes at the start of the input; the limit applies to growth above this, not to the process
// total.
int64_t HeapAtBegin = 0;
int64_t HeapLimit = int64_t{512} << 20;

void OnMalloc(const volatile void*, size_t size) {
  // fetch_add returns the count before the addition, so the size is added again to include this
  // block.
  const int64_t live = HeapLive.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) +
                       static_cast<int64_t>(size);
  int64_t peak = HeapPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads `peak`, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (live > peak && !HeapPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}

void OnFree(const volatile void* p) {
  // The hook runs before the block is released, so its size can still be asked for.
  if (p && __sanitizer_get_ownership(const_cast<const void*>(p)))
    HeapLive.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p))),
                       std::memory_order_relaxed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Megabytes to bytes: 64 becomes 67108864. A value of 0, or text without a leading number, turns
  // the check off in FuzzMemoryEnd.
  if (const char* mb = std::getenv("KORVEL_FUZZ_MEMORY_MB")) HeapLimit = std::atoll(mb) << 20;
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  return 0;
}

void FuzzMemoryBegin() {
  HeapAtBegin = HeapLive.load();
  HeapPeak.store(HeapAtBegin);
}

void FuzzMemoryEnd() {
  const int64_t held = HeapPeak.load() - HeapAtBegin;
  if (HeapLimit > 0 && held > HeapLimit) {
    std::fprintf(stderr, "fuzz: the input made the readers hold %lld MB at once (limit %lld MB)\n",
                 static_cast<long long>(held >> 20), static_cast<long long>(HeapLimit >> 20));
    std::abort();
  }
}

void FuzzBegin() {
  FuzzMemoryBegin();
  ResetEngineState();
  Boxes.shown.clear();
  SetMessageBoxCapture(&Boxes);
  SetFailureSink(IgnoreReport);
}

void FuzzEnd() {
  // Checked before the teardown, so allocations made by closing and resetting don't count against
  // the input.
  FuzzMemoryEnd();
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
  // fclose flushes buffered bytes, so a write can still fail here; the file is closed even after a
  // short fwrite.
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
  // Comes after the parse, which puts the emitter event in the table.
  AllocEmitterBuffers();
}
