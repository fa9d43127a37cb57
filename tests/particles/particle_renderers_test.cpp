/*
 * Checks what the particle styles draw, at 16 and 32 bits per pixel. For most styles a second,
 * independent description yields a list of primitive calls; it is replayed through the same
 * primitive table that the renderers use, and the two pixel dumps must be equal. The template
 * sprite styles are tested apart, with a draw function that copies the template event at each
 * draw. The random generator is shared state, so it is seeded alike before both runs of a
 * comparison.
 */
#include "particles/particle_renderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/random.h"
#include "common/trunc.h"
#include "draw/image_fixture.h"
#include "draw/pixel_format.h"
#include "draw/primitives.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "particles/emitter_buffers.h"
#include "particles/emitter_record.h"
#include "particles/particle_tables.h"
#include "shell/engine_state.h"

namespace {

constexpr int32_t kEmitter = 3;
constexpr int32_t kTemplate = 5;
constexpr int32_t kAnim = 6;
// A trail holds trailLength + 1 points, so the points here are T0, the newest, to T4, the oldest.
constexpr int32_t kTrail = 4;  // trailLength

// One primitive call of the reference.
enum OpKind { kPut, kAdd, kAddLeft, kLine, kLineAdd };
struct Op {
  OpKind kind;
  // Pixel calls leave x2 and y2 at 0. The colour is packed with red in the low byte, as Col builds
  // it.
  int32_t x1, y1, x2, y2, colour;
};

// Channels stay floats while gradients add up, so they may leave 0 to 255; only Col truncates and
// cuts them.
struct Rgb {
  float r, g, b;
};

// The styles drawn straight from their description, as a list of primitive calls.
class Reference {
 public:
  // Keeps references to the emitter, the particle and the trail, so all three must outlive the
  // object.
  Reference(const EmitterRecord& s, const ParticleSlot& p, const float* trail) : s_(s), p_(p), trail_(trail) {}

