// CP932 text through the text API: converted both ways, then measured and
// drawn in the installed fonts (word-wrapped in every alignment and on one
// line), and taken as a face name.
#include "common/sjis.h"
#include "draw/fonts.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  const uint8_t face = in.U8();
  const int32_t height = static_cast<int8_t>(in.U8());
  const int32_t angle = static_cast<int16_t>(in.U32());
  const uint8_t style = in.U8();
  const int32_t right = in.U8() % 200 - 20;
  const std::string text(reinterpret_cast<const char*>(in.data), in.size);  // cut at its first NUL
  Utf8ToCp932(Cp932ToUtf8(text));
  FuzzBegin();
  if (FuzzOpenScreen(style & 1 ? 32 : 16, 120, 80)) {
    voDraw::InitFontList();
    if (face & 0x80)
      voDraw::CreateNamedFont(text.c_str(), height, angle, style >> 1 & 3, style >> 3 & 1, style >> 4 & 1);
    else
      voDraw::CreateFont(face & 1, height, angle, style >> 1 & 3, style >> 3 & 1, style >> 4 & 1);
    voDraw::SetTextColors(0xFFFFFF, 0x000080, style >> 5 & 1);
    voDraw::MeasureText(4, 4, right, 76, text.c_str());
    voDraw::DrawTextAligned(4, 4, right, 76, text.c_str(), face >> 1 & 3);
    voDraw::TextOut(-8, 30, text.c_str());
    voDraw::ReleaseFont();
  }
  FuzzEnd();
  return 0;
}
