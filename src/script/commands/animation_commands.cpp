// Animation commands: choose, switch, step and pace a sprite's animation, and
// set the source rectangle it is drawn from.
#include <cstdint>

#include "common/byte_io.h"
#include "events/animation.h"
#include "events/event_table.h"
#include "particles/particle_slot.h"
#include "script/commands/command_families.h"
#include "script/commands/motion_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"

namespace {

// The source rectangle follows the current cel of animation a.
void ShowCel(EventRecord& r, int32_t a) {
  SetSourceRectToCel(r, r.cNowFrm);
  r.lastAnim = a;
}

void SetAnimation(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r || r->animEvent == 0) return;
  r->cNowAnm = static_cast<int16_t>(ArgInt(e, a1, a2));
  const int32_t a = r->cNowAnm;
  CelRange cels;
  if (!LookUpAnimation(*r, a, cels)) return;
  r->cNowFrm = static_cast<int16_t>(cels.first);
  ShowCel(*r, a);
  r->cAnmCnt = r->cAnimSp;
}

void ChangeAnimation(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r || r->animEvent == 0) return;
  // The position within the old animation; none when it cannot be looked up.
  CelRange old;
  int64_t offset = 0;
  if (LookUpAnimation(*r, r->cNowAnm, old) && r->cNowFrm > old.first) offset = r->cNowFrm - old.first;
  r->cNowAnm = static_cast<int16_t>(ArgInt(e, a1, a2));
  const int32_t a = r->cNowAnm;
  if (r->lastAnim == a) return;
  CelRange cels;
  if (!LookUpAnimation(*r, a, cels)) return;
  const int64_t cel = cels.first + offset;
  r->cNowFrm = static_cast<int16_t>(cel > cels.last ? cels.first : cel);
  ShowCel(*r, a);  // the countdown goes on with the old animation's timing
}

// Slots 80, 81, 225, 226: one step unless there is no animation or E is stopped.
template <int32_t (*Step)(EventRecord&)>
void StepAnimationCommand(int32_t e, int32_t, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->cRetVal = 0;
  if (r->animEvent == 0 || r->cNowSt == kStateStopped) return;
  Step(*r);
}

// The script moves the cel itself; this paces it and keeps it inside the
// animation. Variable a1: 0 waiting, 1 due, 2 at the first cel, 3 at the last.
void PaceAnimation(int32_t e, int32_t a1, int32_t, int32_t, int32_t) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  SetVar(e, a1, 0.0f);
  if (r->animEvent == 0 || r->cNowSt == kStateStopped) return;
  if (r->cAnmCnt != 0 && r->lastAnim == r->cNowAnm) {
    r->cAnmCnt = static_cast<int32_t>(static_cast<uint32_t>(r->cAnmCnt) - 1u);
    return;
  }
  SetVar(e, a1, 1.0f);
  const int32_t a = r->cNowAnm;
  CelRange cels;
  if (!LookUpAnimation(*r, a, cels)) return;
  if (r->cNowFrm <= cels.first) {
    r->cNowFrm = static_cast<int16_t>(cels.first);
    SetVar(e, a1, 2.0f);
  }
  if (r->cNowFrm >= cels.last) {
    r->cNowFrm = static_cast<int16_t>(cels.last);
    SetVar(e, a1, 3.0f);
  }
  ShowCel(*r, a);
  r->cAnmCnt = r->cAnimSp;
}

// Sums and differences of record fields wrap as 32-bit integers.
int32_t WrapSum(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<int64_t>(a) + b); }
int32_t WrapDiff(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<int64_t>(a) - b); }

// Target a1 (0: E); x from var a2, y from the slot after it, width from var
// a3 and height from var a4, each variable of E; a slot of 0 takes the
// target's own rectangle.
void SetSourceRect(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* t = a1 == 0 ? FindEventOrSpare(e) : FindTarget(a1, e);
  if (!t) return;
  int32_t left, top, right, bottom;
  uint8_t* const bytes = RecordBytes(*t);
  const bool emitter = IsParticleKind(t->kind);
  if (emitter) {
    left = LoadI32(bytes + kEmitterClipOffset);
    top = LoadI32(bytes + kEmitterClipOffset + 4);
    right = LoadI32(bytes + kEmitterClipOffset + 8);
    bottom = LoadI32(bytes + kEmitterClipOffset + 12);
  } else {
    left = t->baseSrcX1;
    top = t->cAnimY;
    right = t->baseSrcX2;
    bottom = t->baseSrcY2;
  }
  const int32_t x = a2 != 0 ? IntVar(e, a2) : left;
  const int32_t y = a2 != 0 ? IntVar(e, NextSlot(a2)) : top;
  const int32_t w = a3 != 0 ? IntVar(e, a3) : WrapDiff(right, left);
  const int32_t h = a4 != 0 ? IntVar(e, a4) : WrapDiff(bottom, top);
  const int32_t rect[4] = {x, y, WrapSum(x, w), WrapSum(y, h)};
  if (emitter) {
    for (int32_t k = 0; k < 4; ++k) StoreI32(bytes + kEmitterDrawClipOffset + 4 * k, rect[k]);
  } else {
    t->dDrawX1 = rect[0];
    t->dDrawY1 = rect[1];
    t->dDrawX2 = rect[2];
    t->dDrawY2 = rect[3];
  }
}

}  // namespace

void RegisterAnimationCommands(CommandHandler* table) {
  table[kOpSetAnimation] = SetAnimation;
  table[kOpChangeAnimation] = ChangeAnimation;
  table[kOpStepAnimationLoop] = StepAnimationCommand<AnimateForwardLoop>;
  table[kOpStepAnimationOnce] = StepAnimationCommand<AnimateForwardOnce>;
  table[kOpStepAnimationBackLoop] = StepAnimationCommand<AnimateBackwardLoop>;
  table[kOpStepAnimationBackOnce] = StepAnimationCommand<AnimateBackwardOnce>;
  table[kOpPaceAnimation] = PaceAnimation;
  table[kOpSetSourceRect] = SetSourceRect;
}
