// Save files and the temporary save that carries a game across a restart.
#pragma once
#include <cstdint>

inline constexpr char kTempSaveName[] = "kvetemp.bin";

// 1 once the temporary save has been written; no further event pass runs.
extern int32_t TempSaveWritten;

// Writes the running scene to `fileName`, or to the save slot SaveSlot when
// null; 1 when every part was written, else 0.
int32_t SaveGame(const char* fileName);
// Reads a save into the scene just loaded; 1 when read to its end, else 0.
int32_t LoadGame(const char* fileName);
// Writes "kvetemp.bin" unless a scene loads, it was written, or the shut-down
// began; sets TempSaveWritten on success.
void WriteTempSave();