  // An age of 1 or more means alive; below that the trail drains from its new end. With L = 4 and
  // age -2 the dots left are T4 to T2 and the lines left are T3-T4 and T2-T3; at age -4 all five
  // dots remain. The order of the calls matters, because later ones draw over earlier ones.
  std::vector<Op> Ops(int32_t style) {
    ops_.clear();
    const int32_t a = p_.age, L = s_.trailLength;
    const bool alive = a >= 1;
    const Rgb S{float(s_.startRed), float(s_.startGreen), float(s_.startBlue)};
    const Rgb E{float(s_.endRed), float(s_.endGreen), float(s_.endBlue)};
    // Runs from the oldest point towards the newest, starting at the end colour and moving one
    // step per point. With the fixture's red the five dots take 20, 56, 92, 128 and 164; one more
    // step would be the start value 200, which the head has.
    auto dots = [&](OpKind k, int32_t from, int32_t to) {
      Rgb c = E;
      for (int32_t i = from; i >= to; --i) Px(k, T(i), 0, 0, c), Up(c);
    };
    // A young particle has only as many segments as its age: at age 3 they are T2-T3, T1-T2 and
    // T0-T1, then the line from T0 to the head. The gradient still begins at the end colour,
    // however few segments there are, and the head line takes the start colour outright.
    auto tailLines = [&](OpKind k, bool thick) {
      Rgb c = E;
      if (alive) {
        for (int32_t j = std::min(a, L); j >= 1; --j) Ln(k, T(j - 1), T(j), c, thick), Up(c);
        Ln(k, P(), T(0), S, thick);
      } else {
        for (int32_t i = L; i >= L + a + 1; --i) Ln(k, T(i - 1), T(i), c, thick), Up(c);
      }
    };
    // Runs the other way, from the start colour down, and stops at i = L - 1, so the segment T3-T4
    // is not drawn for L = 4. The trail part ignores the age: draining only removes the line to
    // the head.
    auto headLines = [&](bool thick) {
      if (alive) Ln(kLine, P(), T(0), S, thick);
      Rgb c = S;
      for (int32_t i = 1; i <= L - 1; ++i) Ln(kLine, T(i - 1), T(i), c, thick), Down(c);
    };
    // One colour for the whole trail, chosen by age. While draining it is frozen at the colour of
    // age particleLife, which for the fixture is red 200 - 10 x 18 = 20, the end colour.
    auto ageLines = [&](OpKind k) {
      if (alive) {
        for (int32_t j = std::min(a, L); j >= 1; --j) Ln(k, T(j - 1), T(j), AC(a), false);
        Ln(k, P(), T(0), AC(a), false);
      } else {
        for (int32_t i = L; i >= L + a + 1; --i) Ln(k, T(i - 1), T(i), AC(s_.particleLife), false);
      }
    };
    auto cross = [&](OpKind k, Rgb c) {
      Px(k, P(), -1, 0, c), Px(k, P(), 1, 0, c), Px(k, P(), 0, -1, c), Px(k, P(), 0, 1, c), Px(k, P(), 0, 0, c);
    };
    // The same five pixels as cross, but fixed to the start colour.
    auto five = [&](OpKind k) {
      Px(k, P(), 1, 0, S), Px(k, P(), -1, 0, S), Px(k, P(), 0, 1, S), Px(k, P(), 0, -1, S), Px(k, P(), 0, 0, S);
    };
    // Five dots: the head, then four positions of a walk moving at most one pixel per axis each
    // time. The steps add up, so the last dot can be 4 pixels away. The x step must take its
    // random number before the y step, or the seeded comparison would differ.
    auto walk = [&](OpKind k) {
      Px(k, P(), 0, 0, AC(a));
      int32_t dx = R(3) - 1, dy = R(3) - 1;
      Px(k, P(), dx, dy, AC(a));
      for (int32_t n = 0; n < 3; ++n) {
        dx += R(3) - 1;
        dy += R(3) - 1;
        Px(k, P(), dx, dy, AC(a));
      }
    };
    // Unlike walk, each offset is taken afresh from the head: two dots within -3 to 2, then one
    // within -2 to 1 on each axis.
    auto sparkle = [&](OpKind k) {
      for (int32_t n = 0; n < 2; ++n) {
        const int32_t dx = R(6) - 3, dy = R(6) - 3;
        Px(k, P(), dx, dy, AC(a));
      }
      const int32_t dx = R(4) - 2, dy = R(4) - 2;
      Px(k, P(), dx, dy, AC(a));
    };
    // Draws lineCount chords of a circle around the emitter position whose radius is the
    // particle's distance from it. In the fixture the distance is (-9.3, -4.8), so the radius is
    // about 10.47. Vertex offsets are truncated before the emitter position and parent offset are
    // added, and each line runs from the new vertex back to the previous one.
    auto polygon = [&](OpKind k) {
      const float rx = p_.x - float(s_.emitX), ry = p_.y - float(s_.emitY);
      const float radius = std::sqrt(rx * rx + ry * ry);
      int32_t theta = TruncToInt32(p_.angle);
      int32_t px = TruncToInt32(radius * SinOfAngle(theta)), py = TruncToInt32(radius * NegCosOfAngle(theta));
      for (int32_t n = 0; n < s_.lineCount; ++n) {
        theta += s_.lineAngleStep;
        const int32_t nx = TruncToInt32(radius * SinOfAngle(theta)), ny = TruncToInt32(radius * NegCosOfAngle(theta));
        ops_.push_back({k, s_.emitX + s_.parentOffsetX + nx, s_.emitY + s_.parentOffsetY + ny,
                        s_.emitX + s_.parentOffsetX + px, s_.emitY + s_.parentOffsetY + py, Col(AC(a))});
        px = nx, py = ny;
      }
    };
    switch (style) {
      case 1: if (alive) Px(kPut, P(), 0, 0, S); break;
      case 2: if (alive) dots(kPut, L, 0), Px(kPut, P(), 0, 0, S); else dots(kPut, L, L + a); break;
      case 3: tailLines(kLine, false); break;
      case 4: if (alive) walk(kPut); break;
      case 5: headLines(false); break;
      // The random number is taken only while the particle is alive, so a draining one leaves the
      // random sequence untouched.
      case 6: if (alive) Px(kPut, P(), 0, 0, DrawRandom() < 16384 ? E : S); break;
      case 7: if (alive) Px(kPut, P(), 0, 0, AC(a)); break;
      case 8:
        // dHalfAB switches the whole style: at 0 it is a lone head dot and nothing while draining;
        // otherwise it is the full trail with a five-pixel head.
        if (dHalfAB == 0) { if (alive) Px(kPut, P(), 0, 0, S); }
        else if (alive) dots(kPut, L, 0), five(kPut);
        else dots(kPut, L, L + a);
        break;
      case 9: if (alive) { if (dHalfAB == 1) cross(kPut, AC(a)); else Px(kPut, P(), 0, 0, AC(a)); } break;
      case 10: if (alive) sparkle(kPut); break;
      case 11: if (alive) polygon(kLine); break;
      case 12: tailLines(kLine, true); break;
      case 13: headLines(true); break;
      case 14: ageLines(kLine); break;
      case 15:
        if (alive) Px(kPut, P(), 0, 0, AC(a)), Px(kPut, P(), 1, 0, AC(a)), Px(kPut, P(), 0, 1, AC(a)), Px(kPut, P(), 1, 1, AC(a));
        break;
      case 20: if (alive) Px(kAdd, P(), 0, 0, AC(a)); break;
      case 21: if (alive) Px(kAddLeft, P(), 0, 0, AC(a)); break;
      case 22: if (alive) walk(kAdd); break;
      // The trail is limited by age here, unlike in styles 2 and 8: at age 1 only T1 and T0 are
      // added, where those styles would dot all five points.
      case 23: if (alive) dots(kAdd, std::min(a, L), 0), five(kAdd); else dots(kAdd, L, L + a); break;
      case 24: if (alive) cross(kAdd, AC(a)); break;
      case 25: if (alive) sparkle(kAddLeft); break;
      case 26: tailLines(kLineAdd, false); break;
      case 27: if (alive) polygon(kLineAdd); break;
      case 28: tailLines(kLineAdd, true); break;
      case 29: ageLines(kLineAdd); break;
      default: break;
    }
    // Returned by value, so the list stays valid after the Reference itself is gone.
    return ops_;
  }

