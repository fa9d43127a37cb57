// The particle drawing styles. Each style is a template over the primitive it
// draws with, so the 16-bit and the 32-bit members are the same code calling
// the primitive of their depth directly; every write goes through the
// primitive's clip to ClipRect and to the locked surface.
#include "particles/particle_renderers.h"

#include <algorithm>
#include <cmath>

#include "common/do_nothing.h"
#include "common/random.h"
#include "common/trunc.h"
#include "draw/primitives.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/events_state.h"
#include "particles/emitter_buffers.h"
#include "particles/emitter_record.h"
#include "particles/particle_tables.h"

// Packs the channels with red in the lowest byte: 255, 128, 0 gives 0x0080FF. Each value is cut to
// its low 8 bits, not limited, so 256 becomes 0 and -1 becomes 255; a gradient that runs past its
// end wraps round.
int32_t ParticleColour(float red, float green, float blue) {
  auto channel = [](float v) { return static_cast<uint32_t>(TruncToInt32(v)) & 0xFFu; };
  return static_cast<int32_t>(channel(red) | channel(green) << 8 | channel(blue) << 16);
}

// The owner supplies the particle and the style supplies its look, so one emitter's particles can
// be drawn with the settings of another. A number outside the table or an empty entry draws
// nothing.
void DrawParticle(int32_t renderer, int32_t owner, int32_t slot, int32_t style) {
  if (renderer < 0 || renderer >= kParticleRendererCount || !ParticleRendererTable[renderer]) return;
  ParticleRendererTable[renderer](owner, slot, style);
}

