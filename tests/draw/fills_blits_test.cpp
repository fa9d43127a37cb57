/*
 * Drives the fill, clear, blit, stretch and screen-grab calls and reads the resulting pixels back
 * from the surfaces. The suite instantiation at the end runs each test at 16 and at 32 bits, and
 * SetUp opens a 64 x 48 screen of that depth. Source pictures come from Numbered, whose pixel
 * values encode their coordinates, so one reading tells which source pixel landed there. The clip
 * rectangle and HardwareStretch are shared state that a test sets before the calls they affect.
 * Blits return 0 on success and nonzero when refused, while FillBox returns 1.
 */
#include <gtest/gtest.h>

#include "draw/blits.h"
#include "draw/fills.h"
#include "draw/image_fixture.h"
#include "draw/pixel_format.h"

namespace {

class FillBlitTest : public ImageTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    OpenScreen(GetParam(), 64, 48);
  }
  // A blank object whose pixel (x, y) holds 1 + x + 64 * y, black at the key columns.
  int32_t Numbered(int32_t w, int32_t h) {
    const int32_t slot = voDraw::CreateObject(w, h, 2);
    Surface* s = voDraw::ObjectSurface(slot);
    // Values start at 1, so a numbered pixel is never black, and they stay unique up to a width of
    // 64. The largest in a 32 x 32 object is 1 + 31 + 64 * 31 = 2016, which fits a 16-bit pixel.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) PutSurfacePixel(s, x, y, uint32_t(1 + x + 64 * y));
    return slot;
  }
  uint32_t At(int32_t x, int32_t y) { return GetSurfacePixel(BackBuffer, x, y); }
  int32_t CountFilled(const Surface* s) {
    // Counts nonzero pixels, so anything drawn in black counts as empty.
    int32_t n = 0;
    for (int32_t y = 0; y < s->height; ++y)
      for (int32_t x = 0; x < s->width; ++x) n += GetSurfacePixel(s, x, y) != 0;
    return n;
  }
};

}  // namespace

TEST_P(FillBlitTest, FillBoxOrdersCornersAndClips) {
  const uint32_t red = ColorToPixel(PixelFormat, 0x0000FF);
  // Both corners belong to the box: columns 10..30 and rows 20..40 make 21 x 21 pixels, whichever
  // corner comes first.
  EXPECT_EQ(voDraw::FillBox(30, 40, 10, 20, 0x0000FF), 1);
  EXPECT_EQ(CountFilled(BackBuffer), 21 * 21);
  EXPECT_EQ(At(10, 20), red);
  EXPECT_EQ(At(30, 40), red);
  EXPECT_EQ(At(31, 40), 0u);
  voDraw::ClearScreen();
  voDraw::FillBox(10, 20, 30, 40, 0x0000FF);
  EXPECT_EQ(CountFilled(BackBuffer), 21 * 21);
  voDraw::ClearScreen();
  voDraw::FillBox(50, 40, 1000, 1000, 0x0000FF);  // past the screen edge: filled up to it
  // Columns 50..63 and rows 40..47 remain, 14 x 8 pixels.
  EXPECT_EQ(CountFilled(BackBuffer), 14 * 8);
  voDraw::ClearScreen();
  voDraw::SetClipRect(0, 0, 20, 20);
  // The distance between these corners does not fit int32_t, yet the result must be exactly the
  // clip rectangle, whose right and bottom edges are exclusive.
  voDraw::FillBox(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0x0000FF);
  EXPECT_EQ(CountFilled(BackBuffer), 20 * 20);
}