 private:
  struct Pt {
    float x, y;
  };
  Pt P() const { return {p_.x, p_.y}; }
  Pt T(int32_t i) const { return {trail_[2 * i], trail_[2 * i + 1]}; }
  // Colour at age k, stepping from the start colour. At age 3 the fixture gives 200 - 54 = 146,
  // 100 - 12 = 88 and 50 + 60 = 110.
  Rgb AC(int32_t k) const {
    return {float(s_.startRed) - float(k) * s_.ageRedStep, float(s_.startGreen) - float(k) * s_.ageGreenStep,
            float(s_.startBlue) - float(k) * s_.ageBlueStep};
  }
  void Up(Rgb& c) const { c = {c.r + s_.pointRedStep, c.g + s_.pointGreenStep, c.b + s_.pointBlueStep}; }
  void Down(Rgb& c) const { c = {c.r - s_.pointRedStep, c.g - s_.pointGreenStep, c.b - s_.pointBlueStep}; }
  // Truncates first and then keeps the low 8 bits, so values wrap instead of being clamped: -30
  // becomes 226.
  static int32_t Col(Rgb c) {
    return (TruncToInt32(c.r) & 255) | (TruncToInt32(c.g) & 255) << 8 | (TruncToInt32(c.b) & 255) << 16;
  }
  // Scales a random number to 0 to n - 1, given that DrawRandom stays within 0 to 32767; 16384
  // with n = 3 gives floor(1.5) = 1.
  static int32_t R(int32_t n) { return static_cast<int32_t>(std::floor(n * DrawRandom() / 32768.0)); }
  // The coordinate is truncated before the offset is added. The order shows for negative values:
  // -0.5 with an offset of 3 gives 3, while truncating the sum 2.5 would give 2.
  int32_t X(Pt q) const { return TruncToInt32(q.x) + s_.parentOffsetX; }
  int32_t Y(Pt q) const { return TruncToInt32(q.y) + s_.parentOffsetY; }
  void Px(OpKind k, Pt q, int32_t dx, int32_t dy, Rgb c) { ops_.push_back({k, X(q) + dx, Y(q) + dy, 0, 0, Col(c)}); }
  // A thick line is the same line drawn five times, shifted left, right, up and down and last
  // unshifted. A thin one starts at n = 4, which leaves only the unshifted entry.
  void Ln(OpKind k, Pt a, Pt b, Rgb c, bool thick) {
    static const int32_t shifts[5][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
    for (int32_t n = thick ? 0 : 4; n < 5; ++n)
      ops_.push_back({k, X(a) + shifts[n][0], Y(a) + shifts[n][1], X(b) + shifts[n][0], Y(b) + shifts[n][1], Col(c)});
  }

  const EmitterRecord& s_;
  const ParticleSlot& p_;
  const float* trail_;
  std::vector<Op> ops_;
};

// Emitter 3 of a 64 x 48 screen of the parameter's depth: one particle with a
// trail of five points running down and to the left, colours whose point
// steps go below 0 in blue, and a parent offset of (2, 3).
class ParticleDrawTest : public ImageTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  // The screen is opened before its pixel primitives are selected, and the event table is
  // allocated before Ev is used.
  void SetUp() override {
    ImageTest::SetUp();
    OpenScreen(GetParam());
    voDraw::SelectPixelPrimitives(BackBufferBits());
    BuildAllAngleTables();
    AllocateEventTable(16);
    EventRecord& r = Ev(kEmitter);
    r.kind = kKindEmitter;
    EmitterRecord& em = AsEmitter(r);
    em.ringSize = 2;
    em.trailLength = kTrail;
    em.particleLife = 10;
    em.startRed = 200, em.startGreen = 100, em.startBlue = 50;
    em.endRed = 20, em.endGreen = 60, em.endBlue = 250;
    // Point steps are (start - end) / (trailLength + 1), as in (200 - 20) / 5 = 36; age steps are
    // (start - end) / particleLife, as in 180 / 10 = 18. Tests that change a colour or a length
    // must keep in mind that these do not follow.
    em.pointRedStep = 36, em.pointGreenStep = 8, em.pointBlueStep = -40;
    em.ageRedStep = 18, em.ageGreenStep = 4, em.ageBlueStep = -20;
    em.parentOffsetX = 2, em.parentOffsetY = 3;
    em.emitX = 30, em.emitY = 20;
    em.lineCount = 5, em.lineAngleStep = 51;
    // Needs ringSize and trailLength set, and must come before Slot() and Trail(), which point
    // into the allocated ring.
    AllocEmitterBuffers();
    if (GetParam() == 16) SetParticleRenderers16();
    else SetParticleRenderers32();
    ParticleSlot& p = Slot();
    p.age = 3;
    p.x = 20.7f, p.y = 15.2f;
    p.angle = 40.0f;
    p.sizeX = p.sizeY = 1.0f;
    for (int32_t i = 0; i <= kTrail; ++i) Trail()[2 * i] = 20.0f - 3.0f * i, Trail()[2 * i + 1] = 14.0f + 2.0f * i;
  }
  static EmitterRecord& Em() { return AsEmitter(Ev(kEmitter)); }
  static ParticleSlot& Slot() { return EmitterRing(kEmitter).slots[0]; }
  static float* Trail() { return EmitterRing(kEmitter).trails[0]; }

