// Placeholder until save files are built: nothing is written or read.
#include "gamedata/save_file.h"

int32_t TempSaveWritten = 0;

int32_t SaveGame(const char* fileName) { return 0; }
int32_t LoadGame(const char* fileName) { return 0; }
void WriteTempSave() {}