namespace {

using PixelFn = int32_t (*)(int32_t x, int32_t y, int32_t colour);
using LineFn = int32_t (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t clipMode);

// Lines test each pixel against the clip rectangle.
constexpr int32_t kLineClipMode = 1;
// A polygon never needs more edges than there are angle steps: after that the
// corners repeat.
constexpr int32_t kMaxPolygonEdges = 4096;

// The particle being drawn, gathered once per call.
struct Particle {
  // Source of the ring, the trail length, the particle life and the emission point.
  const EmitterRecord* owner;
  // Source of the colours, the gradient steps, the parent offset and the template settings.
  const EmitterRecord* style;
  const ParticleSlot* p;
  const float* trail;  // points 0..last, x then y
  int32_t last;        // the owner's trailLength cut to the slot's trail; -1: no points
  // At least 1 while the particle lives; at 0 or below, the trail styles use it to work out how
  // much of the tail is left.
  int32_t age;
  int64_t offsetX;     // the style's parent offset
  int64_t offsetY;
};

// Collects all that a style reads, and fails when either event is missing or the slot lies outside
// the ring, so the drawing bodies need no checks of their own.
bool Gather(int32_t owner, int32_t slot, int32_t style, Particle* out) {
  EventRecord* o = FindEvent(owner);
  EventRecord* s = FindEvent(style);
  if (!o || !s) return false;
  const ParticleRing ring = EmitterRing(owner);
  if (!ring.slots || slot < 0 || slot >= ring.size) return false;
  Particle& d = *out;
  d.owner = &AsEmitter(*o);
  d.style = &AsEmitter(*s);
  d.p = &ring.slots[slot];
  d.trail = ring.trails ? ring.trails[slot] : nullptr;
  // A trail length of L uses the points 0..L, one more than L. With trailLength 10 and 8 stored
  // points the last index is 7; without points it is -1, which makes the loops over the trail
  // empty.
  d.last = d.trail ? std::clamp(d.owner->trailLength, -1, ring.trailPoints - 1) : -1;
  d.age = d.p->age;
  d.offsetX = d.style->parentOffsetX;
  d.offsetY = d.style->parentOffsetY;
  return true;
}

// Holds a sum at the 32-bit limits instead of letting it wrap, so a point far off one side of the
// screen cannot reappear on the other.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

struct Point {
  float x, y;
};
Point Head(const Particle& d) { return {d.p->x, d.p->y}; }
// Trail point i; the caller keeps i within 0..last.
Point TrailPoint(const Particle& d, int32_t i) { return {d.trail[2 * i], d.trail[2 * i + 1]}; }

// The position is cut to a whole pixel before the offsets are added, so a shift of 1 moves the
// result by exactly one pixel unless it is held at a limit. Cutting goes towards zero: -0.5 lands
// on 0.
int32_t ScreenX(const Particle& d, float x, int32_t shift = 0) {
  return Saturate(int64_t(TruncToInt32(x)) + d.offsetX + shift);
}
int32_t ScreenY(const Particle& d, float y, int32_t shift = 0) {
  return Saturate(int64_t(TruncToInt32(y)) + d.offsetY + shift);
}

struct Rgb {
  float r, g, b;
};
Rgb StartColour(const EmitterRecord& s) {
  return {static_cast<float>(s.startRed), static_cast<float>(s.startGreen), static_cast<float>(s.startBlue)};
}
Rgb EndColour(const EmitterRecord& s) {
  return {static_cast<float>(s.endRed), static_cast<float>(s.endGreen), static_cast<float>(s.endBlue)};
}
// AC(k): the start colour less k age steps.
Rgb AgeColour(const EmitterRecord& s, int32_t k) {
  const float f = static_cast<float>(k);
  return {static_cast<float>(s.startRed) - f * s.ageRedStep, static_cast<float>(s.startGreen) - f * s.ageGreenStep,
          static_cast<float>(s.startBlue) - f * s.ageBlueStep};
}
// Used when a trail is walked from its oldest point to the newest: it starts at the end colour and
// moves towards the start colour by one point step.
void StepUp(Rgb& c, const EmitterRecord& s) {
  c.r += s.pointRedStep;
  c.g += s.pointGreenStep;
  c.b += s.pointBlueStep;
}
// The opposite walk, from the head outwards, starting at the start colour.
void StepDown(Rgb& c, const EmitterRecord& s) {
  c.r -= s.pointRedStep;
  c.g -= s.pointGreenStep;
  c.b -= s.pointBlueStep;
}
int32_t Ref(const Rgb& c) { return ParticleColour(c.r, c.g, c.b); }

// Age 0 already counts as dead. Single-dot styles then draw nothing, while trail styles go on with
// what remains of the tail.
bool Alive(const Particle& d) { return d.age >= 1; }

// r(n) = floor(n x rand() / 32768).
int32_t RandomOffset(int32_t n) { return n * DrawRandom() / (kRandomMax + 1); }

template <PixelFn Px>
void PixelAt(const Particle& d, Point q, int32_t dx, int32_t dy, int32_t colour) {
  Px(ScreenX(d, q.x, dx), ScreenY(d, q.y, dy), colour);
}

// The head, then the four neighbours (styles 9 and 24 order them left, right, up, down, head).
template <PixelFn Px>
void CrossWithHeadLast(const Particle& d, int32_t colour) {
  const Point p = Head(d);
  PixelAt<Px>(d, p, -1, 0, colour);
  PixelAt<Px>(d, p, 1, 0, colour);
  PixelAt<Px>(d, p, 0, -1, colour);
  PixelAt<Px>(d, p, 0, 1, colour);
  PixelAt<Px>(d, p, 0, 0, colour);
}
// The five-pixel head of styles 8 and 23: right, left, down, up, centre.
template <PixelFn Px>
void FivePixelHead(const Particle& d, int32_t colour) {
  const Point p = Head(d);
  PixelAt<Px>(d, p, 1, 0, colour);
  PixelAt<Px>(d, p, -1, 0, colour);
  PixelAt<Px>(d, p, 0, 1, colour);
  PixelAt<Px>(d, p, 0, -1, colour);
  PixelAt<Px>(d, p, 0, 0, colour);
}

// Trail dots from point `first` down to point `stop`, in the tail gradient.
template <PixelFn Px>
void TailDots(const Particle& d, int32_t first, int32_t stop) {
  // The gradient starts at the first dot drawn, not at a fixed point index: with `first` 5 and
  // d.last 3, point 3 gets the end colour and the points 2, 1 and 0 follow one step apart.
  Rgb c = EndColour(*d.style);
  for (int32_t i = std::min(first, d.last); i >= std::max(stop, 0); --i) {
    PixelAt<Px>(d, TrailPoint(d, i), 0, 0, Ref(c));
    StepUp(c, *d.style);
  }
}
// A draining particle's dots: TL down to T(L + a).
template <PixelFn Px>
void DrainingDots(const Particle& d) {
  // With d.last 5, age -2 leaves the points 5, 4 and 3, and age 0 leaves only point 5: the oldest
  // dots are the last to go. The sum is made in 64 bits so that a very low age cannot overflow it.
  TailDots<Px>(d, d.last, int32_t(std::max<int64_t>(int64_t(d.last) + d.age, 0)));
}

// Style 1.
template <PixelFn Px>
void StartDot(const Particle& d) {
  if (Alive(d)) PixelAt<Px>(d, Head(d), 0, 0, Ref(StartColour(*d.style)));
}
// Style 2.
template <PixelFn Px>
void DottedTrail(const Particle& d) {
  if (!Alive(d)) return DrainingDots<Px>(d);
  // The tail goes first so that the head pixel lies on top where they meet.
  TailDots<Px>(d, d.last, 0);
  PixelAt<Px>(d, Head(d), 0, 0, Ref(StartColour(*d.style)));
}
// Styles 4 and 22: the head and a random walk of four pixels.
template <PixelFn Px>
void RandomWalk(const Particle& d) {
  if (!Alive(d)) return;
  const int32_t colour = Ref(AgeColour(*d.style, d.age));
  const Point p = Head(d);
  PixelAt<Px>(d, p, 0, 0, colour);
  int32_t dx = 0, dy = 0;
  for (int32_t k = 0; k < 4; ++k) {
    // RandomOffset(3) - 1 gives -1, 0 or 1. The offsets add up from pixel to pixel, so the fourth
    // lies at most 4 pixels from the head on either axis. The walk is drawn afresh on each call
    // and is not kept with the particle.
    dx += RandomOffset(3) - 1;
    dy += RandomOffset(3) - 1;
    PixelAt<Px>(d, p, dx, dy, colour);
  }
}
// Style 6.
template <PixelFn Px>
void FlickerDot(const Particle& d) {
  if (!Alive(d)) return;
  // 0x4000 is half of the 32768 possible values, so the two colours are equally likely on each
  // call.
  const int32_t colour = DrawRandom() < 0x4000 ? Ref(EndColour(*d.style)) : Ref(StartColour(*d.style));
  PixelAt<Px>(d, Head(d), 0, 0, colour);
}
// Styles 7, 20 and 21.
template <PixelFn Px>
void AgeDot(const Particle& d) {
  // The styles that share this body differ only in the primitive: 7 replaces the pixel, 20 and 21
  // use the two additive ones.
  if (Alive(d)) PixelAt<Px>(d, Head(d), 0, 0, Ref(AgeColour(*d.style, d.age)));
}
// Style 8.
template <PixelFn Px>
void BlinkTrail(const Particle& d) {
  // dHalfAB is shared by all particles, so they blink together. In its 0 phase only the head pixel
  // is shown, and a dead particle shows nothing; in the other phase the tail and the five-pixel
  // head appear.
  if (dHalfAB == 0) {
    if (Alive(d)) PixelAt<Px>(d, Head(d), 0, 0, Ref(StartColour(*d.style)));
    return;
  }
  if (!Alive(d)) return DrainingDots<Px>(d);
  TailDots<Px>(d, d.last, 0);
  FivePixelHead<Px>(d, Ref(StartColour(*d.style)));
}
// Style 9.
template <PixelFn Px>
void BlinkCross(const Particle& d) {
  if (!Alive(d)) return;
  const int32_t colour = Ref(AgeColour(*d.style, d.age));
  // The cross appears in one phase only; in the other the particle shrinks to its centre pixel in
  // the same colour.
  if (dHalfAB == 1) CrossWithHeadLast<Px>(d, colour);
  else PixelAt<Px>(d, Head(d), 0, 0, colour);
}
// Styles 10 and 25: three pixels scattered about the head.
template <PixelFn Px>
void Sparkle(const Particle& d) {
  if (!Alive(d)) return;
  const int32_t colour = Ref(AgeColour(*d.style, d.age));
  const Point p = Head(d);
  for (int32_t k = 0; k < 2; ++k) {
    // RandomOffset(6) - 3 covers -3..2, so the scatter leans one pixel to the left and up. The two
    // draws are separate statements because C++ does not fix the order in which call arguments are
    // evaluated.
    const int32_t dx = RandomOffset(6) - 3;
    const int32_t dy = RandomOffset(6) - 3;
    PixelAt<Px>(d, p, dx, dy, colour);
  }
  // The third pixel stays closer to the head, within -2..1 on each axis.
  const int32_t dx = RandomOffset(4) - 2;
  const int32_t dy = RandomOffset(4) - 2;
  PixelAt<Px>(d, p, dx, dy, colour);
}
// Style 15.
template <PixelFn Px>
void Square(const Particle& d) {
  if (!Alive(d)) return;
  // The head is the top left pixel of the 2 by 2 block, not its middle.
  const int32_t colour = Ref(AgeColour(*d.style, d.age));
  const Point p = Head(d);
  PixelAt<Px>(d, p, 0, 0, colour);
  PixelAt<Px>(d, p, 1, 0, colour);
  PixelAt<Px>(d, p, 0, 1, colour);
  PixelAt<Px>(d, p, 1, 1, colour);
}
// Style 23: young-limited additive dots, then the five-pixel head.
template <PixelFn Px>
void GlowTrail(const Particle& d) {
  if (!Alive(d)) return DrainingDots<Px>(d);
  // Starting at the age keeps out the points beyond it: at age 2 with d.last 8, only the points 2,
  // 1 and 0 are drawn, with the end colour on point 2.
  TailDots<Px>(d, d.age, 0);
  FivePixelHead<Px>(d, Ref(StartColour(*d.style)));
}
// Style 24.
template <PixelFn Px>
void AgeCross(const Particle& d) {
  if (Alive(d)) CrossWithHeadLast<Px>(d, Ref(AgeColour(*d.style, d.age)));
}

// One line, or with Thick the five lines shifted left, right, up, down and not.
template <LineFn Ln, bool Thick>
void LineBetween(const Particle& d, Point a, Point b, int32_t colour) {
  // A thin line starts at the last entry, the unshifted one; a thick line runs through all five,
  // so its middle is drawn last.
  static constexpr int32_t kShifts[5][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
  for (int32_t k = Thick ? 0 : 4; k < 5; ++k) {
    const int32_t sx = kShifts[k][0], sy = kShifts[k][1];
    // Both ends get the same shift, which keeps the five lines parallel and the same length unless
    // an end is held at a 32-bit limit.
    Ln(ScreenX(d, a.x, sx), ScreenY(d, a.y, sy), ScreenX(d, b.x, sx), ScreenY(d, b.y, sy), colour, kLineClipMode);
  }
}
// Lines T(i-1)->Ti for i from `first` down to `stop` (at least 1); colour by `colourOf`.
template <LineFn Ln, bool Thick, typename Colour>
void TrailLinesDown(const Particle& d, int64_t first, int64_t stop, Colour colourOf) {
  // Segment i joins the points i-1 and i, hence the lower bound of 1. The colour function is
  // called once per segment from the oldest on, so one with state can step a gradient. The bounds
  // are 64-bit because callers add the age to the last index.
  for (int64_t i = std::min<int64_t>(first, d.last); i >= std::max<int64_t>(stop, 1); --i)
    LineBetween<Ln, Thick>(d, TrailPoint(d, int32_t(i) - 1), TrailPoint(d, int32_t(i)), colourOf());
}
// Styles 3, 12, 26 and 28.
template <LineFn Ln, bool Thick>
void LinedTrail(const Particle& d) {
  Rgb c = EndColour(*d.style);
  // Returns the present colour and then steps it, so the oldest segment drawn gets the pure end
  // colour.
  auto tail = [&] {
    const int32_t colour = Ref(c);
    StepUp(c, *d.style);
    return colour;
  };
  // With d.last 5 and age -2 the lower bound is 4, so the segments 5 and 4 join the points 5, 4
  // and 3, the same points that DrainingDots would show. At age 0 no segment is left.
  if (!Alive(d)) return TrailLinesDown<Ln, Thick>(d, d.last, int64_t(d.last) + d.age + 1, tail);
  // Limited by the age as well as by d.last: at age 2 only the segments 2 and 1 are drawn.
  TrailLinesDown<Ln, Thick>(d, d.age, 1, tail);
  // The head is not a trail point, so its link to point 0 is a line of its own. Without trail
  // points this style draws nothing.
  if (d.last >= 0) LineBetween<Ln, Thick>(d, Head(d), TrailPoint(d, 0), Ref(StartColour(*d.style)));
}
// Styles 5 and 13: the head line, then the trail in the head gradient, leaving
// the oldest segment out.
template <LineFn Ln, bool Thick>
void HeadFadeTrail(const Particle& d) {
  // Only this line depends on the particle being alive; the trail loop below runs for a dead one
  // too.
  if (Alive(d) && d.last >= 0) LineBetween<Ln, Thick>(d, Head(d), TrailPoint(d, 0), Ref(StartColour(*d.style)));
  Rgb c = StartColour(*d.style);
  // With trailLength 5 and all six points present, the segments 1..4 are drawn and segment 5 is
  // left out. If the stored trail is shorter, d.last is the limit instead.
  const int32_t end = std::min(d.owner->trailLength - 1, d.last);
  for (int32_t i = 1; i <= end; ++i) {
    LineBetween<Ln, Thick>(d, TrailPoint(d, i - 1), TrailPoint(d, i), Ref(c));
    StepDown(c, *d.style);
  }
}
// Styles 14 and 29: the trail in one age colour.
template <LineFn Ln>
void AgeLinedTrail(const Particle& d) {
  if (!Alive(d)) {
    // A dead particle has no usable age for the colour, so its tail keeps the colour reached at
    // full life.
    const int32_t colour = Ref(AgeColour(*d.style, d.owner->particleLife));
    return TrailLinesDown<Ln, false>(d, d.last, int64_t(d.last) + d.age + 1, [&] { return colour; });
  }
  const int32_t colour = Ref(AgeColour(*d.style, d.age));
  TrailLinesDown<Ln, false>(d, d.age, 1, [&] { return colour; });
  if (d.last >= 0) LineBetween<Ln, false>(d, Head(d), TrailPoint(d, 0), colour);
}
// Styles 11 and 27: a polygon about the emission point through the particle's
// distance, turned by its heading.
template <LineFn Ln>
void Polygon(const Particle& d) {
  if (!Alive(d)) return;
  const int32_t colour = Ref(AgeColour(*d.style, d.age));
  const float ex = static_cast<float>(d.owner->emitX), ey = static_cast<float>(d.owner->emitY);
  // The radius is measured in emitter coordinates without the parent offset, which is added only
  // to the finished corners through baseX and baseY.
  const float rx = d.p->x - ex, ry = d.p->y - ey;
  const float radius = std::sqrt(rx * rx + ry * ry);
  auto corner = [&](int32_t theta, int64_t* cx, int64_t* cy) {
    *cx = TruncToInt32(radius * SinOfAngle(theta));
    *cy = TruncToInt32(radius * NegCosOfAngle(theta));
  };
  const int64_t baseX = int64_t(d.owner->emitX) + d.offsetX, baseY = int64_t(d.owner->emitY) + d.offsetY;
  // Unsigned, so that adding the angle step may wrap; the mask then brings the sum back into one
  // turn.
  uint32_t theta = static_cast<uint32_t>(TruncToInt32(d.p->angle));
  int64_t px, py, nx, ny;
  corner(int32_t(theta), &px, &py);
  // A count of 0 or less draws no edge. Nothing closes the figure by itself: on a circle of 4096
  // steps, 4 edges with a step of 1024 make a closed square, while 3 edges leave one side open.
  const int32_t edges = std::min(d.style->lineCount, kMaxPolygonEdges);
  for (int32_t k = 0; k < edges; ++k) {
    theta = (theta + static_cast<uint32_t>(d.style->lineAngleStep)) & static_cast<uint32_t>(AngleMask);
    corner(int32_t(theta), &nx, &ny);
    Ln(Saturate(baseX + nx), Saturate(baseY + ny), Saturate(baseX + px), Saturate(baseY + py), colour,
       kLineClipMode);
    // The new corner becomes the start of the next edge, so neighbouring edges share the same
    // whole-pixel point and leave no gap.
    px = nx, py = ny;
  }
}

// Styles 16 to 19: each drawn point through the template sprite's draw type.
struct SpriteSource {
  // False selects the template's own source rectangle, and `cel` is then not used.
  bool animated;
  int64_t cel;
};

// The cel a particle of age `age` shows, or false when it draws nothing.
bool ChooseCel(const Particle& d, const EventRecord& t, bool onceOverLife, bool& storeFrame, SpriteSource* out) {
  storeFrame = false;
  // A template without an animation still draws, with its base picture; one whose animation event
  // cannot be found does not.
  if (t.animEvent == 0) {
    *out = {false, 0};
    return true;
  }
  const EventRecord* anim = FindEvent(t.animEvent);
  if (!anim) return false;
  const int64_t lastCel = anim->cParent;  // offset 20: the last cel of the first animation
  const int64_t cels = lastCel + 1;
  if (cels <= 0) return false;
  int64_t cel;
  if (onceOverLife) {
    // Spreads the cels evenly over the life: 8 cels, life 15 and age 8 give 8 / 16 * 8 = cel 4.
    // Dividing by life + 1 keeps the result at or below the last cel while the age does not exceed
    // the life: age 15 gives 7.5, cut to 7.
    cel = Alive(d) ? TruncToInt32(static_cast<float>(cels) / static_cast<float>(int64_t(d.owner->particleLife) + 1) *
                                  static_cast<float>(d.age))
                   : lastCel;
    storeFrame = true;
  } else {
    // A dead particle keeps the cel it had at full life, so the sprites of a draining tail do not
    // animate.
    const int64_t age = Alive(d) ? d.age : d.owner->particleLife;
    const int64_t perCel = int64_t(t.cAnimSp) + 1;
    // Each cel lasts cAnimSp + 1 steps and the sequence repeats: cAnimSp 2, 4 cels and age 10 give
    // (10 / 3) % 4 = 3. A cAnimSp of -1 would divide by zero and shows cel 0.
    cel = perCel == 0 ? 0 : (age / perCel) % cels;
  }
  *out = {true, cel};
  return true;
}

void SetSource(EventRecord& t, const SpriteSource& src) {
  if (!src.animated) {
    t.dDrawX1 = t.baseSrcX1;
    t.dDrawY1 = t.cAnimY;
    t.dDrawX2 = t.baseSrcX2;
    t.dDrawY2 = t.baseSrcY2;
    return;
  }
  // Cels lie in rows of celsPerRow below cAnimY. With 4 per row, 32 by 32 cels and cAnimY 64, cel
  // 6 is column 2, row 1: x 64..96 and y 96..128. A row size of 0 falls back to the first cel.
  const int64_t perRow = t.celsPerRow;
  const int64_t col = perRow == 0 ? 0 : src.cel % perRow;
  const int64_t row = perRow == 0 ? 0 : src.cel / perRow;
  const int64_t x1 = col * t.celWidth, y1 = row * t.celHeight + t.cAnimY;
  t.dDrawX1 = static_cast<int32_t>(x1);
  t.dDrawX2 = static_cast<int32_t>(x1 + t.celWidth);
  t.dDrawY1 = static_cast<int32_t>(y1);
  t.dDrawY2 = static_cast<int32_t>(y1 + t.celHeight);
}

struct SpriteDraw {
  Point at;       // where it is drawn
  Point now;      // cXnpos, cYnpos
  Point before;   // cXpos, cYpos
  int32_t heading;
  // Number of age steps the spin has run; each trail sprite has its own, and it can be negative.
  int64_t spinAge;
  // Kept as a float so that fractional point steps add up along the trail; it is cut to a whole
  // number only when stored in the template.
  float alpha;
  float zoom;
};

// Draws by writing the particle's state into the template's own event record and calling that
// record's draw type, which gets nothing but the event index. The fields must therefore be
// complete before the call. They are not put back afterwards: the next sprite and TrailHeading see
// what this one left.
void DrawTemplate(const Particle& d, EventRecord& t, int32_t te, const SpriteSource& src, const SpriteDraw& s) {
  const EmitterRecord& st = *d.style;
  t.dSXsiz = d.p->sizeX;
  t.dSYsiz = d.p->sizeY;
  t.dWaveMd = d.owner->afterimageCount;
  SetSource(t, src);
  // Subtracting the centre puts the middle of the sprite on the point: x 100 with offset 10 and
  // cCentX 16 gives 94.
  t.dXdwpos = s.at.x + static_cast<float>(st.parentOffsetX) - static_cast<float>(t.cCentX);
  t.dYdwpos = s.at.y + static_cast<float>(st.parentOffsetY) - static_cast<float>(t.cCentY);
  t.cXnpos = s.now.x;
  t.cYnpos = s.now.y;
  t.cXpos = s.before.x;
  t.cYpos = s.before.y;
  // Bit 1 of the flags turns the sprite with the particle; without it the base angle is 0.
  const int32_t h = (st.templateFlags & 1) ? s.heading : 0;
  t.dAngle = h;
  t.trailAngle = h;
  // Bit 2 adds spin in hundredths of an angle step per age step: spinRate 500 at spinAge 4 adds
  // 20. The sum is unsigned so that it may wrap, and trailAngle lies one spin step behind.
  if (st.templateFlags & 2) {
    t.dAngle = static_cast<int32_t>(uint32_t(h) +
                                    uint32_t(TruncToInt32(static_cast<double>(s.spinAge) * st.spinRate * 0.01)));
    t.trailAngle = TruncToInt32(static_cast<double>(t.dAngle) - st.spinRate * 0.01);
  }
  // Without a fade the template's own blend or zoom value stays in force.
  if (st.alphaFade) t.dBlend = TruncToInt32(s.alpha);
  if (st.zoomFade) {
    t.dZoom = s.zoom;
    t.trailZoom = t.dZoom - st.ageZoomStep;
  } else {
    t.trailZoom = t.dZoom;
  }
  // A draw type number outside the table or an empty entry leaves the sprite undrawn, though the
  // record has been changed.
  if (t.dDrawFn >= 0 && t.dDrawFn < kDrawTypeCount && DrawTypeTable[t.dDrawFn]) DrawTypeTable[t.dDrawFn](te);
}

// The heading of a trail sprite: the direction of `v`, or the template's current angle.
int32_t TrailHeading(const Particle& d, const EventRecord& t, float vx, float vy) {
  // Two equal trail points give no direction; the fallback t.dAngle is the angle left in the
  // template, normally by the sprite drawn just before.
  return (d.style->templateFlags & 1) ? AngleOfOrDefault(vx, vy, t.dAngle) : 0;
}

// One body serves the four template styles: Trail adds a sprite per trail point and also draws
// dead particles, and OnceOverLife picks how ChooseCel reads the age.
template <bool Trail, bool OnceOverLife>
void TemplateSprites(const Particle& d) {
  const int32_t te = d.style->templateEvent;
  // Index 0 stands for no template and is not looked up.
  EventRecord* found = te == 0 ? nullptr : FindEvent(te);
  if (!found || (!Trail && !Alive(d))) return;
  EventRecord& t = *found;
  SpriteSource src;
  bool storeFrame;
  if (!ChooseCel(d, t, OnceOverLife, storeFrame, &src)) return;
  if (storeFrame) t.cNowFrm = static_cast<int16_t>(src.cel);
  const EmitterRecord& st = *d.style;
  const Point head = Head(d);
  // The newest trail point is the particle's previous position; without a trail the head is used,
  // which means no movement.
  const Point t0 = d.last >= 0 ? TrailPoint(d, 0) : head;
  if (!Trail) {
    // A single sprite fades by age, one age step per step of life, while the trail below fades by
    // point.
    const float a = static_cast<float>(d.age);
    DrawTemplate(d, t, te, src,
                 {head, head, t0, TruncToInt32(d.p->angle), d.age,
                  static_cast<float>(st.alphaStart) - a * st.ageAlphaStep,
                  static_cast<float>(st.zoomStart) - a * st.ageZoomStep});
    return;
  }
  // The loops run from the oldest point to the newest, so they begin with the end values and add
  // one point step per sprite.
  float alpha = static_cast<float>(st.alphaEnd), zoom = static_cast<float>(st.zoomEnd);
  if (Alive(d)) {
    // Each sprite takes its direction from the next older point, so i stops at d.last - 1 to keep
    // i + 1 inside the trail. With d.last 5 and age 2, the points 2, 1 and 0 are drawn with spin
    // ages -1, 0 and 1, and the head follows with 2.
    for (int32_t i = std::min(d.age, d.last - 1); i >= 0; --i) {
      const Point ti = TrailPoint(d, i), older = TrailPoint(d, i + 1);
      DrawTemplate(d, t, te, src,
                   {ti, ti, older, TrailHeading(d, t, ti.x - older.x, ti.y - older.y), int64_t(d.age) - i - 1,
                    alpha, zoom});
      alpha += st.pointAlphaStep;
      zoom += st.pointZoomStep;
    }
    // Drawn last, so the head lies over its trail, with the start values in full.
    DrawTemplate(d, t, te, src,
                 {head, head, t0, TruncToInt32(d.p->angle), d.age, static_cast<float>(st.alphaStart),
                  static_cast<float>(st.zoomStart)});
    return;
  }
  // The same shrinking range as the lined trails: d.last 5 and age -2 leave the points 5 and 4.
  // Here the direction comes from the next newer point, so point 0 is never drawn, only used as a
  // neighbour.
  for (int64_t i = d.last; i >= std::max<int64_t>(int64_t(d.last) + d.age + 1, 1); --i) {
    const Point ti = TrailPoint(d, int32_t(i)), newer = TrailPoint(d, int32_t(i) - 1);
    DrawTemplate(d, t, te, src,
                 {ti, newer, ti, TrailHeading(d, t, newer.x - ti.x, newer.y - ti.y), int64_t(d.age) - i - 1, alpha,
                  zoom});
    alpha += st.pointAlphaStep;
    zoom += st.pointZoomStep;
  }
}

// Gives a drawing body the signature of the renderer table. The body is a template argument, so
// each style becomes a plain function without a further pointer call, and a failed Gather draws
// nothing.
template <void (*Body)(const Particle&)>
void Renderer(int32_t owner, int32_t slot, int32_t style) {
  Particle d;
  if (Gather(owner, slot, style, &d)) Body(d);
}

// The primitives of each depth.
struct Depth16 {
  // These are constexpr so that they can serve as template arguments of the drawing bodies.
  static constexpr PixelFn Put = voDraw::PutPixel16, Add = voDraw::AddPixel16, AddLeft = voDraw::AddPixelFromLeft16;
  static constexpr LineFn Line = voDraw::DrawLine16, LineAdd = voDraw::DrawLineAdd16;
};
struct Depth32 {
  static constexpr PixelFn Put = voDraw::PutPixel32, Add = voDraw::AddPixel32, AddLeft = voDraw::AddPixelFromLeft32;
  static constexpr LineFn Line = voDraw::DrawLine32, LineAdd = voDraw::DrawLineAdd32;
};

}  // namespace

// The template sprites draw through the draw types of the depth in use, and
// through the 3D draw types when 3D drawing is on.
void DrawParticleKind16(int32_t owner, int32_t slot, int32_t style) {
  // One sprite on the head, with the animation repeating.
  Renderer<TemplateSprites<false, false>>(owner, slot, style);
}
void DrawParticleKind17(int32_t owner, int32_t slot, int32_t style) {
  // The repeating animation on the head and on the trail points; all sprites of one particle show
  // the same cel.
  Renderer<TemplateSprites<true, false>>(owner, slot, style);
}
void DrawParticleKind18(int32_t owner, int32_t slot, int32_t style) {
  // One sprite whose animation plays once over the life; the cel is also stored in the template's
  // cNowFrm.
  Renderer<TemplateSprites<false, true>>(owner, slot, style);
}
void DrawParticleKind19(int32_t owner, int32_t slot, int32_t style) {
  // Trail sprites with the animation played once; a draining trail shows the last cel.
  Renderer<TemplateSprites<true, true>>(owner, slot, style);
}

namespace {

// The 30 styles, listed once for both depths: entry n of the table of depth D
// is style n drawn with D's primitives (16 to 19 serve both).
template <typename D>
constexpr ParticleRenderer kRenderers[kParticleRendererCount] = {
    DoNothing,                                     // 0
    Renderer<StartDot<D::Put>>,                    // 1
    Renderer<DottedTrail<D::Put>>,                 // 2
    Renderer<LinedTrail<D::Line, false>>,          // 3
    Renderer<RandomWalk<D::Put>>,                  // 4
    Renderer<HeadFadeTrail<D::Line, false>>,       // 5
    Renderer<FlickerDot<D::Put>>,                  // 6
    Renderer<AgeDot<D::Put>>,                      // 7
    Renderer<BlinkTrail<D::Put>>,                  // 8
    Renderer<BlinkCross<D::Put>>,                  // 9
    Renderer<Sparkle<D::Put>>,                     // 10
    Renderer<Polygon<D::Line>>,                    // 11
    Renderer<LinedTrail<D::Line, true>>,           // 12
    Renderer<HeadFadeTrail<D::Line, true>>,        // 13
    Renderer<AgeLinedTrail<D::Line>>,              // 14
    Renderer<Square<D::Put>>,                      // 15
    DrawParticleKind16,                            // 16
    DrawParticleKind17,                            // 17
    DrawParticleKind18,                            // 18
    DrawParticleKind19,                            // 19
    Renderer<AgeDot<D::Add>>,                      // 20
    Renderer<AgeDot<D::AddLeft>>,                  // 21
    Renderer<RandomWalk<D::Add>>,                  // 22
    Renderer<GlowTrail<D::Add>>,                   // 23
    Renderer<AgeCross<D::Add>>,                    // 24
    Renderer<Sparkle<D::AddLeft>>,                 // 25
    Renderer<LinedTrail<D::LineAdd, false>>,       // 26
    Renderer<Polygon<D::LineAdd>>,                 // 27
    Renderer<LinedTrail<D::LineAdd, true>>,        // 28
    Renderer<AgeLinedTrail<D::LineAdd>>,           // 29
};

}  // namespace

void SetParticleRenderers16() {
  std::copy(std::begin(kRenderers<Depth16>), std::end(kRenderers<Depth16>), ParticleRendererTable);
}
void SetParticleRenderers32() {
  std::copy(std::begin(kRenderers<Depth32>), std::end(kRenderers<Depth32>), ParticleRendererTable);
}

// Puts a function that draws nothing into every entry, so DrawParticle stays callable whatever the
// style number.
void ClearParticleRenderers() {
  for (ParticleRenderer& r : ParticleRendererTable) r = DoNothing;
}
