// Text block commands: a text of the scene typed into the event's hit box a
// few bytes per call, stopping at "%p" (page end) and "%s" (stop mark),
// scrolled by whole characters when the page outgrows the box, drawn on the
// screen or into the event's image. The block is 17 variables of the event
// from a base slot B.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "common/trunc.h"
#include "draw/blits.h"
#include "draw/draw_state.h"
#include "draw/fills.h"
#include "draw/fonts.h"
#include "draw/image_objects.h"
#include "events/draw_type_support.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "script/commands/command_families.h"
#include "script/commands/text_support.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"

namespace {

// Offsets in the block.
enum : int32_t {
  kState = 0,
  kPosition = 1,
  kTextId = 2,
  kPageStart = 3,
  kStep = 4,
  kLines = 5,
  kFont = 6,
  kSize = 7,
  kBold = 8,
  kItalic = 9,
  kUnderline = 10,
  kRed = 11,
  kGreen = 12,
  kBlue = 13,
  kAngle = 14,
  kAlignment = 15,
  kMarker = 16,
  kBlockSize = 17,
};
enum : int32_t { kTyping = 0, kPageEnd = 1, kStopped = 2, kTextEnd = 3, kRestart = -1 };
constexpr int32_t kDefaultSize = 24;
constexpr int32_t kLastVariable = 679;
constexpr int32_t kShadowColor = 0x101010;
constexpr char kPageMarker[] = "\x81\xA5";  // ▼
// A byte of the page's copy: scanned, copied, cleaned up and walked by the fit.
constexpr int64_t kWorkPerCopyByte = 2;

using Block = VariableBlock;

struct Style {
  int32_t font, size, angle, bold, italic, underline, color, alignment;
};

void OpenBlockFont(const Style& s) { CreateNumberedFont(s.font, s.size, s.angle, s.bold, s.italic, s.underline); }

// The shadow (when asked for) and the text into the box, on the RenderTarget.
void DrawBlockText(const Style& s, const PixelRect& box, const char* text, bool shadowed) {
  if (shadowed) {
    OpenBlockFont(s);
    voDraw::SetTextColors(kShadowColor, 0, 1);
    voDraw::DrawTextAligned(SaturateToInt32(int64_t{box.left} + 1), SaturateToInt32(int64_t{box.top} + 1),
                            SaturateToInt32(int64_t{box.right} + 1), SaturateToInt32(int64_t{box.bottom} + 1), text,
                            s.alignment);
    voDraw::ReleaseFont();
  }
  OpenBlockFont(s);
  voDraw::SetTextColors(s.color, 0, 1);
  voDraw::DrawTextAligned(box.left, box.top, box.right, box.bottom, text, s.alignment);
  voDraw::ReleaseFont();
}

// The copy made displayable: "%" before a line feed stays, a last "%" is one
// space, any other "%" and the byte after it are two spaces, a TAB is a space.
void CleanUpCopy(std::string& copy) {
  const size_t n = copy.size();
  for (size_t k = 0; k < n; ++k) {
    if (copy[k] == '%') {
      if (k + 1 == n) {
        copy[k] = ' ';
      } else if (copy[k + 1] != '\n') {
        copy[k] = ' ';
        copy[k + 1] = ' ';
        ++k;
      }
    } else if (copy[k] == '\t') {
      copy[k] = ' ';
    }
  }
}

void DrawTextBlock(int32_t e, int32_t a1, int32_t a2, int32_t a3, bool shadowed) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r || a3 < 0 || a3 > kLastVariable - (kBlockSize - 1)) return;
  const int32_t id = a2 != 0 ? IntVar(e, a2) : a1;
  if (id < 0 || static_cast<size_t>(id) >= TextTable.size()) return;
  const Block b{e, a3};
  const char* text = TextTable[static_cast<size_t>(id)].c_str();
  const int64_t length = static_cast<int64_t>(std::strlen(text));

  // Continue or start over. The positions are script-writable and kept
  // across scenes: they are bounded to this text.
  int64_t position = 0, pageStart = 0;
  if (id == b.Get(kTextId) && b.Get(kState) != kRestart) {
    pageStart = std::clamp<int64_t>(b.Get(kPageStart), 0, length);
    position = std::clamp<int64_t>(b.Get(kPosition), pageStart, length);
  } else {
    b.Set(kState, kTyping);
  }

  const int64_t step = std::max(1, b.Get(kStep));
  Style s{};
  s.size = b.Get(kSize) != 0 ? b.Get(kSize) : kDefaultSize;
  int64_t lines = b.Get(kLines);
  if (lines == 0) {
    const int64_t boxHeight = int64_t{r->cHitY2} - r->cHitY1 + 1;
    if (boxHeight < s.size) return;
    lines = boxHeight / s.size;
    b.Set(kLines, lines);
  }
  s.font = b.Get(kFont);
  s.bold = b.Get(kBold);
  s.italic = b.Get(kItalic);
  s.underline = b.Get(kUnderline);
  s.color = ChannelsToColorRef(b.Get(kRed), b.Get(kGreen), b.Get(kBlue));
  s.angle = b.Get(kAngle);
  s.alignment = b.Get(kAlignment);
  const bool marker = b.Get(kMarker) != 0;

  // The scan over the page from the position, `step` bytes or to the next
  // stop. A lead byte or a "%" just before the terminator ends the text.
  const char* page = text + pageStart;
  const int64_t pageLength = length - pageStart;
  int64_t i = position - pageStart;
  const int64_t end = i + step;
  int64_t cut = -1, newPosition = -1;
  bool pageEnded = false, stopMark = false;
  while (i < end) {
    const uint8_t c = static_cast<uint8_t>(page[i]);
    if (c == '\0' || ((c == '%' || IsSjisLeadByte(c)) && page[i + 1] == '\0')) {
      b.Set(kState, kTextEnd);
      newPosition = length;
      break;
    }
    if (c == '%' && (page[i + 1] == 'p' || page[i + 1] == 's')) {
      pageEnded = page[i + 1] == 'p';
      stopMark = !pageEnded;
      newPosition = pageStart + i + 2;
      cut = i;
      if (pageEnded) b.Set(kPageStart, newPosition);
      b.Set(kState, pageEnded ? kPageEnd : kStopped);
      break;
    }
    i += c == '%' || IsSjisLeadByte(c) ? 2 : 1;
  }
  if (newPosition < 0) {
    cut = std::min(i, pageLength);
    newPosition = pageStart + cut;
  }
  std::string copy(page, static_cast<size_t>(cut >= 0 ? cut : pageLength));
  if (marker && (pageEnded || stopMark)) copy += kPageMarker;
  b.Set(kPosition, newPosition);
  b.Set(kTextId, id);
  CleanUpCopy(copy);
  ChargeScriptWork(ClampWorkCount(static_cast<int64_t>(copy.size())) * kWorkPerCopyByte);

  // Whole characters dropped from the front until the copy fits the lines.
  const PixelRect box{r->cHitX1, r->cHitY1, SaturateToInt32(int64_t{r->cHitX2} + 1),
                      SaturateToInt32(int64_t{r->cHitY2} + 1)};
  const int64_t fitHeight = lines * s.size;
  OpenBlockFont(s);
  const size_t dropped = static_cast<size_t>(voDraw::FitTextTail(box.left, box.right, copy.c_str(), fitHeight));
  voDraw::ReleaseFont();
  if (!pageEnded) b.Set(kPageStart, pageStart + static_cast<int64_t>(dropped));
  const char* shown = copy.c_str() + dropped;

  if (r->dBMPID < 0) {
    const int32_t dx = TruncToInt32(r->dXdwpos), dy = TruncToInt32(r->dYdwpos);
    const PixelRect moved{SaturateToInt32(int64_t{box.left} + dx), SaturateToInt32(int64_t{box.top} + dy),
                          SaturateToInt32(int64_t{box.right} + dx), SaturateToInt32(int64_t{box.bottom} + dy)};
    DrawBlockText(s, moved, shown, shadowed);
    return;
  }
  // Into the image: its clean copy wipes the text of earlier calls, the text
  // goes onto the blank work surface and is copied on with the colour key.
  const int32_t image = SceneImageObject(r->dBMPID, ImageCopy::First);
  const int32_t clean = LoadSecondImageCopy(r->dBMPID);
  Surface* work = voDraw::ObjectSurface(WorkObject);
  if (image == 0 || clean == 0 || !work) return;
  voDraw::BlitObjectOpaque(image, 0, 0, clean, 0, 0, r->celWidth, r->celHeight);
  Surface* target = RenderTarget;
  RenderTarget = work;
  voDraw::ClearRect(0, 0, r->celWidth, r->celHeight);
  DrawBlockText(s, box, shown, shadowed);
  RenderTarget = target;
  voDraw::BlitObjectKeyed(image, 0, 0, WorkObject, 0, 0, r->celWidth, r->celHeight);
}

void DrawPlain(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) { DrawTextBlock(e, a1, a2, a3, false); }
void DrawShadowed(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) { DrawTextBlock(e, a1, a2, a3, true); }

void SetTextFont(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Block b{e, a1};
  b.Set(kFont, a2);
  b.Set(kSize, a3 != 0 ? a3 : kDefaultSize);
  b.Set(kBold, a4 & 1);
  b.Set(kItalic, a4 >> 1 & 1);
  b.Set(kUnderline, a4 >> 2 & 1);
}

void SetTextColor(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Block{e, a1}.SetThree(kRed, kGreen, kBlue, a2, a3, a4);
}

void SetTextLayout(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Block{e, a1}.SetThree(kAngle, kAlignment, kMarker, a2, a3, a4);
}

}  // namespace

void RegisterTextBlockCommands(CommandHandler* table) {
  table[kOpDrawTextBlock] = DrawPlain;
  table[kOpDrawTextBlockShadowed] = DrawShadowed;
  table[kOpSetTextFont] = SetTextFont;
  table[kOpSetTextColor] = SetTextColor;
  table[kOpSetTextLayout] = SetTextLayout;
}
