// What every fuzz target shares: the engine back at its start around each
// input, message boxes captured (never shown), a headless screen for the
// targets that draw, and a reader that splits one input into values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The engine at its start, the request flags cleared and no boxes kept.
void FuzzBegin();
// The same after the input, so that no state leaks into the next one. An
// input that made the process hold more heap at once since FuzzBegin than
// KORVEL_FUZZ_MEMORY_MB (default 512) aborts here, kept as a crash.
void FuzzEnd();
// The heap count alone, for the targets that need no engine state.
void FuzzMemoryBegin();
void FuzzMemoryEnd();
// A window and a game screen of the size in 16 or 32-bit colour; false
// when the fake display refuses.
bool FuzzOpenScreen(int32_t bits, int32_t width, int32_t height);
void FuzzCloseScreen();

// Takes fixed-size values from the front of an input; past the end it gives 0.
struct FuzzBytes {
  const uint8_t* data;
  size_t size;

  uint8_t U8() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(U8()) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // `n` bytes as a string (fewer when the input ends).
  std::string Str(size_t n) {
    if (n > size) n = size;
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
  std::vector<uint8_t> Rest() { return std::vector<uint8_t>(data, data + size); }
};

// A folder of this process's own, made the current directory on the first
// call, for the targets whose readers take files by name.
const std::string& FuzzFolder();
// Writes `size` bytes as the file `name` in FuzzFolder(); false on failure.
bool FuzzWriteFile(const char* name, const uint8_t* data, size_t size);

// The scene save files are read into: a sprite, an emitter and a particle
// view, with one 4 x 3 map, as LoadGame finds it after loading the scene.
void FuzzLoadSaveScene();
