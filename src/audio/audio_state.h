// The audio room's state: the pxtone library's bound entry points, and the
// sound slots, the music state and the media objects (declared in
// sound_objects.h, music.h and media_objects.h). Defined in audio_state.cpp;
// ResetAudioState stops and releases music, media and sounds, closes the
// mixer, unloads the library and unbinds it.
#pragma once
#include <cstdint>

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

// Tunes are on while every entry point is bound; calls are made only then.
extern PxtoneApi Pxtone;
extern bool PxtoneBound;

void ResetAudioState();
