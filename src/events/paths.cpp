#include "events/paths.h"

#include <cmath>

#include "common/byte_io.h"
#include "common/trunc.h"
#include "events/event_record.h"
#include "events/event_table.h"
#include "events/vec2.h"

PathEventCommand PathEventCommands[kPathEventCommandCount];
EmitterBurstHandler PathEmitterBurst = nullptr;

namespace {

constexpr int32_t kLastPoint = kPathPointCount - 1;
// Emission point of an emitter or particle view record (emitX, emitY).
constexpr size_t kEmitXOffset = 28;
constexpr size_t kEmitYOffset = 32;

bool IsPointIndex(int32_t k) { return k >= 0 && k < kPathPointCount; }

// A run of points ends before an end point or a jump point.
bool EndsRun(const PathPoint& p) { return p.kind == kPointEnd || p.kind == kPointJump; }

float Hundredths(int16_t param) { return static_cast<float>(param) * 0.01f; }

// World position of a point for follower r, in integers (wrapping as 32 bits).
int32_t WorldX(const EventRecord& r, const PathPoint& p) {
  return static_cast<int32_t>(static_cast<int64_t>(p.x) + r.cInitX + r.pathOffX);
}
int32_t WorldY(const EventRecord& r, const PathPoint& p) {
  return static_cast<int32_t>(static_cast<int64_t>(p.y) + r.cInitY + r.pathOffY);
}

void PutOnPoint(EventRecord& r, const PathPoint& p) {
  r.cXnpos = static_cast<float>(WorldX(r, p));
  r.cYnpos = static_cast<float>(WorldY(r, p));
}

void Accelerate(EventRecord& r, const PathEvent& path, int16_t param) {
  const float s = r.cPtNSpd + path.pathAccel;
  const float cap = Hundredths(param);
  r.cPtNSpd = s < cap ? s : cap;
}

void Decelerate(EventRecord& r, const PathEvent& path, int16_t param) {
  const float s = r.cPtNSpd - path.pathDecel;
  const float floor = Hundredths(param);
  r.cPtNSpd = s > floor ? s : floor;
}

void RunEventCommand(int32_t e, int16_t kind, int16_t param) {
  if (!FindEvent(param)) return;
  const PathEventCommand command = PathEventCommands[kind - kPointEraseEvent];
  if (command) command(e, param, 1, 0, 0);
}

void FireEmitter(const EventRecord& r, int16_t param) {
  EventRecord* emitter = FindEvent(param);
  if (!emitter || (emitter->kind != kKindEmitter && emitter->kind != kKindParticleView)) return;
  StoreI32(RecordBytes(*emitter) + kEmitXOffset, TruncToInt32(static_cast<float>(r.cCentX) + r.cXnpos));
  StoreI32(RecordBytes(*emitter) + kEmitYOffset, TruncToInt32(static_cast<float>(r.cCentY) + r.cYnpos));
  if (PathEmitterBurst) PathEmitterBurst(param);
}

// Re-bases the path so that point k lies at the follower's position.
void Warp(EventRecord& r, const PathEvent& path, int32_t k) {
  const PathPoint& p = path.pathPoints[k];
  r.cPtNPoi = static_cast<int16_t>(k);
  r.pathOffX = static_cast<int16_t>(static_cast<int64_t>(TruncToInt32(r.cXnpos)) - p.x - r.cInitX);
  r.pathOffY = static_cast<int16_t>(static_cast<int64_t>(TruncToInt32(r.cYnpos)) - p.y - r.cInitY);
  if (p.kind == kPointCurve) r.cPtNSpd = 0.0f;
}

enum class AfterAction { kMove, kRestart, kEndStep };

// The action of the point that has just become current.
AfterAction RunPointAction(int32_t e, EventRecord& r, const PathEvent& path) {
  if (!IsPointIndex(r.cPtNPoi)) return AfterAction::kMove;
  // A copy: the actions may write into any record, the path's among them.
  const PathPoint p = path.pathPoints[r.cPtNPoi];
  switch (p.kind) {
    case kPointEnd: r.cPtNPoi = -1; break;
    case kPointAccelerate: Accelerate(r, path, p.param); break;
    case kPointDecelerate: Decelerate(r, path, p.param); break;
    case kPointSetSpeed: r.cPtNSpd = Hundredths(p.param); break;
    case kPointWait: r.cPtWait = p.param; break;
    case kPointJump:
      if (!IsPointIndex(p.param)) break;
      r.cPtNPoi = p.param;
      PutOnPoint(r, path.pathPoints[p.param]);
      if (path.pathPoints[p.param].kind == kPointCurve) r.cPtNSpd = 0.0f;
      break;
    case kPointWarp:
      if (!IsPointIndex(p.param)) break;
      Warp(r, path, p.param);
      return r.cPtWait != 0 ? AfterAction::kEndStep : AfterAction::kRestart;
    case kPointStop: r.cPtNSpd = 0.0f; break;
    case kPointEraseEvent:
    case kPointStopEvent:
    case kPointStartEvent: RunEventCommand(e, p.kind, p.param); break;
    case kPointFireEmitter: FireEmitter(r, p.param); break;
    case kPointCurve: r.cPtNSpd = 0.0f; break;
    default: break;  // plain, and kinds no path point has
  }
  return AfterAction::kMove;
}

Vec2 PointVec(const PathPoint& p) { return Vec2::Set(static_cast<float>(p.x), static_cast<float>(p.y)); }

// One step of the Catmull-Rom curve from curve point j to the next point of
// its run, with t = cPtNSpd advancing by 1 / (param + 1).
void CurveStep(EventRecord& r, const PathEvent& path, int32_t j) {
  const PathPoint* P = path.pathPoints;
  int32_t i0 = j - 1, i2 = j + 1, i3 = j + 2;
  int32_t mode = 0;
  if (j == 0 || P[j - 1].kind == kPointJump) {  // j starts its run
    int32_t i = j;
    while (i < kPathPointCount && !EndsRun(P[i])) ++i;
    i0 = i - 1;
    mode = -1;
  }
  const bool endsRun = j == kLastPoint || EndsRun(P[j + 1]);
  if (endsRun || j + 2 == kPathPointCount || EndsRun(P[j + 2])) {
    int32_t i = j;
    while (i >= 0 && P[i].kind != kPointJump) --i;
    if (endsRun) {
      // The run starts at i + 1 and ends at j; a run of one point has no
      // second point to wrap to.
      i2 = i + 1;
      i3 = i + 2 <= j ? i + 2 : j;
      mode = 1;
    } else {
      i3 = i + 1;
      mode = 2;
    }
  }

  const int32_t steps = static_cast<int32_t>(P[j].param) + 1;
  if (steps == 0) return;  // no step size
  const float t = r.cPtNSpd + 1.0f / static_cast<float>(steps);
  r.cPtNSpd = t;

  Vec2 A = PointVec(P[i0]);
  const Vec2 B = PointVec(P[j]);
  const Vec2 C = PointVec(P[i2]);
  Vec2 D = PointVec(P[i3]);
  if (path.curveEndMode == 0) {  // open curve
    if (mode == 2) {
      r.cPtNSpd = 0.0f;  // halts: the last point of the run only shapes the curve
      return;
    }
    if (mode == -1) A = Vec2::Sub(B, Vec2::Sub(C, B));
    if (mode == 1) D = Vec2::Add(B, Vec2::Sub(C, B));
  }

  const Vec2 m1 = Vec2::Scale(Vec2::Sub(C, A), 0.5f);
  const Vec2 m2 = Vec2::Scale(Vec2::Sub(D, B), 0.5f);
  const Vec2 cubic = Vec2::Add(Vec2::Add(Vec2::Sub(Vec2::Scale(B, 2.0f), Vec2::Scale(C, 2.0f)), m1), m2);
  const Vec2 square =
      Vec2::Sub(Vec2::Sub(Vec2::Sub(Vec2::Scale(C, 3.0f), Vec2::Scale(B, 3.0f)), Vec2::Scale(m1, 2.0f)), m2);
  const Vec2 q = Vec2::Add(Vec2::Add(Vec2::Add(Vec2::Scale(Vec2::Scale(Vec2::Scale(cubic, t), t), t),
                                               Vec2::Scale(Vec2::Scale(square, t), t)),
                                     Vec2::Scale(m1, t)),
                           B);
  r.cXnpos = static_cast<float>(static_cast<int32_t>(static_cast<int64_t>(r.pathOffX) + r.cInitX)) + q.x;
  r.cYnpos = static_cast<float>(static_cast<int32_t>(static_cast<int64_t>(r.pathOffY) + r.cInitY)) + q.y;
}

// Speed change of the current point, then the curve step or the straight
// movement along (dx, dy), the direction measured before any arrival.
void Move(EventRecord& r, const PathEvent& path, float dx, float dy) {
  const float d = std::sqrt(dx * dx + dy * dy);
  const int32_t c = r.cPtNPoi;
  const PathPoint p = IsPointIndex(c) ? path.pathPoints[c] : PathPoint{kPointPlain, 0, 0, 0};
  switch (p.kind) {
    case kPointAccelerate: Accelerate(r, path, p.param); break;
    case kPointDecelerate: Decelerate(r, path, p.param); break;
    case kPointCurve: CurveStep(r, path, c); return;
    default: break;
  }
  const float ux = d == 0.0f ? 0.0f : dx / d;
  const float uy = d == 0.0f ? 0.0f : dy / d;
  r.cXnpos += ux * r.cPtNSpd;
  r.cYnpos += uy * r.cPtNSpd;
}

}  // namespace

