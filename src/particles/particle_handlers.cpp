// The kind handlers of particle emitters (15) and particle views (16): timed
// bursts, parent offset, wind, then one pass over the ring that moves, ages,
// kills and draws every live particle.
#include "particles/particle_handlers.h"

#include <algorithm>
#include <cmath>

#include "common/random.h"
#include "common/trunc.h"
#include "draw/blits.h"
#include "draw/draw_state.h"
#include "draw/image_objects.h"
#include "draw/primitives.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/view_clip.h"
#include "particles/emission.h"
#include "particles/emitter_buffers.h"
#include "particles/particle_motions.h"
#include "particles/particle_renderers.h"
#include "particles/particle_tables.h"
#include "particles/particles_state.h"
#include "render3d/device3d.h"
#include "system/system_state.h"

namespace {

// Ties the end of the update to scope, so the early returns in both handlers still reach
// EndEmitterUpdate.
struct UpdateGuard {
  UpdateGuard() { BeginEmitterUpdate(); }
  ~UpdateGuard() { EndEmitterUpdate(); }
};

// Mirror initialisation: the colour and alpha steps from the source's trail
// length and life, the drawing clip. False when the source names no event.
bool InitialiseMirror(EmitterRecord& em) {
  // The source is looked up before the initialised test, so each call confirms that it still
  // exists. UpdateEmitter and DrawParticleView rely on this when they dereference FindEvent(owner)
  // without a check.
  const EventRecord* source = FindEvent(em.sourceEmitter);
  if (!source) return false;
  if (em.initialised != 0) return true;
  const EmitterRecord& src = AsEmitter(*source);
  const int64_t n = int64_t{src.trailLength} + 1;
  const int32_t life = src.particleLife;
  em.pointRedStep = PointStep(em.startRed, em.endRed, n);
  em.pointGreenStep = PointStep(em.startGreen, em.endGreen, n);
  em.pointBlueStep = PointStep(em.startBlue, em.endBlue, n);
  em.pointAlphaStep = PointStep(em.alphaStart, em.alphaEnd, n);
  em.ageRedStep = AgeStep(em.startRed, em.endRed, life);
  em.ageGreenStep = AgeStep(em.startGreen, em.endGreen, life);
  em.ageBlueStep = AgeStep(em.startBlue, em.endBlue, life);
  em.ageAlphaStep = AgeStep(em.alphaStart, em.alphaEnd, life);
  em.drawClipLeft = em.clipLeft;
  em.drawClipTop = em.clipTop;
  em.drawClipRight = em.clipRight;
  em.drawClipBottom = em.clipBottom;
  em.initialised = 1;
  return true;
}

// Frames skipped by alternateFrames.
bool SkipsThisFrame(const EmitterRecord& em) {
  if (em.alternateFrames == 0) return false;
  return em.alternateFrames == 1 ? dHalfAB == 0 : dHalfAB == 1;
}

// OutsideClip adds this offset to a particle's own position. With a map event set, a parent at 120
// gives -120, negated in 64 bits because the lowest int32 has no positive counterpart.
void FollowParent(EmitterRecord& em) {
  const EventRecord* parent = em.parentEvent != 0 ? FindEvent(em.parentEvent) : nullptr;
  if (!parent) {
    em.parentOffsetX = em.parentOffsetY = 0;
  } else if (em.mapEvent != 0) {
    // A map layer's position is its scroll: the particles scroll with the map.
    em.parentOffsetX = AddWrapped(0, -int64_t{TruncToInt32(parent->cXnpos)});
    em.parentOffsetY = AddWrapped(0, -int64_t{TruncToInt32(parent->cYnpos)});
  } else {
    em.parentOffsetX = AddWrapped(TruncToInt32(parent->dXdwpos), parent->cCentX);
    em.parentOffsetY = AddWrapped(TruncToInt32(parent->dYdwpos), parent->cCentY);
  }
}

// A wind past its limit is not clamped to it but thrown back by the range: with limit 100 and
// range 30, 105 becomes 70 and -105 becomes -70. A limit of 0 means no limit.
int32_t LimitWind(int32_t wind, int32_t limit, int32_t range) {
  if (limit == 0 || std::llabs(int64_t{wind}) <= limit) return wind;
  return wind > 0 ? AddWrapped(limit, -int64_t{range}) : AddWrapped(range, -int64_t{limit});
}

// The wind is a running sum that carries over from update to update. With range 20 and offset 10,
// an rx of 0.75 adds 5. The x draw comes before the y draw; swapping them would change which axis
// gets which random number.
void StirWind(EmitterRecord& em) {
  const double rx = DrawRandom() / 32768.0;
  em.windX = AddWrapped(em.windX, TruncToInt32(rx * em.windXRange - em.windXOffset));
  const double ry = DrawRandom() / 32768.0;
  em.windY = AddWrapped(em.windY, TruncToInt32(ry * em.windYRange - em.windYOffset));
  em.windX = LimitWind(em.windX, em.windLimitX, em.windXRange);
  em.windY = LimitWind(em.windY, em.windLimitY, em.windYRange);
}

void ChooseRenderers() {
  if (skipDraw != 0) {
    ClearParticleRenderers();
  } else if (ColorMode == 1) {
    SetParticleRenderers32();
  } else {
    SetParticleRenderers16();
  }
}

// The drawing bracket of a slot pass: the screen lock, and for the composing
// renderers the copy of the screen in the WorkObject drawn onto instead.
struct DrawBracket {
  bool locked = false;
  bool composed = false;
  Surface* savedTarget = nullptr;
};

// False when the pass must be skipped: no template, or no lock.
bool OpenBracket(const EmitterRecord& style, bool compose, DrawBracket& b) {
  // Template renderers take neither the lock nor the work surface. For an emitter a false result
  // skips SlotPass as a whole, so its particles neither move nor age in that frame.
  if (IsTemplateRenderer(style.particleRenderer)) return style.templateEvent != 0 && FindEvent(style.templateEvent);
  if (compose && IsComposingRenderer(style.particleRenderer)) {
    Surface* work = voDraw::ObjectSurface(WorkObject);
    if (!work) return false;
    voDraw::GrabScreen(WorkObject, 0, 0, ScreenWidth, ScreenHeight);
    b.savedTarget = RenderTarget;
    RenderTarget = work;
    b.composed = true;
  }
  // If the lock fails after composing began, RenderTarget already points at the work surface, so
  // callers must run CloseBracket even on false.
  b.locked = (ColorMode == 1 ? voDraw::LockScreen32() : voDraw::LockScreen16()) != 0;
  return b.locked;
}

void CloseBracket(DrawBracket& b) {
  if (b.locked) voDraw::UnlockScreen();
  if (!b.composed) return;
  // The work surface is taken from RenderTarget, so it must be read before the saved target goes
  // back.
  Surface* work = RenderTarget;
  RenderTarget = b.savedTarget;
  // The copy goes back only as far as the work surface reaches.
  voDraw::BlitOpaque(0, 0, WorkObject, 0, 0, std::min(ScreenWidth, work->width), std::min(ScreenHeight, work->height));
}

// Every slot of `owner` with an age, in slot order, drawn in the style of `style`.
void DrawAllSlots(int32_t owner, int32_t style, int32_t renderer) {
  ParticleRing ring = EmitterRing(owner);
  for (int32_t k = 0; k < ring.size; ++k)
    if (ring.slots[k].age != 0) DrawParticle(renderer, owner, k, style);
}

// Loads the spare record with what motion 12's scripts expect of every particle.
void PrepareSpare(int32_t e, const EmitterRecord& em) {
  EventRecord& s = SpareEvent();
  s.cActEvt = e;
  const EventRecord* t = IsTemplateRenderer(em.particleRenderer) ? FindEvent(em.templateEvent) : nullptr;
  if (t) {
    s.cHitRan = t->cHitRan;
    s.cHitX1 = AddWrapped(t->cHitX1, -int64_t{t->cCentX});
    s.cHitY1 = AddWrapped(t->cHitY1, -int64_t{t->cCentY});
    s.cHitX2 = AddWrapped(t->cHitX2, -int64_t{t->cCentX});
    s.cHitY2 = AddWrapped(t->cHitY2, -int64_t{t->cCentY});
  } else {
    s.cHitRan = 1;
    s.cHitX1 = s.cHitY1 = -1;
    s.cHitX2 = s.cHitY2 = 1;
  }
  s.cInitX = em.emitX;
  s.cInitY = em.emitY;
  s.scriptEvent = em.commandEvent;
  s.cParent = em.parentEvent;
  // Cleared once per pass, not per particle: MoveParticleCommands does not reset these variables
  // between slots.
  std::fill(std::begin(s.b), std::end(s.b), 0);
  std::fill(std::begin(s.f), std::end(s.f), 0.0f);
  std::fill(std::begin(s.i), std::end(s.i), 0);
  std::fill(std::begin(s.l), std::end(s.l), 0);
}

bool OutsideClip(const EmitterRecord& em, const ParticleSlot& p) {
  const int64_t sx = TruncToInt32(static_cast<double>(p.x) + em.parentOffsetX);
  const int64_t sy = TruncToInt32(static_cast<double>(p.y) + em.parentOffsetY);
  // Left and top are inclusive, right and bottom exclusive. With a clip of 0 to 640 and a margin
  // of 16, x from -16 to 655 is inside.
  const int64_t m = em.offscreenMargin;
  return sx < ClipRect.left - m || sx >= ClipRect.right + m || sy < ClipRect.top - m || sy >= ClipRect.bottom + m;
}

void KillParticle(EmitterRecord& em, const ParticleRing& ring, int32_t k) {
  const ParticleSlot& p = ring.slots[k];
  if (em.deathEmitter > 0)
    FireEmitterAt(em.deathEmitter, TruncToInt32(p.x), TruncToInt32(p.y), em.deathCount, em.deathFlags,
                  AngleOf(p.vx, p.vy), TruncToInt32(std::sqrt(static_cast<double>(p.vx) * p.vx + static_cast<double>(p.vy) * p.vy) * 100));
  // The trail drains for as many frames as it holds past positions.
  SetParticleAge(ring, k, -std::max(ring.trailPoints - 1, 0));
  // With 5 trail points the age becomes -4 and the slot stays counted as live until SlotPass has
  // counted it up to 0. With 0 or 1 points the age is 0 at once, so the count drops here.
  if (p.age == 0) em.liveCount = AddWrapped(em.liveCount, -1);
}

// Step 12 of the update: every live slot, starting at the ring cursor.
void SlotPass(int32_t e, EmitterRecord& em) {
  ParticleRing ring = EmitterRing(e);
  const int32_t size = ring.size;
  if (size == 0) return;
  // The remainder takes the sign of the cursor, so -1 in a ring of 8 stays -1 and is raised to 7.
  int32_t start = em.ringCursor % size;
  if (start < 0) start += size;
  const int32_t renderer = em.particleRenderer;
  const int32_t motion = em.particleMotion;
  for (int32_t v = 0; v < size; ++v) {
    const int32_t k = (start + v) % size;
    ParticleSlot& p = ring.slots[k];
    if (p.age == 0) continue;
    float* trail = ring.trails[k];
    // Shifting from the oldest point down copies each position before it is overwritten. Point 0
    // then takes the position before this frame's move.
    for (int32_t q = ring.trailPoints - 1; q >= 1; --q) {
      trail[2 * q] = trail[2 * (q - 1)];
      trail[2 * q + 1] = trail[2 * (q - 1) + 1];
    }
    if (ring.trailPoints > 0) {
      trail[0] = p.x;
      trail[1] = p.y;
    }
    bool drawn = false;
    if (em.drawBeforeMove != 0) {
      DrawParticle(renderer, e, k, e);
      drawn = true;
    }
    // A negative age marks a dead particle whose trail is draining: it may still be drawn but is
    // no longer moved. The range test keeps other motion numbers from indexing past the table.
    if (p.age > 0 && motion >= 0 && motion < kParticleMotionCount) ParticleMoveTable[motion](e, k);
    // Takes the parent's movement back out: an offset going from 100 to 110 moves x from 50 to 40,
    // so the sum stays 150. Mode 1 covers both axes, 2 just x, 3 just y; a slot of age 1 is left
    // alone.
    if (p.age != 1) {
      if (em.compensation == 1 || em.compensation == 2)
        p.x = static_cast<float>(p.x + (static_cast<double>(em.prevParentOffsetX) - em.parentOffsetX));
      if (em.compensation == 1 || em.compensation == 3)
        p.y = static_cast<float>(p.y + (static_cast<double>(em.prevParentOffsetY) - em.parentOffsetY));
    }
    // A live particle outside gets -1, which the increment below turns into 0, so it goes in the
    // same frame without death emitter or trail drain. One that is already draining keeps counting
    // up.
    if (em.offscreenKill == 1 && OutsideClip(em, p)) {
      if (p.age > 0) SetParticleAge(ring, k, -1);
    } else if (!drawn) {
      DrawParticle(renderer, e, k, e);
    }
    SetParticleAge(ring, k, AddWrapped(p.age, 1));
    if (p.age == 0) em.liveCount = AddWrapped(em.liveCount, -1);
    if (p.age > em.particleLife) KillParticle(em, ring, k);
  }
}

// The renderer set of this frame and the emitter's own clip.
void PrepareDrawing(const EmitterRecord& em) {
  ChooseRenderers();
  if (em.clipEnabled != 0) SetViewClipRect(em.drawClipLeft, em.drawClipTop, em.drawClipRight, em.drawClipBottom);
}

}  // namespace

