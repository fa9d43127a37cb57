// Save files read and patched in place, one global or one record at a time,
// for the save commands of scripts. Everything behind the trailer (the "SP",
// "SN" and "SJ" sections) is kept byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class SaveImageRead : int32_t {
  kMissing,  // the file cannot be opened
  kEmpty,    // the file holds no byte
  kBroken,   // shorter than the scene number and globals, or a scene save
             // without the whole header, records and trailer it declares
  kRead,
};

// A save file in memory: the scene number (above 0: a scene save; otherwise a
// globals file, which holds only the number and the globals) and, for a scene
// save, its stored record count.
struct SaveImage {
  std::vector<uint8_t> bytes;
  int32_t scene = 0;
  int32_t recordCount = 0;
  // Bytes read from the file, whatever the result (the work of reading it).
  int64_t bytesRead = 0;
};

// Reads the file of save slot `slot` (named as SaveGame names it).
SaveImageRead ReadSaveImage(int32_t slot, SaveImage& image);
// Stored global g (0..99) of an image that was read.
int32_t SaveImageGlobal(const SaveImage& image, int32_t g);
void SetSaveImageGlobal(SaveImage& image, int32_t g, int32_t value);
// The 1032 bytes of stored record r; null unless 0 <= r < recordCount.
uint8_t* SaveImageRecord(SaveImage& image, int32_t r);
// Turns the image into a globals file of scene number `scene`: its stored
// globals stay, missing ones are 0, anything behind them goes.
void MakeGlobalsImage(SaveImage& image, int32_t scene);
// Replaces the file of save slot `slot` with the image, through a temporary
// file and a rename as SaveGame does; false when it cannot be written.
bool WriteSaveImage(int32_t slot, const SaveImage& image);
