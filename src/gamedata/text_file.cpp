#include "gamedata/text_file.h"

#include <new>

#include "platform/files.h"
#include "system/error_report.h"
#include "system/memory_reservation.h"
#include "system/requests.h"


namespace {

constexpr char kTextFileMessage[] = "テキストファイルが開けませんでした。\nアプリケーションを終了します。";

void FailTextFile() {
  ShowEngineWarning(kTextFileMessage);
  QuitRequest = 1;
}

// The byte k of the text of a file (inverted after a first byte 0xFF).
inline uint8_t TextByte(const uint8_t* data, bool inverted, size_t k) {
  return inverted ? static_cast<uint8_t>(~data[k + 1]) : data[k];
}

// How many texts SplitTexts finds, without allocating.
size_t CountTexts(const uint8_t* data, size_t size) {
  const bool inverted = size > 0 && data[0] == 0xFF;
  const size_t length = inverted ? size - 1 : size;
  size_t count = 0;
  for (size_t k = 0; k + 1 < length;) {
    if (TextByte(data, inverted, k) == '%' && TextByte(data, inverted, k + 1) == '%') {
      ++count;
      k += 2;
    } else {
      ++k;
    }
  }
  return count;
}

}  // namespace

std::vector<std::string> SplitTexts(const uint8_t* data, size_t size) {
  std::string text;
  if (size > 0 && data[0] == 0xFF) {
    text.reserve(size - 1);
    for (size_t k = 1; k < size; ++k) text.push_back(static_cast<char>(static_cast<uint8_t>(~data[k])));
  } else if (size > 0) {
    text.assign(reinterpret_cast<const char*>(data), size);
  }
  std::vector<std::string> texts;
  size_t start = 0;
  for (size_t k = 0; k + 1 < text.size();) {
    if (text[k] == '%' && text[k + 1] == '%') {
      texts.push_back(text.substr(start, k - start));
      k += 2;
      start = k;
    } else {
      ++k;
    }
  }
  return texts;
}

void LoadTextFile(std::string_view name) {
  FreeTexts();
  FileReadResult file;
  try {
    file = ReadGameFile(name);
  } catch (const std::bad_alloc&) {
    file = FileReadResult{};
  }
  if (!file.ok) return FailTextFile();
  ParseTextFile(file.bytes.data(), file.bytes.size());
}

void ParseTextFile(const uint8_t* data, size_t size) {
  FreeTexts();
  // What the split holds at its peak: the decoded copy, the texts' bytes
  // (never more than the file's) and their records. Past the account's
  // bound, or when the memory cannot be had, the scene has no texts.
  const int64_t count = static_cast<int64_t>(CountTexts(data, size));
  const int64_t records = count * static_cast<int64_t>(sizeof(std::string));
  if (!TextMemory.Resize(MemoryKind::Texts, 2 * static_cast<int64_t>(size) + records)) return FailTextFile();
  try {
    ThrowIfAllocationForced(MemoryKind::Texts);
    TextTable = SplitTexts(data, size);
  } catch (const std::bad_alloc&) {
    FreeTexts();
    return FailTextFile();
  }
  TextMemory.Resize(MemoryKind::Texts, static_cast<int64_t>(size) + records);  // the copy is gone
}

void FreeTexts() {
  TextTable.clear();
  TextTable.shrink_to_fit();
  TextMemory.Release();
}

const std::string* FindText(int32_t n) {
  if (n < 0 || n >= TextCount()) return nullptr;
  return &TextTable[static_cast<size_t>(n)];
}