TEST_P(FillBlitTest, UnclippedFillsStayInsideTheSurface) {
  voDraw::SetClipRect(10, 10, 20, 20);
  // The clip rectangle does not apply here, only the surface bounds. Right and bottom are
  // exclusive, so rows 0..2 are filled over the full width.
  voDraw::FillRectPixel(-5, -5, 1000, 3, 0x00ABCDEF);
  EXPECT_EQ(At(0, 0), GetParam() == 16 ? 0xCDEFu : 0x00ABCDEFu);  // the whole pixel on 32 bits
  EXPECT_EQ(At(63, 2), At(0, 0));
  EXPECT_EQ(At(0, 3), 0u);
  // Columns 0..4 are what is left of -10..5, so column 5 keeps its fill.
  voDraw::ClearRect(-10, 0, 5, 100);
  EXPECT_EQ(At(4, 0), 0u);
  EXPECT_EQ(At(5, 0), GetParam() == 16 ? 0xCDEFu : 0x00ABCDEFu);
  voDraw::FillScreenWhite();
  EXPECT_EQ(CountFilled(BackBuffer), 64 * 48);
  EXPECT_EQ(At(63, 47), PixelFormat.whitePixel);
  const int32_t slot = Numbered(8, 8);
  voDraw::ClearObject(slot);
  EXPECT_EQ(CountFilled(voDraw::ObjectSurface(slot)), 0);
  voDraw::ClearObject(slot + 1);  // no surface: nothing
  voDraw::ClearObject(-1);
  // A lost target restores the surfaces and drops the fill.
  MarkSurfaceLost(BackBuffer);
  voDraw::FillScreenWhite();
  EXPECT_FALSE(BackBuffer->lost);
  EXPECT_EQ(CountFilled(BackBuffer), 0);
}

TEST_P(FillBlitTest, KeyedBlitClipsAtTheLeftEdge) {
  const int32_t slot = Numbered(32, 32);
  Surface* s = voDraw::ObjectSurface(slot);
  PutSurfacePixel(s, 10, 0, 0);  // black: the key
  voDraw::FillScreenWhite();
  // Moving the picture 8 pixels left puts source column x + 8 on screen column x. The keyed source
  // pixel 10 therefore falls on column 2, and columns 0..23 are covered.
  EXPECT_EQ(voDraw::BlitKeyed(-8, 0, slot, 0, 0, 32, 32), 0);
  for (int32_t x = 0; x < 24; ++x)
    if (x != 2) {
      EXPECT_EQ(At(x, 0), uint32_t(1 + x + 8)) << x;
    }
  EXPECT_EQ(At(2, 0), PixelFormat.whitePixel);  // keyed pixel left alone
  EXPECT_EQ(At(24, 0), PixelFormat.whitePixel);
  EXPECT_EQ(At(0, 31), uint32_t(1 + 8 + 64 * 31));
  voDraw::BlitOpaque(-8, 0, slot, 0, 0, 32, 32);
  // The opaque blit ignores the key and copies the black pixel too.
  EXPECT_EQ(At(2, 0), 0u);
  // Right and bottom edges of the clip rectangle.
  voDraw::FillScreenWhite();
  voDraw::SetClipRect(0, 0, 40, 40);
  voDraw::BlitOpaque(30, 30, slot, 0, 0, 32, 32);
  // The blit starts at (30, 30), so the last pixel inside the clip shows source pixel (9, 9).
  EXPECT_EQ(At(39, 39), uint32_t(1 + 9 + 64 * 9));
  EXPECT_EQ(At(40, 39), PixelFormat.whitePixel);
  EXPECT_EQ(At(39, 40), PixelFormat.whitePixel);
  EXPECT_NE(voDraw::BlitOpaque(-40, 0, slot, 0, 0, 32, 32), 0);  // nothing left
  EXPECT_NE(voDraw::BlitOpaque(0, 0, slot, 0, 0, 33, 32), 0);  // source beyond the object: refused
  EXPECT_NE(voDraw::BlitOpaque(0, 0, slot + 1, 0, 0, 8, 8), 0);  // no surface
  // INT32_MAX + 32 does not fit int32_t; such a position has to be refused and must not wrap back
  // onto the screen.
  EXPECT_NE(voDraw::BlitOpaque(INT32_MIN, INT32_MAX, slot, 0, 0, 32, 32), 0);
}

