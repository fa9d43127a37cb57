// Paths: events follow the points of a path event (kind 3).
#pragma once
#include <cstdint>

// Point kinds of a path (PathPoint::kind).
enum PathPointKind : int16_t {
  kPointEnd = 0,
  kPointPlain = 1,
  kPointAccelerate = 2,
  kPointDecelerate = 3,
  kPointSetSpeed = 4,
  kPointWait = 5,
  kPointJump = 6,
  kPointWarp = 7,
  kPointStop = 8,
  kPointEraseEvent = 9,
  kPointStopEvent = 10,
  kPointStartEvent = 11,
  kPointFireEmitter = 12,
  kPointCurve = 13,
};

// Warps handled in one step: a chain of warps that lead straight to further
// warps ends the step here.
constexpr int32_t kMaxWarpsPerStep = 120;

// The event actions of the points of kinds 9, 10 and 11 (erase, stop, start
// an event), called as commands of the follower e with a1 = the point's param
// and a2 = 1. The command room stores its handlers when the engine fills its
// tables; an empty entry does nothing.
using PathEventCommand = void (*)(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
constexpr int32_t kPathEventCommandCount = 3;
extern PathEventCommand PathEventCommands[kPathEventCommandCount];
// One burst of the emitter event given (point kind 12); empty: no burst.
using EmitterBurstHandler = void (*)(int32_t emitter);
extern EmitterBurstHandler PathEmitterBurst;
// Empties the action table and the burst hook.
void SetPathActionTable();

// One step of event e (0..eventCount, the spare included) along its path
// cPthEvt: an event of kind 3 inside the table, index above 0. A path that
// names no such event, and a current point outside 0..119 (-1 is the ended
// path), do nothing.
void FollowPath(int32_t e);
