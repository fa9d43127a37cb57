// A full 640 x 480 page of Japanese text drawn in one call, font creation and
// release included (BM_JapanesePage), and the same page typed by the message
// window in one frame (BM_MessageWindowPage: a font per glyph, the layer and
// box copies of every step, one step per line); in milliseconds against the
// 16.7 ms of a 60 Hz frame. The first iterations fill the glyph cache.
//
// The text block's fit: a text typed whole into a one-line box and started
// again every call (BM_TextBlockFit, by the text's bytes; BM_DropOneAndMeasure
// is the plain loop of dropping one character and measuring again, for the
// ratio). Then what the script work constants stand for, in nanoseconds per
// item: a glyph measured (BM_GlyphMeasured) and drawn (BM_GlyphDrawn) from
// the cache, a glyph rendered anew (BM_GlyphRendered), a font made (a new size
// of a face in use, BM_FontCreated); and the two loops that once cost seconds
// a frame: 25 sizes in turn (BM_SizesInALoop) and 600 kanji at a size that
// grows every frame (BM_KanjiAtAGrowingSize).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_screen.h"
#include "common/sjis.h"
#include "draw/draw_state.h"
#include "draw/fonts.h"
#include "draw/image_objects.h"
#include "platform/fonts.h"
#include "events/event_table.h"
#include "gamedata/gamedata_state.h"
#include "script/vm/command_args.h"
#include "script/vm/command_table.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "system/script_work.h"
#include "support/game_data_writer.h"