TEST_P(FillBlitTest, ASourcePartlyOutsideTheObjectIsRefusedWhereClippingWouldCutThatPartAway) {
  const int32_t slot = Numbered(16, 16);
  voDraw::FillScreenWhite();
  // Columns -4..-1 would be clipped off at the screen's left edge, leaving
  // columns 0..7 of the picture drawn four pixels too far left: refused whole.
  EXPECT_NE(voDraw::BlitOpaque(-4, 0, slot, -4, 0, 8, 8), 0);
  EXPECT_NE(voDraw::BlitKeyed(0, -4, slot, 0, -4, 8, 8), 0);
  voDraw::SetClipRect(0, 0, 8, 8);
  EXPECT_NE(voDraw::BlitOpaque(0, 0, slot, 0, 0, 20, 20), 0);  // what lies past the object lies past the clip
  // Numbered pixels are nonzero as well, so the count alone would not show a stray draw; the white
  // corner pixel does.
  EXPECT_EQ(CountFilled(BackBuffer), 64 * 48);
  EXPECT_EQ(At(0, 0), PixelFormat.whitePixel);
}

TEST_P(FillBlitTest, ObjectToObjectBlitsClipToBothRectangles) {
  const int32_t src = Numbered(16, 16);
  const int32_t dst = voDraw::CreateObject(10, 10, 2);
  FillSurface(voDraw::ObjectSurface(dst), nullptr, 0);
  // The screen's clip rectangle also limits blits into an object, so columns 0 and 1 of the
  // destination stay at 0.
  voDraw::SetClipRect(2, 0, 64, 48);
  EXPECT_EQ(voDraw::BlitObjectOpaque(dst, 0, 4, src, 0, 0, 16, 16), 0);
  const Surface* d = voDraw::ObjectSurface(dst);
  EXPECT_EQ(GetSurfacePixel(d, 1, 4), 0u);
  EXPECT_EQ(GetSurfacePixel(d, 2, 4), uint32_t(1 + 2));
  // The picture starts at row 4, so destination (9, 9) shows source (9, 5); rows and columns past
  // the 10 x 10 object are cut.
  EXPECT_EQ(GetSurfacePixel(d, 9, 9), uint32_t(1 + 9 + 64 * 5));
  voDraw::SetClipRect(0, 0, 64, 48);
  PutSurfacePixel(voDraw::ObjectSurface(src), 0, 0, 0);
  voDraw::BlitObjectKeyed(dst, 0, 0, src, 0, 0, 2, 2);
  EXPECT_EQ(GetSurfacePixel(d, 0, 0), 0u);
  EXPECT_EQ(GetSurfacePixel(d, 1, 1), uint32_t(1 + 1 + 64));
  // Within one object, overlapping.
  voDraw::BlitObjectOpaque(src, 1, 1, src, 0, 0, 15, 15);
  // A plain top-down copy in place would read rows it had already overwritten. Pixel (5, 5) must
  // hold the value that stood at (4, 4) before the call.
  EXPECT_EQ(GetSurfacePixel(voDraw::ObjectSurface(src), 5, 5), uint32_t(1 + 4 + 64 * 4));
}