  // Row by row, so pixel (x, y) of the 64-pixel-wide screen is at index y * 64 + x; the tests
  // below index it that way.
  static std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < RenderTarget->height; ++y)
      for (int32_t x = 0; x < RenderTarget->width; ++x) out.push_back(GetSurfacePixel(RenderTarget, x, y));
    return out;
  }
  // Clears the target to a grey, runs `draw` with the screen locked and returns the pixels.
  template <typename F>
  static std::vector<uint32_t> Draw(F draw) {
    // On a grey ground even a black dot changes a pixel, so Changed can count it.
    FillSurface(RenderTarget, nullptr, GetParam() == 16 ? 0x4208 : 0x404040);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(PixelPrimitives.lockScreen(), 1);
    draw();
    voDraw::UnlockScreen();
    return Pixels();
  }
  static std::vector<uint32_t> Render(int32_t style) {
    // The same event serves as the particle's owner and as the source of its style settings.
    return Draw([&] { DrawParticle(style, kEmitter, 0, kEmitter); });
  }
  static std::vector<uint32_t> RenderReference(int32_t style) {
    return Draw([&] {
      for (const Op& op : Reference(Em(), Slot(), Trail()).Ops(style)) {
        const PixelPrimitiveSet& s = PixelPrimitives;
        switch (op.kind) {
          case kPut: s.putPixel(op.x1, op.y1, op.colour); break;
          case kAdd: s.addPixel(op.x1, op.y1, op.colour); break;
          case kAddLeft: s.addPixelFromLeft(op.x1, op.y1, op.colour); break;
          case kLine: s.drawLine(op.x1, op.y1, op.x2, op.y2, op.colour, 1); break;
          case kLineAdd: s.drawLineAdd(op.x1, op.y1, op.x2, op.y2, op.colour, 1); break;
        }
      }
    });
  }
  // Expects two dumps of equal size, since blank is indexed by the positions of a.
  static int32_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& blank) {
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != blank[i];
    return n;
  }
};

}  // namespace

