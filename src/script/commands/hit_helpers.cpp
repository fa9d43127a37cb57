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
  const double sum = static_cast<double>(int64_t{ra} + rb);
  return distanceSquared < sum * sum;
}

EventRecord* StartHitCommand(int32_t e) {
  EventRecord* self = FindEventOrSpare(e);
  if (!self) return nullptr;
  self->cRetVal = 0;
  self->cHitEvt = 0;
  return self;
}

EventRange ClipEventRange(int64_t first, int64_t last) {
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(last, int64_t{EventCount()} - 1);
  if (from > to) return EventRange{1, 0};
  return EventRange{static_cast<int32_t>(from), static_cast<int32_t>(to)};
}