void SetPathActionTable() {
  for (PathEventCommand& c : PathEventCommands) c = nullptr;
  PathEmitterBurst = nullptr;
}

void FollowPath(int32_t e) {
  EventRecord* follower = FindEventOrSpare(e);
  if (!follower) return;
  EventRecord& r = *follower;
  if (r.cPthEvt <= 0 || !IsPointIndex(r.cPtNPoi)) return;
  const EventRecord* pathRecord = FindEvent(r.cPthEvt);
  if (!pathRecord || pathRecord->kind != kKindPath) return;
  const PathEvent& path = AsPath(*pathRecord);

  r.cPtWait = r.cPtWait > 0 ? static_cast<int16_t>(r.cPtWait - 1) : int16_t{0};
  if (r.cPtWait != 0) return;

  float dx = 0.0f, dy = 0.0f;
  // Each pass measures toward the next point; only a warp comes round again.
  for (int32_t warps = 0;;) {
    const int32_t c = r.cPtNPoi;
    if (!IsPointIndex(c)) break;
    const int32_t k = c < kLastPoint ? c + 1 : 0;
    const PathPoint target = path.pathPoints[k];
    dx = static_cast<float>(WorldX(r, target)) - r.cXnpos;
    dy = static_cast<float>(WorldY(r, target)) - r.cYnpos;
    const float dist2 = dx * dx + dy * dy;
    const bool afterCurve = path.pathPoints[c].kind == kPointCurve;
    const bool arrived = afterCurve ? r.cPtNSpd >= 1.0f : r.cPtNSpd * r.cPtNSpd >= dist2;
    if (!arrived) break;
    if (afterCurve) {
      // The remaining distance: the straight movement lands on the point.
      r.cPtNSpd = std::sqrt(dist2);
      r.cPtNPoi = static_cast<int16_t>(target.kind == kPointEnd ? 0 : k);
    } else {
      PutOnPoint(r, target);
      r.cPtNPoi = static_cast<int16_t>(k);
    }
    const AfterAction next = RunPointAction(e, r, path);
    if (next == AfterAction::kEndStep) return;
    if (next == AfterAction::kMove) break;
    if (++warps >= kMaxWarpsPerStep) return;
  }
  Move(r, path, dx, dy);
}
