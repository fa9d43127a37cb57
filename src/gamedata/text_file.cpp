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
  // The texts are cut straight from the file's bytes, decoded as they are
  // copied: no copy of the whole text is made.
  const bool inverted = size > 0 && data[0] == 0xFF;
  const size_t length = inverted ? size - 1 : size;
  std::vector<std::string> texts;
  texts.reserve(CountTexts(data, size));
  size_t start = 0;
  for (size_t k = 0; k + 1 < length;) {
    if (TextByte(data, inverted, k) == '%' && TextByte(data, inverted, k + 1) == '%') {
      std::string& text = texts.emplace_back(k - start, '\0');
      for (size_t j = start; j < k; ++j) text[j - start] = static_cast<char>(TextByte(data, inverted, j));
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
  // A file past the texts' bound cannot be held: a byte more than the bound
  // is read, enough for the account to refuse it.
  const FileReadResult file = ReadGameFileStart(name, kMemoryBounds[static_cast<int32_t>(MemoryKind::Texts)] + 1);
  if (!file.ok) return FailTextFile();
  ParseTextFile(file.bytes.data(), file.bytes.size());
}

void ParseTextFile(const uint8_t* data, size_t size) {
  FreeTexts();
  // The texts' bytes (never more than the file's) and their records, counted
  // before they are made. Past the account's bound, or when the memory
  // cannot be had, the scene has no texts.
  const int64_t count = static_cast<int64_t>(CountTexts(data, size));
  const int64_t records = count * static_cast<int64_t>(sizeof(std::string));
  if (!TextMemory.Resize(MemoryKind::Texts, static_cast<int64_t>(size) + records)) return FailTextFile();
  try {
    ThrowIfAllocationForced(MemoryKind::Texts);
    TextTable = SplitTexts(data, size);
  } catch (const std::bad_alloc&) {
    FreeTexts();
    return FailTextFile();
  }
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
