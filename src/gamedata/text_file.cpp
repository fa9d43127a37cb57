/*
 * Turns a text file into the numbered texts of the scene: bytes are decoded, cut at separators,
 * and stored in TextTable for lookup by number. Each load replaces the whole table, so pointers
 * from FindText do not survive it.
 */
#include "gamedata/text_file.h"

#include "platform/files.h"
#include "system/error_report.h"
#include "system/requests.h"


namespace {

constexpr char kTextFileMessage[] = "テキストファイルが開けませんでした。\nアプリケーションを終了します。";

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
  // Testing k + 1 keeps the pair in bounds and also handles empty text. "ab%%c%%d" gives "ab" and
  // "c". A percent byte is never the second byte of a CP932 character, so no character is split.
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
  TextTable.clear();
  FileReadResult file = ReadGameFile(name);
  if (!file.ok) {
    ShowEngineWarning(kTextFileMessage);
    QuitRequest = 1;
    return;
  }
  ParseTextFile(file.bytes.data(), file.bytes.size());
}

void ParseTextFile(const uint8_t* data, size_t size) { TextTable = SplitTexts(data, size); }

void FreeTexts() {
  TextTable.clear();
  TextTable.shrink_to_fit();
}

const std::string* FindText(int32_t n) {
  if (n < 0 || n >= TextCount()) return nullptr;
  return &TextTable[static_cast<size_t>(n)];
}