TEST(ParticleColourTest, ChannelsAreTruncatedAndCutToEightBits) {
  // Truncation, not rounding: 255.9 stays 255 and does not wrap to 0.
  EXPECT_EQ(ParticleColour(12.9f, 0.5f, 255.9f), 12 | 0 << 8 | 255 << 16);
  EXPECT_EQ(ParticleColour(256.0f, -1.0f, -0.5f), 0 | 255 << 8 | 0 << 16);
  // NaN and a value far beyond the int32 range must both give a channel of 0; 300 wraps to 300 -
  // 256 = 44.
  EXPECT_EQ(ParticleColour(NAN, 1e20f, 300.0f), 0 | 0 << 8 | 44 << 16);
}

TEST_P(ParticleDrawTest, StartDotLandsOnTheTruncatedPositionPlusTheParentOffset) {
  Slot().x = 10.9f, Slot().y = -0.5f;
  Em().parentOffsetX = 3, Em().parentOffsetY = 4;
  Em().startRed = 256;  // wraps to 0
  const std::vector<uint32_t> blank = Draw([] {});
  const std::vector<uint32_t> drawn = Render(1);
  EXPECT_EQ(Changed(drawn, blank), 1);
  const uint32_t want = ColorToPixel(PixelFormat, 0 | 100 << 8 | 50 << 16);
  // Column 13 is trunc(10.9) + 3 and row 4 is trunc(-0.5) + 4. Flooring -0.5 would put the dot in
  // row 3.
  EXPECT_EQ(drawn[4 * 64 + 13], want);
}

TEST_P(ParticleDrawTest, EveryStyleMatchesItsReferenceAliveAndDraining) {
  const std::vector<uint32_t> blank = Draw([] {});
  for (int32_t half : {0, 1}) {
    dHalfAB = half;
    // With a trail length of 4 these cover a living particle younger than its trail, the youngest
    // one, a half-drained trail and the last age at which all dots are still drawn.
    for (int32_t age : {3, 1, -2, -4}) {
      Slot().age = age;
      for (int32_t style = 0; style < kParticleRendererCount; ++style) {
        // The template sprites have no case in Reference; TemplateSpriteTest covers them.
        if (style >= 16 && style <= 19) continue;
        SCOPED_TRACE(testing::Message() << "style " << style << " age " << age << " dHalfAB " << half);
        // Both runs must start from the same seed, or styles that use random numbers would place
        // their dots differently.
        SeedRandom(77);
        const std::vector<uint32_t> got = Render(style);
        SeedRandom(77);
        const std::vector<uint32_t> want = RenderReference(style);
        EXPECT_EQ(got, want);
        // Keeps the comparison from passing on two empty pictures.
        if (age == 3 && style != 0) {
          EXPECT_GT(Changed(got, blank), 0);
        }
      }
    }
  }
}

