/*
 * Turns event positions, hit offsets and zoom into the boxes, circles and distances that hit tests
 * compare. Overlap boxes and circles use the current position (cXnpos, cYnpos), while side
 * detection uses cXpos and cYpos. A hit test calls StartHitCommand first to reset its results,
 * then walks a range cut by ClipEventRange. Apart from that reset, the functions here only read
 * events.
 */
#include "script/commands/hit_helpers.h"

#include <algorithm>

#include "events/event_table.h"
#include "script/commands/motion_helpers.h"

namespace {

HitBox BoxAt(const EventRecord& r, float x, float y) {
  return HitBox{x + static_cast<float>(r.cHitX1), y + static_cast<float>(r.cHitY1), x + static_cast<float>(r.cHitX2),
                y + static_cast<float>(r.cHitY2)};
}

}  // namespace

HitBox CurrentHitBox(const EventRecord& r) { return BoxAt(r, r.cXnpos, r.cYnpos); }
HitBox PreviousHitBox(const EventRecord& r) { return BoxAt(r, r.cXpos, r.cYpos); }

int32_t SideBits(const EventRecord& t, const EventRecord& r) {
  // Boxes that overlap now can't show a side, so the earlier ones are compared. Bits add up: t
  // above and to the right gives 1 + 2 = 3, and edges that just touch set none.
  const HitBox a = PreviousHitBox(t), b = PreviousHitBox(r);
  int32_t bits = 0;
  if (a.bottom < b.top) bits |= 1;
  if (b.right < a.left) bits |= 2;
  if (b.bottom < a.top) bits |= 4;
  if (a.right < b.left) bits |= 8;
  return bits;
}

float CentreDistanceSquared(const EventRecord& a, const EventRecord& b) {
  const Vec2 d = CentreOffset(a, b);
  return d.x * d.x + d.y * d.y;
}

bool CirclesOverlap(float distanceSquared, int32_t ra, int32_t rb) {
  // Widened to 64 bits before adding, so two large radii can't overflow.
  const double sum = static_cast<double>(int64_t{ra} + rb);
  return distanceSquared < sum * sum;
}

EventRecord* StartHitCommand(int32_t e) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return nullptr;
  // Cleared before testing because CountHit adds to cRetVal; a test without hits then leaves 0 in
  // both.
  self->cRetVal = 0;
  self->cHitEvt = 0;
  return self;
}

EventRange ClipEventRange(int64_t first, int64_t last) {
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(last, int64_t{EventCount()} - 1);
  // One fixed empty range, so an inclusive loop runs zero times. With 10 events, -5..3 becomes
  // 0..3 and 12..20 becomes empty.
  if (from > to) return EventRange{1, 0};
  return EventRange{static_cast<int32_t>(from), static_cast<int32_t>(to)};
}

namespace {

// Half the source rectangle: events are scaled about its centre.
float HalfWidth(const EventRecord& r) { return static_cast<float>((int64_t{r.dDrawX2} - r.dDrawX1) * 0.5); }
float HalfHeight(const EventRecord& r) { return static_cast<float>((int64_t{r.dDrawY2} - r.dDrawY1) * 0.5); }

}  // namespace

bool ScaledHitBoxAt(const EventRecord& r, float x, float y, HitBox* out) {
  float sx, sy;
  if (r.dZoom < 9999.0f) {
    sx = sy = static_cast<float>(static_cast<double>(r.dZoom) * 0.01);
  } else {
    // Guards the divisions below; on false, out is left unwritten.
    if (r.celWidth == 0 || r.celHeight == 0) return false;
    sx = r.dSXsiz / static_cast<float>(r.celWidth);
    sy = r.dSYsiz / static_cast<float>(r.celHeight);
  }
  const float hw = HalfWidth(r), hh = HalfHeight(r);
  // With width 100, hit edges 10 and 90 and zoom 50, left is x + 50 - 40 * 0.5 = x + 30 and right
  // is x + 70.
  out->left = x + hw - (hw - static_cast<float>(r.cHitX1)) * sx;
  out->right = out->left + static_cast<float>(int64_t{r.cHitX2} - r.cHitX1) * sx;
  out->top = y + hh - (hh - static_cast<float>(r.cHitY1)) * sy;
  out->bottom = out->top + static_cast<float>(int64_t{r.cHitY2} - r.cHitY1) * sy;
  return true;
}

bool ScaledHitBox(const EventRecord& r, HitBox* out) { return ScaledHitBoxAt(r, r.cXnpos, r.cYnpos, out); }

ScaledCircle ScaledCircleOf(const EventRecord& r) {
  const float zoom = static_cast<float>(static_cast<double>(r.dZoom) * 0.01);
  const float hw = HalfWidth(r), hh = HalfHeight(r);
  return ScaledCircle{r.cXnpos + hw - zoom * (hw - static_cast<float>(r.cCentX)),
                      r.cYnpos + hh - zoom * (hh - static_cast<float>(r.cCentY)),
                      static_cast<float>(r.cHitRan) * zoom};
}

bool InGroup(int32_t g, int32_t e) {
  const EventRecord& r = Ev(g);
  // cParent is an offset from the child's own index: event 12 with cParent -2 belongs to 10. Event
  // e itself must also be a running sprite.
  return IsHitCandidate(r) && (g == e || int64_t{g} + r.cParent == e);
}
