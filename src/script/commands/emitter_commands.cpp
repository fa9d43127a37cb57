// Emitter commands: fire an emitter at a point, direction and ring layout
// taken from script variables, set what it chases or aims at, read its counts.
#include "common/trunc.h"
#include "events/event_table.h"
#include "particles/emission.h"
#include "particles/emitter_record.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"

namespace {

// Event a1 when it is an emitter or particle view; nullptr otherwise.
EmitterRecord* FindEmitter(int32_t a1) {
  EventRecord* r = FindEvent(a1);
  return r && IsParticleKind(r->kind) ? &AsEmitter(*r) : nullptr;
}

// var n truncated, or 0 when the slot is 0.
int32_t PointVar(int32_t e, int64_t slot) { return slot != 0 ? TruncToInt32(Var(e, slot)) : 0; }

// One burst of a1; cRetVal of e := the particles it spawned.
void Fire(int32_t e, int32_t a1) {
  EmitterRecord* em = FindEmitter(a1);
  if (!em) return;
  const int32_t before = em->liveCount;
  EmitParticleBurst(a1);
  em = FindEmitter(a1);
  if (em) SetRetVal(e, static_cast<int32_t>(static_cast<uint32_t>(em->liveCount) - static_cast<uint32_t>(before)));
}

void TriggerEmitter(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EmitterRecord* em = FindEmitter(a1);
  if (!em) return;
  em->emitX = PointVar(e, a3);
  em->emitY = PointVar(e, a4);
  em->burstCount = a2;
  Fire(e, a1);
}

void TriggerEmitterAtAngle(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EmitterRecord* em = FindEmitter(a1);
  if (!em) return;
  em->emitX = PointVar(e, a3);
  em->emitY = a3 != 0 ? TruncToInt32(Var(e, int64_t{a3} + 1)) : 0;
  em->burstCount = a2;
  em->emitAngle = TruncToInt32(Var(e, a4));
  Fire(e, a1);
}

void TriggerEmitterWithParams(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EmitterRecord* em = FindEmitter(a1);
  if (!em) return;
  const int64_t b = a4;
  em->burstCount = a2 != 0 ? a2 : TruncToInt32(Var(e, b + 6));
  em->emitX = PointVar(e, a3);
  em->emitY = a3 != 0 ? TruncToInt32(Var(e, int64_t{a3} + 1)) : 0;
  em->emitAngle = TruncToInt32(Var(e, b));
  em->emitSpeed = TruncToInt32(Var(e, b + 1));
  em->angleStep = TruncToInt32(Var(e, b + 2));
  em->ringAngle = TruncToInt32(Var(e, b + 3));
  em->ringInnerRadius = TruncToInt32(Var(e, b + 4));
  em->ringAngleStep = TruncToInt32(Var(e, b + 5));
  Fire(e, a1);
}

void SetEmitterChaseTarget(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (EmitterRecord* em = FindEmitter(a1)) em->chaseTarget = a2 != 0 ? TruncToInt32(Var(e, a2)) : a3;
}

void SetEmitterAimTarget(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  if (EmitterRecord* em = FindEmitter(a1)) em->aimTarget = a2 != 0 ? TruncToInt32(Var(e, a2)) : a3;
}

void GetEmitterStats(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EmitterRecord* em = FindEmitter(a1);
  if (!em) return;
  // Read all three first: a setter may write into the emitter itself.
  const int32_t live = em->liveCount, size = em->ringSize, peak = em->peakCount;
  SetVar(e, a2, static_cast<float>(live));
  SetVar(e, a3, static_cast<float>(size));
  SetVar(e, a4, static_cast<float>(peak));
}

}  // namespace

void RegisterEmitterCommands(CommandHandler* table) {
  table[kOpTriggerEmitter] = TriggerEmitter;
  table[kOpTriggerEmitterAtAngle] = TriggerEmitterAtAngle;
  table[kOpTriggerEmitterWithParams] = TriggerEmitterWithParams;
  table[kOpSetEmitterChaseTarget] = SetEmitterChaseTarget;
  table[kOpSetEmitterAimTarget] = SetEmitterAimTarget;
  table[kOpGetEmitterStats] = GetEmitterStats;
}