TEST_P(ParticleDrawTest, ColourStepsBelowZeroWrap) {
  // Tail gradient of style 2: blue 250, 210, ..., 90; then below zero for a longer fall.
  Em().pointBlueStep = -100;
  // L + a = 0, so the dots reach T0, and a draining particle has no head dot to cover it.
  Slot().age = -4;
  const std::vector<uint32_t> got = Render(2);
  // T0 is the fifth dot: blue 250 - 4 x 100 = -150, cut to 8 bits: 106.
  const uint32_t want = ColorToPixel(PixelFormat, (20 + 4 * 36) | (60 + 4 * 8) << 8 | 106 << 16);
  // T0 is (20, 14); the parent offset (2, 3) puts it at column 22, row 17.
  EXPECT_EQ(got[(14 + 3) * 64 + 20 + 2], want);
}

TEST_P(ParticleDrawTest, DrawingIsCutToAWorkSurfaceShorterThanTheScreen) {
  // A target of 64 x 8 with the clip rectangle still the whole screen.
  Surface* shortTarget = CreateSurface(64, 8, RenderTarget->format);
  ASSERT_NE(shortTarget, nullptr);
  Surface* screen = RenderTarget;
  RenderTarget = shortTarget;
  FillSurface(shortTarget, nullptr, 0);
  Slot().y = 40.0f;  // far below the surface
  // With the offset of 3 the points lie in rows 5, 15, 25, 35 and 45, so only T0 and the start of
  // the line to T1 fall within the 8 rows.
  for (int32_t i = 0; i <= kTrail; ++i) Trail()[2 * i + 1] = 2.0f + 10.0f * i;  // the trail runs out of it
  ASSERT_EQ(PixelPrimitives.lockScreen(), 1);
  for (int32_t style = 1; style < kParticleRendererCount; ++style) DrawParticle(style, kEmitter, 0, kEmitter);
  voDraw::UnlockScreen();
  int32_t drawn = 0;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 64; ++x) drawn += GetSurfacePixel(shortTarget, x, y) != 0;
  EXPECT_GT(drawn, 0);  // the part of the trail inside is drawn
  // The target is switched back before the short surface is released, so RenderTarget never points
  // at a released one.
  RenderTarget = screen;
  ReleaseSurface(shortTarget);
}

TEST_P(ParticleDrawTest, BadIndexesDrawNothing) {
  const std::vector<uint32_t> blank = Draw([] {});
  EXPECT_EQ(Draw([] {
              // The ring has two slots, so 0 and 1 are its only valid indexes.
              DrawParticle(1, kEmitter, 2, kEmitter);   // slot outside the ring
              DrawParticle(1, kEmitter, -1, kEmitter);
              DrawParticle(1, 99, 0, kEmitter);         // no such owner
              DrawParticle(1, kEmitter, 0, -7);         // no such style
              DrawParticle(30, kEmitter, 0, kEmitter);  // no such renderer
              DrawParticle(1, 7, 0, 7);                 // no ring
            }),
            blank);
  // With the renderers cleared, even a valid style, owner and slot must leave the picture blank.
  ClearParticleRenderers();
  EXPECT_EQ(Render(1), blank);
}

INSTANTIATE_TEST_SUITE_P(Depths, ParticleDrawTest, ::testing::Values(16, 32));

