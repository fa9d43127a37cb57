#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/byte_io.h"
#include "common/event_index.h"
#include "common/format.h"
#include "common/random.h"
#include "common/sjis.h"
#include "common/trunc.h"

TEST(TruncToInt32, FollowsX86Truncation) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {2.7, 2},
      {-2.7, -2},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, INT32_MIN},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {3e9, INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MIN},
      {std::nan(""), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.in), c.out) << c.in;
}

TEST(Random, SeededWithOneDrawsTheKnownSequence) {
  SeedRandom(1);
  EXPECT_EQ(DrawRandom(), 41);
  EXPECT_EQ(DrawRandom(), 18467);
  EXPECT_EQ(DrawRandom(), 6334);
  EXPECT_EQ(DrawRandom(), 26500);
  SeedRandom(1);
  EXPECT_EQ(DrawRandom(), 41);
}

TEST(ByteReader, ReadsLittleEndianAndFailsPastTheEnd) {
  const uint8_t data[] = {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0x01};
  ByteReader r(data, sizeof data);
  EXPECT_EQ(r.ReadI32(), 0x12345678);
  EXPECT_EQ(r.ReadI16(), -1);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.ReadI32(), 0);  // only one byte left
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.ReadU8(), 0);  // stays failed
}

TEST(ByteWriter, RoundTripsThroughTheReader) {
  ByteWriter w;
  w.WriteI32(-5);
  w.WriteF32(1.5f);
  w.WriteI16(300);
  w.WriteU8(7);
  ByteReader r(w.bytes());
  EXPECT_EQ(r.ReadI32(), -5);
  EXPECT_EQ(r.ReadF32(), 1.5f);
  EXPECT_EQ(r.ReadI16(), 300);
  EXPECT_EQ(r.ReadU8(), 7);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(FormatRestricted, IntegerConversionsOnlyAndBounded) {
  struct Case {
    const char* fmt;
    int32_t arg;
    const char* out;
  } cases[] = {
      {"%d", -45, "-45"},
      {"HP %05d", 42, "HP 00042"},
      {"%x/%X", 255, "ff/FF"},
      {"%u", -1, "4294967295"},
      {"%o", 8, "10"},
      {"%c", 65, "A"},
      {"100%%", 0, "100%"},
      {"%s", 1, "%s"},        // a string conversion is printed as it stands
      {"%n%d", 3, "%n3"},     // so is %n
      {"%f", 3, "%f"},
      {"%ld", 7, "7"},
      {"%-4d|", 7, "7   |"},
      {"end%", 1, "end%"},
      // A "*" width or precision takes the argument too, as every conversion does.
      {"%*d", 3, "  3"},
      {"%*d|", -3, "-3 |"},
      {"%.*d", 3, "003"},
      {"%.*d", -2, "-2"},
      // "h" and "hh" convert to 16 and 8 bits.
      {"%hd", 70000, "4464"},
      {"%hx", 70000, "1170"},
      {"%hhd", 200, "-56"},
      // Every flag is kept however many come before it (found by fuzz_format).
      {"%0000000+d", 5, "+5"},
      {"%-0-0-0-0 5d|", 7, " 7   |"},
      {"%#######x", 255, "0xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatRestricted(c.fmt, c.arg), c.out) << c.fmt;
  char small[6];
  EXPECT_EQ(FormatRestricted(small, sizeof small, "%d%d", 1234), 5u);
  EXPECT_STREQ(small, "12341");
  EXPECT_EQ(FormatRestricted("%999999999999d", 1, 16).size(), 16u);
  EXPECT_EQ(FormatRestricted("%*d", INT32_MIN, 16).size(), 16u);
  // A width past the output is the C library's padding cut, not a narrower field (found by fuzz_format).
  char eight[8];
  FormatRestricted(eight, sizeof eight, "%020d", 1593835525);
  EXPECT_STREQ(eight, "0000000");
  FormatRestricted(eight, sizeof eight, "%.12x", 255);
  EXPECT_STREQ(eight, "0000000");
}

// Widths and precisions past the output print the C library's text cut
// there: the spaces before a number count its whole precision (found by
// fuzz_format: "%+70.50u" into 47 bytes gave 12 spaces, not 20).
TEST(FormatRestricted, WideFieldsAreTheCLibrarysTextCut) {
  const char* const formats[] = {"%+70.50u", "%100.40d", "%100.9999d", "%9999.100d", "%-100.50x|", "%0100.50d",
                                 "% 70.60o", "%#70.50x", "%#70.50o", "%0100d", "%70d|", "%.100d", "%60.45hd"};
  for (const char* fmt : formats) {
    for (int32_t arg : {892207062, -5, 0}) {
      char want[47], got[47];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      std::snprintf(want, sizeof want, fmt, arg);
#pragma GCC diagnostic pop
      FormatRestricted(got, sizeof got, fmt, arg);
      EXPECT_STREQ(got, want) << fmt << " of " << arg;
    }
  }
}

TEST(Sjis, LeadBytesAndLenientConversion) {
  EXPECT_TRUE(IsSjisLeadByte(0x81));
  EXPECT_TRUE(IsSjisLeadByte(0x9F));
  EXPECT_TRUE(IsSjisLeadByte(0xE0));
  EXPECT_TRUE(IsSjisLeadByte(0xFC));
  EXPECT_FALSE(IsSjisLeadByte(0x80));
  EXPECT_FALSE(IsSjisLeadByte(0xA0));
  EXPECT_FALSE(IsSjisLeadByte('A'));
  // "あ" is 0x82 0xA0 in CP932.
  EXPECT_EQ(Cp932ToUtf8("\x82\xA0"), "\xE3\x81\x82");
  EXPECT_EQ(Utf8ToCp932("\xE3\x81\x82"), "\x82\xA0");
  // A lone lead byte at the end is replaced, not a failure.
  EXPECT_EQ(Cp932ToUtf8("A\x82"), "A\xEF\xBF\xBD");
}

TEST(EventIndex, RangesAndTheRunningEvent) {
  EXPECT_TRUE(IsEventIndex(0, 3));
  EXPECT_FALSE(IsEventIndex(3, 3));
  EXPECT_FALSE(IsEventIndex(-1, 3));
  EXPECT_TRUE(IsEventOrSelf(3, 3, 3));  // the spare record when it is running
  EXPECT_FALSE(IsEventOrSelf(3, 3, 1));
  int64_t first = -2, count = 10;
  EXPECT_TRUE(ClipEventRange(first, count, 5));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, 5);
  first = 7;
  count = 2;
  EXPECT_FALSE(ClipEventRange(first, count, 5));
}
