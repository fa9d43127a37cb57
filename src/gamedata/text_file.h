// The scene's texts: one text file split at every pair of percent signs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/gamedata_state.h"

// TextTable, the scene's texts: gamedata/gamedata_state.h.

// Reads the text file `name` (a name from game data) into TextTable, replacing
// the texts there. A file that cannot be read shows the text-file message,
// raises QuitRequest and leaves no texts.
void LoadTextFile(std::string_view name);
// TextTable := the texts of the `size` bytes of a text file at `data`.
void ParseTextFile(const uint8_t* data, size_t size);
void FreeTexts();
inline int32_t TextCount() { return static_cast<int32_t>(TextTable.size()); }
// Text number n, or nullptr when there is none.
const std::string* FindText(int32_t n);

// The texts of a file's bytes: a first byte 0xFF marks the rest as inverted
// bitwise; the text is cut at every "%%" (taken left to right, so "%%%" holds
// one separator) and the part after the last separator is dropped.
std::vector<std::string> SplitTexts(const uint8_t* data, size_t size);
inline std::vector<std::string> SplitTexts(const std::vector<uint8_t>& file) {
  return SplitTexts(file.data(), file.size());
}