namespace {

// The template sprites (styles 16 to 19) with a draw type that records what
// the template event holds at each draw.
std::vector<EventRecord> Drawn;
// Stores a copy, because one particle can draw the same template event several times with new
// values.
void RecordDraw(int32_t e) { Drawn.push_back(Ev(e)); }

class TemplateSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    BuildAllAngleTables();
    AllocateEventTable(16);
    Drawn.clear();
    // Entry 7 is the one the template selects through dDrawFn below.
    DrawTypeTable[7] = RecordDraw;
    EventRecord& r = Ev(kEmitter);
    r.kind = kKindEmitter;
    EmitterRecord& em = AsEmitter(r);
    em.ringSize = 1;
    em.trailLength = 2;
    em.particleLife = 9;
    em.templateEvent = kTemplate;
    em.parentOffsetX = 5, em.parentOffsetY = 6;
    em.afterimageCount = 3;
    // The point steps span trailLength + 1 = 3 points: alpha 10 + 3 x 30 = 100 and zoom 50 + 3 x
    // 50 = 200, the start values.
    em.alphaFade = 1, em.alphaStart = 100, em.alphaEnd = 10, em.pointAlphaStep = 30, em.ageAlphaStep = 10;
    em.zoomFade = 1, em.zoomStart = 200, em.zoomEnd = 50, em.pointZoomStep = 50, em.ageZoomStep = 15;
    em.templateFlags = 1;
    AllocEmitterBuffers();
    SetParticleRenderers32();
    EventRecord& t = Ev(kTemplate);
    t.kind = kKindSprite;
    t.dDrawFn = 7;
    t.cCentX = 4, t.cCentY = 2;
    t.baseSrcX1 = 1, t.cAnimY = 2, t.baseSrcX2 = 9, t.baseSrcY2 = 10;
    t.celWidth = 8, t.celHeight = 8, t.celsPerRow = 3;
    ParticleSlot& p = EmitterRing(kEmitter).slots[0];
    // Age 4 at (10.5, 20.25) with angle 64; the trail below is T0 (10, 18), T1 (10, 16) and T2 (8,
    // 16).
    p = {4, 10.5f, 20.25f, 8.0f, 8.0f, 0.0f, 0.0f, 64.0f, 1.0f, 0};
    float* trail = EmitterRing(kEmitter).trails[0];
    const float pts[] = {10, 18, 10, 16, 8, 16};
    std::copy(std::begin(pts), std::end(pts), trail);
  }
  void TearDown() override { ResetEngineState(); }
  static EmitterRecord& Em() { return AsEmitter(Ev(kEmitter)); }
  static ParticleSlot& P() { return EmitterRing(kEmitter).slots[0]; }
};

}  // namespace

TEST_F(TemplateSpriteTest, HeadSpriteTakesPositionAngleFadeAndZoom) {
  DrawParticle(16, kEmitter, 0, kEmitter);
  ASSERT_EQ(Drawn.size(), 1u);
  const EventRecord& t = Drawn[0];
  // Drawing position is the particle plus the parent offset less the template's centre: 10.5 + 5 -
  // 4 = 11.5. cXnpos keeps the particle's own position without either.
  EXPECT_FLOAT_EQ(t.dXdwpos, 10.5f + 5 - 4);
  EXPECT_FLOAT_EQ(t.dYdwpos, 20.25f + 6 - 2);
  EXPECT_FLOAT_EQ(t.cXnpos, 10.5f);
  EXPECT_FLOAT_EQ(t.cXpos, 10.0f);  // trail point 0
  EXPECT_FLOAT_EQ(t.cYpos, 18.0f);
  EXPECT_EQ(t.dWaveMd, 3);
  EXPECT_EQ(t.dAngle, 64);
  EXPECT_EQ(t.dBlend, 100 - 4 * 10);
  EXPECT_FLOAT_EQ(t.dZoom, 200.0f - 4 * 15);
  // One age step beyond the current zoom: 140 - 15 = 125.
  EXPECT_FLOAT_EQ(t.trailZoom, t.dZoom - 15);
  EXPECT_EQ(t.dDrawX1, 1);  // no animation: the base rectangle
  EXPECT_EQ(t.dDrawY1, 2);
  EXPECT_EQ(t.dDrawX2, 9);
  EXPECT_EQ(t.dDrawY2, 10);
  // Draining: style 16 draws nothing, and neither does a template of 0.
  P().age = -1;
  DrawParticle(16, kEmitter, 0, kEmitter);
  P().age = 4;
  Em().templateEvent = 0;
  DrawParticle(16, kEmitter, 0, kEmitter);
  EXPECT_EQ(Drawn.size(), 1u);
}