void UpdateEmitter(int32_t e) {
  EventRecord* r = FindEvent(e);
  if (!r) return;
  UpdateGuard guard;
  EmitterRecord& em = AsEmitter(*r);
  const bool mirror = em.particleMotion == kMotionMirror;
  if (mirror) {
    if (!InitialiseMirror(em)) return;
  } else if (em.cNowSt == kStateRunning) {
    // Bursts are timed before the frame-skip test, so skipped frames count too. An interval of 3
    // gives a burst on every fourth running update, when the timer reaches 4.
    em.burstTimer = AddWrapped(em.burstTimer, 1);
    if (em.burstTimer > em.burstInterval) {
      em.burstTimer = 0;
      EmitParticleBurst(e);
    }
  }
  if (SkipsThisFrame(em)) return;
  // Saved after the skip test, so the difference that SlotPass compensates covers the skipped
  // frames as well.
  em.prevParentOffsetX = em.parentOffsetX;
  em.prevParentOffsetY = em.parentOffsetY;
  FollowParent(em);
  StirWind(em);
  const int32_t owner = mirror ? em.sourceEmitter : e;
  if (AsEmitter(*FindEvent(owner)).liveCount == 0) return;

  PrepareDrawing(em);
  if (Draw3DOn) {
    minFilterMode = em.linearMinFilter != 0 ? 2 : 1;
    magFilterMode = em.linearMagFilter != 0 ? 2 : 1;
    vo4D::SetTextureFilter(minFilterMode, magFilterMode);
  }
  DrawBracket bracket;
  if (mirror) {
    // A mirror draws the source's ring in its own style and leaves moving and ageing to the
    // source's own update.
    if (em.cNowSt == kStateRunning && OpenBracket(em, true, bracket)) DrawAllSlots(owner, e, em.particleRenderer);
  } else {
    if (em.particleMotion == kMotionCommands) PrepareSpare(e, em);
    if (OpenBracket(em, true, bracket)) SlotPass(e, em);
  }
  CloseBracket(bracket);
  RestoreViewClipRect();
}

// Draws without emitting, moving or ageing. Unlike UpdateEmitter it opens the bracket with compose
// off, so a composing renderer gets no copy of the screen to draw onto.
void DrawParticleView(int32_t e) {
  EventRecord* r = FindEvent(e);
  if (!r) return;
  UpdateGuard guard;
  EmitterRecord& em = AsEmitter(*r);
  const bool mirror = em.particleMotion == kMotionMirror;
  if (mirror && !InitialiseMirror(em)) return;
  const int32_t owner = mirror ? em.sourceEmitter : e;
  if (AsEmitter(*FindEvent(owner)).liveCount == 0) return;
  if (SkipsThisFrame(em)) return;
  FollowParent(em);
  PrepareDrawing(em);
  DrawBracket bracket;
  if ((!mirror || em.cNowSt == kStateRunning) && OpenBracket(em, false, bracket))
    DrawAllSlots(owner, e, em.particleRenderer);
  CloseBracket(bracket);
  RestoreViewClipRect();
}

void RegisterParticleEventKinds(EventHandler* kindTable) {
  kindTable[kKindEmitter] = UpdateEmitter;
  kindTable[kKindParticleView] = DrawParticleView;
}