TEST_P(FillBlitTest, StretchBothWays) {
  const int32_t slot = Numbered(4, 4);
  // Both settings must give the same doubling: screen columns 10 and 11 show source column 0,
  // column 12 shows column 1, and column 17 shows column 3.
  for (int32_t hardware : {1, 0}) {
    HardwareStretch = hardware;
    voDraw::ClearScreen();
    EXPECT_EQ(voDraw::BlitStretch(10, 10, slot, 0, 0, 4, 4, 8, 8), 0) << hardware;
    EXPECT_EQ(At(10, 10), 1u);
    EXPECT_EQ(At(11, 11), 1u);
    EXPECT_EQ(At(12, 10), 2u);
    EXPECT_EQ(At(17, 17), uint32_t(1 + 3 + 64 * 3));
    EXPECT_EQ(At(18, 17), 0u);
  }
  HardwareStretch = 1;
  voDraw::ClearScreen();
  EXPECT_NE(voDraw::BlitStretch(60, 10, slot, 0, 0, 4, 4, 8, 8), 0);  // partly off: refused
  EXPECT_EQ(CountFilled(BackBuffer), 0);
  HardwareStretch = 0;
  voDraw::SetClipRect(0, 0, 62, 48);
  EXPECT_EQ(voDraw::BlitStretch(60, 10, slot, 0, 0, 4, 4, 8, 8), 0);  // through slot 0, clipped
  EXPECT_EQ(At(61, 10), 1u);
  EXPECT_EQ(At(62, 10), 0u);
  EXPECT_EQ(voDraw::BlitStretch(0, 0, slot, 0, 0, 4, 4, 640, 480), 0);  // limited by slot 0's size
  EXPECT_EQ(At(0, 0), 1u);
  // Each source pixel covers 640 / 4 = 160 columns and 480 / 4 = 120 rows, so source pixel (0, 0)
  // fills all of the visible area.
  EXPECT_EQ(At(61, 47), 1u);  // a 160-times stretch
}

TEST_P(FillBlitTest, GrabScreen) {
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) PutSurfacePixel(BackBuffer, x, y, uint32_t(1 + x + 64 * y));
  const int32_t slot = voDraw::CreateObject(60, 60, 2);
  Surface* s = voDraw::ObjectSurface(slot);
  FillSurface(s, nullptr, 0);
  // The rectangle starts 10 pixels outside the screen, so screen (0, 0) lands on object (10, 10).
  // The object's first ten rows and columns have no source and keep their old content.
  EXPECT_EQ(voDraw::GrabScreen(slot, -10, -10, 50, 50), 0);
  EXPECT_EQ(GetSurfacePixel(s, 9, 10), 0u);
  EXPECT_EQ(GetSurfacePixel(s, 10, 9), 0u);
  EXPECT_EQ(GetSurfacePixel(s, 10, 10), 1u);
  EXPECT_EQ(GetSurfacePixel(s, 59, 57), uint32_t(1 + 49 + 64 * 47));
  EXPECT_EQ(GetSurfacePixel(s, 59, 58), 0u);  // below the screen
  // A small object takes what fits.
  const int32_t small = voDraw::CreateObject(4, 4, 2);
  FillSurface(voDraw::ObjectSurface(small), nullptr, 0);
  EXPECT_EQ(voDraw::GrabScreen(small, 2, 2, 60, 40), 0);
  // The 4 x 4 object receives screen pixels 2..5 in both directions, so its last pixel shows
  // screen (5, 5).
  EXPECT_EQ(GetSurfacePixel(voDraw::ObjectSurface(small), 3, 3), uint32_t(1 + 5 + 64 * 5));
  // A rectangle wholly off the screen still counts as success, unlike a slot without a surface.
  EXPECT_EQ(voDraw::GrabScreen(small, 100, 0, 120, 10), 0);  // nothing happens
  EXPECT_NE(voDraw::GrabScreen(small + 1, 0, 0, 4, 4), 0);
}

TEST_P(FillBlitTest, ALostSurfaceDuringABlitIsRestored) {
  const int32_t slot = Numbered(4, 4);
  MarkSurfaceLost(BackBuffer);
  EXPECT_EQ(voDraw::BlitOpaque(0, 0, slot, 0, 0, 4, 4), kSurfaceLost);
  EXPECT_FALSE(BackBuffer->lost);
  EXPECT_EQ(At(0, 0), 0u);  // the draw is dropped
  // The same call now succeeds, because the failed one already restored the target. The source
  // object was never lost and keeps its pixels.
  EXPECT_EQ(voDraw::BlitOpaque(0, 0, slot, 0, 0, 4, 4), 0);
  EXPECT_EQ(At(0, 0), 1u);
}

INSTANTIATE_TEST_SUITE_P(Depths, FillBlitTest, ::testing::Values(16, 32));
