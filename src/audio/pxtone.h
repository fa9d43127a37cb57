// The pxtone tune library, bound at run time: "libpxtone.so" from the game
// folder, else from the system's library path. It holds one current tune.
#pragma once
#include <cstdint>
#include <string>

// The twelve entry points, C calling convention.
struct PxtoneApi {
  int32_t (*pxtone_Ready)(void* window, int32_t channels, int32_t samplesPerSecond, int32_t bitsPerSample,
                          float bufferSeconds, int32_t useOutput, void* callback);
  int32_t (*pxtone_Reset)(void* window, int32_t channels, int32_t samplesPerSecond, int32_t bitsPerSample,
                          float bufferSeconds, int32_t useOutput, void* callback);
  int32_t (*pxtone_Release)();
  int32_t (*pxtone_Tune_Load)(void* module, const char* type, const char* fileName);
  int32_t (*pxtone_Tune_Release)();
  int32_t (*pxtone_Tune_Start)(int32_t position, int32_t fadeIn);
  int32_t (*pxtone_Tune_Fadeout)(int32_t milliseconds);
  void (*pxtone_Tune_SetVolume)(double volume);
  int32_t (*pxtone_Tune_Stop)();
  int32_t (*pxtone_Tune_IsStreaming)();
  void (*pxtone_Tune_SetLoop)(int32_t loop);
  const char* (*pxtone_GetLastError)();
};

inline constexpr char kPxtoneLibraryName[] = "libpxtone.so";
inline constexpr char kPxtoneBindMessage[] = "pxtone.dllを正常に読み込めませんでした。";
inline constexpr char kPxtoneReadyMessage[] = "KVE: pxtoneの初期化に失敗しました。: pxtone: %s";

// Tunes are on while every entry point is bound; calls are made only then.
extern PxtoneApi Pxtone;
extern bool PxtoneBound;

// Loads the library from `folder` (with a trailing '/'), else by its bare name
// from the library path. Missing library: tunes off, no message. An entry
// point missing: one warning, tunes off, the library stays loaded.
void BindPxtoneLibrary(const std::string& folder);
// Loads the library from exactly `path` (tests).
void BindPxtoneLibraryAt(const std::string& path);
// The library handle, or nullptr.
void* PxtoneLibrary();

// Engine initialisation: readies the library for 2 channels, 22050 Hz, 16 bits
// and a 0.1 s buffer; a failure shows the library's error text. Tunes stay on.
void ReadyPxtone(void* window);
// The Ready failure text for the library's error text (null is safe), cut to 511 bytes.
std::string PxtoneReadyFailureText(const char* libraryError);

// Scene unload: stops and releases the current tune.
void StopPxtoneTune();
// Shut-down: stops and releases the tune, releases the library and unloads it.
void ReleasePxtone();