namespace {

// The script work an operation charges, from a full budget.
template <typename Operation>
int64_t Charged(Operation&& operation) {
  BeginScriptFrame();
  operation();
  return kScriptWorkPerFrame - ScriptWorkLeft;
}

// Time per item ("s/item", of an iteration's `items`) and the script work
// charged per item ("work/item", units of about a nanosecond): the two agree
// when the work constants are calibrated.
void PerItem(benchmark::State& state, int64_t items, int64_t charged) {
  state.counters["s/item"] = benchmark::Counter(static_cast<double>(items),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["work/item"] =
      static_cast<double>(charged) / static_cast<double>(std::max<int64_t>(1, state.iterations()) * items);
}

// 40 x 30 characters of 16 pixels: the page's every cell.
std::string JapanesePage() {
  const std::string line = Utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗い");
  std::string page;
  for (int32_t i = 0; i < 30; ++i) page += line;
  return page;
}

void BM_JapanesePage(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const std::string page = JapanesePage();
  for (auto _ : state) {
    voDraw::CreateFont(1, 16, 0, 0, 0, 0);
    voDraw::SetTextColors(0xFFFFFF, 0, 1);
    voDraw::DrawTextAligned(0, 0, BenchScreen::kWidth, BenchScreen::kHeight, page.c_str(), 0);
    voDraw::ReleaseFont();
  }
  // Pixels inked by the page: 0 would mean the text drew nothing.
  int64_t ink = 0;
  for (int32_t y = 0; y < BenchScreen::kHeight; ++y)
    for (int32_t x = 0; x < BenchScreen::kWidth; ++x) ink += GetSurfacePixel(BackBuffer, x, y) != 0;
  state.counters["ink"] = static_cast<double>(ink);
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1200,
                                                 benchmark::Counter::kIsRate);
}

// The window event 0 shows scene image 0, a little larger than the screen so
// that its box (0, 0)-(641, 482) holds 30 lines of 40 glyphs of 16 pixels
// within the screen; its block is at i0.
constexpr int32_t kWindowWidth = 656, kWindowHeight = 496;
constexpr int32_t kBlock = kVarFirstI;

bool BuildWindowScene() {
  AllocateEventTable(1);
  EventRecord& r = Ev(0);
  r = EventRecord{};
  r.kind = kKindSprite;
  r.cNowSt = kStateRunning;
  r.dBMPID = 0;
  r.celWidth = r.dDrawX2 = kWindowWidth;
  r.celHeight = r.dDrawY2 = kWindowHeight;
  r.cHitX2 = 641;
  r.cHitY2 = 482;
  ImageInfoTable.assign(1, ImageInfo{0, 0, -1, 0});
  ImageSlotTable = {voDraw::CreateObject(kWindowWidth, kWindowHeight, 1),
                    voDraw::CreateObject(kWindowWidth, kWindowHeight, 1)};
  ImageCount = 1;
  WorkObject = voDraw::CreateObject(kWindowWidth, kWindowHeight, 1);
  TextTable = {JapanesePage()};
  const int32_t settings[][2] = {{4, 100000}, {5, -2}, {6, 1}, {7, 16}, {11, 255}, {12, 255}, {13, 255}};
  for (const auto& [k, v] : settings) SetVar(0, kBlock + k, static_cast<float>(v));
  return ImageSlotTable[0] != 0 && ImageSlotTable[1] != 0 && WorkObject != 0;
}

void BM_MessageWindowPage(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  if (!BuildWindowScene()) {
    state.SkipWithError("the window's images could not be made");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    SetVar(0, kBlock, -1);  // restart: a fresh page
    for (int32_t call = 0; call < 64 && (call == 0 || IntVar(0, kBlock) == 0); ++call, ++steps)
      CommandTable[kOpRunMessageWindow](0, 0, 0, kBlock, 0);
  }
  state.counters["typed"] = static_cast<double>(IntVar(0, kBlock + 1)) / 2;  // characters of the last page
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  FreeEventTable();
}

// About `bytes` of Japanese text with spaces and line ends, whole characters.
std::string LongText(int64_t bytes) {
  const std::string words = Utf8ToCp932("吾輩は猫である。 名前はまだ無い。 Where he was born he has no idea.\n");
  std::string text;
  while (static_cast<int64_t>(text.size()) + static_cast<int64_t>(words.size()) <= bytes) text += words;
  return text;
}

// Event 0 on the screen with a one-line box of 24 pixels across the screen,
// its text block at i0 typing the whole text in one call.
void BuildLineScene(const std::string& text) {
  AllocateEventTable(1);
  EventRecord& r = Ev(0);
  r = EventRecord{};
  r.kind = kKindSprite;
  r.cNowSt = kStateRunning;
  r.dBMPID = -1;
  r.cHitX2 = BenchScreen::kWidth - 1;
  r.cHitY2 = 23;
  TextTable = {text};
  const int32_t settings[][2] = {{4, 1 << 24}, {6, 1}, {7, 24}, {11, 255}, {12, 255}, {13, 255}};
  for (const auto& [k, v] : settings) SetVar(0, kBlock + k, static_cast<float>(v));
}

void BM_TextBlockFit(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  BuildLineScene(LongText(state.range(1)));
  int64_t charged = 0;
  for (auto _ : state) {
    SetVar(0, kBlock, -1);  // restart: the whole text again
    charged += Charged([] { CommandTable[kOpDrawTextBlock](0, 0, 0, kBlock, 0); });
  }
  PerItem(state, 1, charged);
  state.counters["dropped"] = static_cast<double>(IntVar(0, kBlock + 3));
  FreeEventTable();
}

void BM_DropOneAndMeasure(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const std::string text = LongText(state.range(1));
  int64_t dropped = 0;
  for (auto _ : state) {
    voDraw::CreateFont(1, 24, 0, 0, 0, 0);
    dropped = 0;
    while (dropped < static_cast<int64_t>(text.size()) &&
           voDraw::MeasureText(0, 0, BenchScreen::kWidth, 24, text.c_str() + dropped) > 24)
      dropped += IsSjisLeadByte(static_cast<uint8_t>(text[static_cast<size_t>(dropped)])) ? 2 : 1;
    voDraw::ReleaseFont();
  }
  state.counters["dropped"] = static_cast<double>(dropped);
}

void BM_GlyphMeasured(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const std::string page = JapanesePage();
  voDraw::CreateFont(1, 16, 0, 0, 0, 0);
  int64_t charged = 0;
  for (auto _ : state)
    charged += Charged([&] { benchmark::DoNotOptimize(voDraw::MeasureText(0, 0, BenchScreen::kWidth, 480, page.c_str())); });
  voDraw::ReleaseFont();
  PerItem(state, 1200, charged);
}

void BM_GlyphDrawn(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  // As many characters as the screen's width holds, up to 40.
  const int32_t size = static_cast<int32_t>(state.range(1));
  const int32_t count = std::clamp(BenchScreen::kWidth / size, 1, 40);
  const std::string line = JapanesePage().substr(0, static_cast<size_t>(count) * 2);
  voDraw::CreateFont(1, size, 0, 0, 0, 0);
  voDraw::SetTextColors(0xFFFFFF, 0, state.range(2) == 0 ? 1 : 0);
  int64_t charged = 0;
  for (auto _ : state) charged += Charged([&] { voDraw::TextOut(0, 0, line.c_str()); });
  voDraw::ReleaseFont();
  PerItem(state, count, charged);
}

// A font not made before in the run: its angle a whole turn more than the
// last one's, which draws alike.
int32_t FreshTurn() {
  static int32_t turns = 0;
  turns = turns < 500'000 ? turns + 1 : 1;  // tenths of a degree within int32
  return 360 * turns;
}

void BM_GlyphRendered(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  // 100 kanji, or 95 ASCII characters (with `ascii`).
  std::string text = FirstLevelKanji(100);
  if (state.range(2) != 0) {
    text.clear();
    for (char c = ' '; c < 127; ++c) text += c;
  }
  const int64_t count = static_cast<int64_t>(state.range(2) != 0 ? text.size() : 100);
  int64_t charged = 0;
  for (auto _ : state) {
    charged += Charged([&] {
      voDraw::CreateFont(1, static_cast<int32_t>(state.range(1)), FreshTurn(), 0, 0, 0);
      voDraw::SetTextColors(0xFFFFFF, 0, 1);
      voDraw::TextOut(0, 0, text.c_str());
      voDraw::ReleaseFont();
    });
  }
  PerItem(state, count, charged);
}

void BM_FontCreated(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  voDraw::CreateFont(1, 24, 0, 0, 0, 0);  // the face is open
  voDraw::ReleaseFont();
  int64_t charged = 0;
  for (auto _ : state) {
    charged += Charged([] {
      voDraw::CreateFont(1, 24, FreshTurn(), 0, 0, 0);
      voDraw::ReleaseFont();
    });
  }
  PerItem(state, 1, charged);
}

// A new font whose first glyph is drawn: FreeType readies a size on its first glyph.
void BM_FontCreatedAndUsed(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  voDraw::CreateFont(1, 24, 0, 0, 0, 0);
  voDraw::ReleaseFont();
  int64_t charged = 0;
  for (auto _ : state) {
    charged += Charged([] {
      voDraw::CreateFont(1, 24, FreshTurn(), 0, 0, 0);
      voDraw::TextOut(0, 0, "A");
      voDraw::ReleaseFont();
    });
  }
  PerItem(state, 1, charged);
}

// Fonts of every installed face in turn: more faces than are kept open; with
// `styles`, in 16 weights and slants, more requests than fontconfig's
// answers kept.
void BM_FaceOpened(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  if (FontListCount == 0) voDraw::InitFontList();
  int64_t charged = 0;
  int32_t next = 0;
  for (auto _ : state) {
    charged += Charged([&] {
      const int32_t style = static_cast<int32_t>(state.range(1) != 0 ? next / FontListCount % 16 : 0);
      voDraw::CreateNamedFont(FontList[next % FontListCount].face, 24, FreshTurn(), style & 1, style >> 1 & 7, 0);
      voDraw::TextOut(0, 0, "A");
      voDraw::ReleaseFont();
    });
    next = next + 1 < FontListCount * 16 ? next + 1 : 0;
  }
  state.counters["faces"] = FontListCount;
  PerItem(state, 1, charged);
}

void BM_SizesInALoop(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const std::string line = JapanesePage().substr(0, 40);
  const int32_t sizes = static_cast<int32_t>(state.range(1));
  int64_t charged = 0;
  for (auto _ : state) {
    charged += Charged([&] {
      for (int32_t i = 0; i < sizes; ++i) {
        voDraw::CreateFont(1, 12 + i, 0, 0, 0, 0);
        voDraw::SetTextColors(0xFFFFFF, 0, 1);
        voDraw::TextOut(0, 0, line.c_str());
        voDraw::ReleaseFont();
      }
    });
  }
  PerItem(state, 1, charged);
}

void BM_KanjiAtAGrowingSize(benchmark::State& state) {
  if (!BenchScreen::Prepare(state)) return;
  const std::string text = FirstLevelKanji(600);
  int32_t size = 24;
  int64_t charged = 0;
  for (auto _ : state) {
    charged += Charged([&] {
      voDraw::CreateFont(1, size, 0, 0, 0, 0);
      voDraw::SetTextColors(0xFFFFFF, 0, 1);
      voDraw::DrawTextAligned(0, 0, BenchScreen::kWidth, BenchScreen::kHeight, text.c_str(), 0);
      voDraw::ReleaseFont();
    });
    size = size < 400 ? size + 1 : 24;
  }
  PerItem(state, 1, charged);
  state.counters["cacheMB"] = static_cast<double>(SystemGlyphCacheBytes()) / (1 << 20);
}

}  // namespace

BENCHMARK(BM_MessageWindowPage)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JapanesePage)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBlockFit)->ArgNames({"bits", "bytes"})->Args({32, 1024})->Args({32, 8192})->Args({32, 24576})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropOneAndMeasure)->ArgNames({"bits", "bytes"})->Args({32, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphMeasured)->ArgName("bits")->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphDrawn)->ArgNames({"bits", "size", "opaque"})->Args({32, 16, 0})->Args({32, 24, 0})->Args({16, 24, 0})->Args({32, 64, 0})->Args({32, 160, 0})->Args({32, 24, 1})->Args({32, 160, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphRendered)->ArgNames({"bits", "size", "ascii"})->Args({32, 16, 0})->Args({32, 24, 0})->Args({32, 64, 0})->Args({32, 24, 1})->Args({32, 64, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontCreated)->ArgName("bits")->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontCreatedAndUsed)->ArgName("bits")->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaceOpened)->ArgNames({"bits", "styles"})->Args({32, 0})->Args({32, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SizesInALoop)->ArgNames({"bits", "sizes"})->Args({32, 20})->Args({32, 25})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KanjiAtAGrowingSize)->ArgName("bits")->Arg(32)->Unit(benchmark::kMillisecond);