TEST_F(TemplateSpriteTest, TrailSpritesFadeFromTheEndValues) {
  DrawParticle(17, kEmitter, 0, kEmitter);
  // Trail points min(4, 2 - 1) = 1 down to 0, then the head.
  ASSERT_EQ(Drawn.size(), 3u);
  EXPECT_FLOAT_EQ(Drawn[0].cXnpos, 10.0f);  // T1
  EXPECT_FLOAT_EQ(Drawn[0].cYnpos, 16.0f);
  EXPECT_FLOAT_EQ(Drawn[0].cXpos, 8.0f);    // T2
  // The angle follows the movement from the older point T2 to T1, which is (2, 0).
  EXPECT_EQ(Drawn[0].dAngle, AngleOfOrDefault(2.0f, 0.0f, 0));
  EXPECT_EQ(Drawn[0].dBlend, 10);
  EXPECT_FLOAT_EQ(Drawn[0].dZoom, 50.0f);
  // One point step above the end values: 10 + 30 = 40, and zoom 50 + 50 = 100.
  EXPECT_EQ(Drawn[1].dBlend, 40);
  EXPECT_FLOAT_EQ(Drawn[1].dZoom, 100.0f);
  // The head takes the plain start values here; style 16 fades it by age and gives 60 and 140 for
  // the same particle.
  EXPECT_EQ(Drawn[2].dBlend, 100);
  EXPECT_FLOAT_EQ(Drawn[2].dZoom, 200.0f);
  // Draining at -1: only T2, with cXnpos the newer point T1.
  Drawn.clear();
  P().age = -1;
  DrawParticle(17, kEmitter, 0, kEmitter);
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_FLOAT_EQ(Drawn[0].dXdwpos, 8.0f + 5 - 4);
  EXPECT_FLOAT_EQ(Drawn[0].cXnpos, 10.0f);
  EXPECT_FLOAT_EQ(Drawn[0].cXpos, 8.0f);
}

TEST_F(TemplateSpriteTest, CelsOfTheAnimation) {
  Ev(kTemplate).animEvent = kAnim;
  int32_t lastCel = 5;
  // The draw code reads the last cel number from byte 20 of the animation event; memcpy writes it
  // there without needing a named field.
  std::memcpy(reinterpret_cast<uint8_t*>(&Ev(kAnim)) + 20, &lastCel, 4);
  Ev(kTemplate).cAnimSp = 1;  // a cel per two frames of age
  DrawParticle(16, kEmitter, 0, kEmitter);
  ASSERT_EQ(Drawn.size(), 1u);
  // With an animation the x comes from the cel column alone, 16 and not 17, so baseSrcX1 is not
  // added; cAnimY still is added to y.
  EXPECT_EQ(Drawn[0].dDrawX1, 2 * 8);  // cel 4 / 2 = 2 of row 0
  EXPECT_EQ(Drawn[0].dDrawY1, 2);
  // Once over the life at age 9: trunc(6 / 10 x 9) = 5, stored in cNowFrm.
  Drawn.clear();
  P().age = 9;
  DrawParticle(18, kEmitter, 0, kEmitter);
  EXPECT_EQ(Drawn[0].cNowFrm, 5);
  // Cel 5 in rows of three is column 5 % 3 = 2 and row 5 / 3 = 1.
  EXPECT_EQ(Drawn[0].dDrawX1, 2 * 8);
  EXPECT_EQ(Drawn[0].dDrawY1, 1 * 8 + 2);
  // celsPerRow 0 draws cel 0; an animation count of -1 draws nothing.
  Drawn.clear();
  // The row and column come from dividing by celsPerRow, so 0 needs a case of its own.
  Ev(kTemplate).celsPerRow = 0;
  DrawParticle(18, kEmitter, 0, kEmitter);
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].dDrawX1, 0);
  EXPECT_EQ(Drawn[0].dDrawY1, 2);
  lastCel = -1;
  std::memcpy(reinterpret_cast<uint8_t*>(&Ev(kAnim)) + 20, &lastCel, 4);
  DrawParticle(16, kEmitter, 0, kEmitter);
  DrawParticle(19, kEmitter, 0, kEmitter);
  // The one entry is still the celsPerRow draw from above; neither call added to it.
  EXPECT_EQ(Drawn.size(), 1u);
}
