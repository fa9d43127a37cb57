// The pxtone tune library, bound at run time: "libpxtone.so" from the game
// folder, else from the system's library path. It holds one current tune.
#pragma once
#include <cstdint>
#include <string>

#include "audio/audio_state.h"

// The twelve entry points (PxtoneApi): audio/audio_state.h.

inline constexpr char kPxtoneLibraryName[] = "libpxtone.so";
inline constexpr char kPxtoneBindMessage[] = "pxtone.dllを正常に読み込めませんでした。";
inline constexpr char kPxtoneReadyMessage[] = "KVE: pxtoneの初期化に失敗しました。: pxtone: %s";

// Pxtone and PxtoneBound, the bound entry points: audio/audio_state.h.

// Loads the library from `folder` (with a trailing '/'), else by its bare name
// from the library path. Missing library: tunes off, no message. An entry
// point missing: one warning, tunes off, the library stays loaded.
void BindPxtoneLibrary(const std::string& folder);
// Loads the library from exactly `path` (tests).
void BindPxtoneLibraryAt(const std::string& path);
// The library handle, or nullptr.
void* PxtoneLibrary();
// Unbinds and unloads the library without calling it (the room's reset).
void UnloadPxtoneLibrary();

// Engine initialisation: readies the library for 2 channels, 22050 Hz, 16 bits
// and a 0.1 s buffer; a failure shows the library's error text. Tunes stay on.
void ReadyPxtone(void* window);
// The Ready failure text for the library's error text (null is safe), cut to 511 bytes.
std::string PxtoneReadyFailureText(const char* libraryError);

// Scene unload: stops and releases the current tune.
void StopPxtoneTune();
// Shut-down: stops and releases the tune, releases the library and unloads it.
void ReleasePxtone();
