// The emitter overlay of the event record: particle emitters (kind 15) and
// particle views (kind 16) keep their settings, counters and derived values
// in the bytes between the state word and the kind word. The offsets are part
// of the event data and save file formats.
#pragma once
#include <cstddef>
#include <cstdint>

#include "events/event_record.h"

// Values in hundredths are used times 0.01, in ten-thousandths times 0.0001.
struct EmitterRecord {
  int32_t cNowSt;             // 0 state: timed bursts only in 400
  int32_t ringSlots;          // 4 unused: the ring lives in the side table (written 0 in saves)
  int32_t ringSize;           // 8 slots in the ring
  int32_t trailLength;        // 12 past positions per particle; a trail holds trailLength + 1 points
  int32_t particleLife;       // 16 frames a particle lives
  int32_t burstCount;         // 20 particles per burst
  int32_t burstInterval;      // 24 a timed burst every burstInterval + 1 frames
  int32_t emitX;              // 28 emission point, emitter coordinates
  int32_t emitY;              // 32
  int32_t spreadXRange;       // 36 spawn x: emitX + r * range - offset
  int32_t spreadXOffset;      // 40
  int32_t spreadYRange;       // 44
  int32_t spreadYOffset;      // 48
  int32_t emitAngle;          // 52 emission direction, masked at every spawn
  int32_t angleRange;         // 56
  int32_t angleOffset;        // 60
  int32_t emitSpeed;          // 64 hundredths of a pixel per frame
  int32_t speedRange;         // 68
  int32_t speedOffset;        // 72
  int32_t chaseStepX;         // 76 hundredths (motions 7 to 9)
  int32_t chaseStepY;         // 80
  int32_t startRed;           // 84 head colour
  int32_t startGreen;         // 88
  int32_t startBlue;          // 92
  int32_t unused96[2];        // 96
  int32_t endRed;             // 104 tail and end-of-life colour
  int32_t endGreen;           // 108
  int32_t endBlue;            // 112
  int32_t turnRate;           // 116 hundredths of a step per frame (motions 4, 10)
  int32_t speedAccel;         // 120 hundredths per frame (motions 4, 10)
  int32_t jitterXRange;       // 124 ten-thousandths (motions 5, 6)
  int32_t jitterXOffset;      // 128
  int32_t jitterYRange;       // 132
  int32_t jitterYOffset;      // 136
  int32_t windXRange;         // 140 per-frame random change of the wind
  int32_t windXOffset;        // 144
  int32_t windYRange;         // 148
  int32_t windYOffset;        // 152
  int32_t timeStepPercent;    // 156 hundredths
  int32_t accelY;             // 160 hundredths per frame
  int32_t accelX;             // 164
  int32_t lineCount;          // 168 renderers 11 and 27: edges drawn
  int32_t lineAngleStep;      // 172 renderers 11 and 27: corner to corner
  int32_t particleMotion;     // 176 0..12
  int32_t particleRenderer;   // 180 0..29
  int32_t parentEvent;        // 184 absolute index carrying the particles; 0 none
  int32_t chaseTarget;        // 188 absolute index (motions 7 to 10)
  int32_t burstTimer;         // 192 runtime
  int32_t oneShot;            // 196 non-zero: state 300 after every burst
  int32_t liveCount;          // 200 runtime: slots whose age is not 0
  int32_t alternateFrames;    // 204 0 every frame; 1 frames with dHalfAB 1; else dHalfAB 0
  float pointRedStep;         // 208 derived: colour change per trail point
  float pointGreenStep;       // 212
  float pointBlueStep;        // 216
  int32_t parentOffsetX;      // 220 runtime: added to every position when drawing
  int32_t parentOffsetY;      // 224
  float timeStep;             // 228 derived: timeStepPercent * 0.01
  int32_t windX;              // 232 runtime, ten-thousandths
  int32_t windY;              // 236
  float ageRedStep;           // 240 derived: colour change per frame of age
  float ageGreenStep;         // 244
  float ageBlueStep;          // 248
  int32_t templateEvent;      // 252 sprite drawn by renderers 16 to 19
  int32_t ringEmission;       // 256 non-zero: spawn on a ring around the point
  int32_t ringOuterRadius;    // 260 0: radius is ringInnerRadius
  int32_t ringInnerRadius;    // 264
  int32_t ringAngle;          // 268 masked at every spawn
  int32_t ringAngleStep;      // 272
  int32_t ringStepPerParticle;  // 276
  int32_t ringAngleRange;     // 280
  int32_t ringAngleOffset;    // 284
  int32_t angleStep;          // 288 change of emitAngle
  int32_t angleStepPerParticle;  // 292
  int32_t mapEvent;           // 296 map layer the particles collide with
  int32_t solidLow;           // 300 solid cell values
  int32_t solidHigh;          // 304
  int32_t restitution;        // 308 percent of the normal velocity kept
  int32_t mapReaction;        // 312 0..5
  int32_t sourceEmitter;      // 316 motion 11: whose particles this event draws
  int32_t clipEnabled;        // 320
  int32_t clipLeft;           // 324
  int32_t clipTop;            // 328
  int32_t clipRight;          // 332
  int32_t clipBottom;         // 336
  int32_t initialised;        // 340 runtime: derived fields computed
  int32_t drawClipLeft;       // 344 derived: the clip used when drawing
  int32_t drawClipTop;        // 348
  int32_t drawClipRight;      // 352
  int32_t drawClipBottom;     // 356
  int32_t templateFlags;      // 360 bit 0 turn by heading, bit 1 spin with age
  int32_t orientToPoint;      // 364
  int32_t commandEvent;       // 368 motion 12: script event run per particle
  int32_t alphaFade;          // 372
  int32_t alphaStart;         // 376
  int32_t alphaEnd;           // 380
  float pointAlphaStep;       // 384 derived
  float ageAlphaStep;         // 388 derived
  int32_t windLimitX;         // 392 0 none
  int32_t windLimitY;         // 396
  int32_t linearMinFilter;    // 400
  int32_t linearMagFilter;    // 404
  int32_t centreAngleSteps;   // 408
  int32_t centreRingSteps;    // 412
  int32_t offscreenKill;      // 416
  int32_t offscreenMargin;    // 420
  int32_t speedMax;           // 424 hundredths; both 0: no clamp
  int32_t speedMin;           // 428
  int32_t speedStep;          // 432 added to emitSpeed after every particle of a burst
  int32_t preStep;            // 436
  int32_t aimTarget;          // 440 > 0: every burst aimed at that event
  int32_t compensation;       // 444 1 both axes, 2 x, 3 y
  int32_t childEmitter;       // 448 fired at every spawn
  int32_t childCount;         // 452
  int32_t childFlags;         // 456 bit 0 angle, bit 1 speed
  int32_t deathEmitter;       // 460 fired where a particle dies
  int32_t deathCount;         // 464
  int32_t deathFlags;         // 468
  int32_t ringCursor;         // 472 runtime: where the free-slot search starts
  int32_t prevParentOffsetX;  // 476 runtime
  int32_t prevParentOffsetY;  // 480
  int32_t zoomFade;           // 484
  int32_t zoomStart;          // 488
  int32_t zoomEnd;            // 492
  float pointZoomStep;        // 496 derived
  float ageZoomStep;          // 500 derived
  int32_t spinRate;           // 504
  int32_t hitEmitter;         // 508 fired where a particle hits something
  int32_t hitCount;           // 512
  int32_t hitFlags;           // 516
  int32_t drawBeforeMove;     // 520
  int32_t afterimageCount;    // 524
  int32_t peakCount;          // 528 runtime: highest liveCount
  int32_t friction;           // 532 percent of the tangential velocity removed
  uint8_t unused536[492];     // 536
  int32_t kind;               // 1028 15 emitter, 16 particle view
};

static_assert(sizeof(EmitterRecord) == kEventRecordSize);
static_assert(offsetof(EmitterRecord, ringSlots) == 4);
static_assert(offsetof(EmitterRecord, ringSize) == 8);
static_assert(offsetof(EmitterRecord, trailLength) == 12);
static_assert(offsetof(EmitterRecord, particleLife) == 16);
static_assert(offsetof(EmitterRecord, burstCount) == 20);
static_assert(offsetof(EmitterRecord, burstInterval) == 24);
static_assert(offsetof(EmitterRecord, emitX) == 28);
static_assert(offsetof(EmitterRecord, emitY) == 32);
static_assert(offsetof(EmitterRecord, spreadXRange) == 36);
static_assert(offsetof(EmitterRecord, spreadXOffset) == 40);
static_assert(offsetof(EmitterRecord, spreadYRange) == 44);
static_assert(offsetof(EmitterRecord, spreadYOffset) == 48);
static_assert(offsetof(EmitterRecord, emitAngle) == 52);
static_assert(offsetof(EmitterRecord, angleRange) == 56);
static_assert(offsetof(EmitterRecord, angleOffset) == 60);
static_assert(offsetof(EmitterRecord, emitSpeed) == 64);
static_assert(offsetof(EmitterRecord, speedRange) == 68);
static_assert(offsetof(EmitterRecord, speedOffset) == 72);
static_assert(offsetof(EmitterRecord, chaseStepX) == 76);
static_assert(offsetof(EmitterRecord, chaseStepY) == 80);
static_assert(offsetof(EmitterRecord, startRed) == 84);
static_assert(offsetof(EmitterRecord, startGreen) == 88);
static_assert(offsetof(EmitterRecord, startBlue) == 92);
static_assert(offsetof(EmitterRecord, endRed) == 104);
static_assert(offsetof(EmitterRecord, endGreen) == 108);
static_assert(offsetof(EmitterRecord, endBlue) == 112);
static_assert(offsetof(EmitterRecord, turnRate) == 116);
static_assert(offsetof(EmitterRecord, speedAccel) == 120);
static_assert(offsetof(EmitterRecord, jitterXRange) == 124);
static_assert(offsetof(EmitterRecord, jitterXOffset) == 128);
static_assert(offsetof(EmitterRecord, jitterYRange) == 132);
static_assert(offsetof(EmitterRecord, jitterYOffset) == 136);
static_assert(offsetof(EmitterRecord, windXRange) == 140);
static_assert(offsetof(EmitterRecord, windXOffset) == 144);
static_assert(offsetof(EmitterRecord, windYRange) == 148);
static_assert(offsetof(EmitterRecord, windYOffset) == 152);
static_assert(offsetof(EmitterRecord, timeStepPercent) == 156);
static_assert(offsetof(EmitterRecord, accelY) == 160);
static_assert(offsetof(EmitterRecord, accelX) == 164);
static_assert(offsetof(EmitterRecord, lineCount) == 168);
static_assert(offsetof(EmitterRecord, lineAngleStep) == 172);
static_assert(offsetof(EmitterRecord, particleMotion) == 176);
static_assert(offsetof(EmitterRecord, particleRenderer) == 180);
static_assert(offsetof(EmitterRecord, parentEvent) == 184);
static_assert(offsetof(EmitterRecord, chaseTarget) == 188);
static_assert(offsetof(EmitterRecord, burstTimer) == 192);
static_assert(offsetof(EmitterRecord, oneShot) == 196);
static_assert(offsetof(EmitterRecord, liveCount) == 200);
static_assert(offsetof(EmitterRecord, alternateFrames) == 204);
static_assert(offsetof(EmitterRecord, pointRedStep) == 208);
static_assert(offsetof(EmitterRecord, pointGreenStep) == 212);
static_assert(offsetof(EmitterRecord, pointBlueStep) == 216);
static_assert(offsetof(EmitterRecord, parentOffsetX) == 220);
static_assert(offsetof(EmitterRecord, parentOffsetY) == 224);
static_assert(offsetof(EmitterRecord, timeStep) == 228);
static_assert(offsetof(EmitterRecord, windX) == 232);
static_assert(offsetof(EmitterRecord, windY) == 236);
static_assert(offsetof(EmitterRecord, ageRedStep) == 240);
static_assert(offsetof(EmitterRecord, ageGreenStep) == 244);
static_assert(offsetof(EmitterRecord, ageBlueStep) == 248);
static_assert(offsetof(EmitterRecord, templateEvent) == 252);
static_assert(offsetof(EmitterRecord, ringEmission) == 256);
static_assert(offsetof(EmitterRecord, ringOuterRadius) == 260);
static_assert(offsetof(EmitterRecord, ringInnerRadius) == 264);
static_assert(offsetof(EmitterRecord, ringAngle) == 268);
static_assert(offsetof(EmitterRecord, ringAngleStep) == 272);
static_assert(offsetof(EmitterRecord, ringStepPerParticle) == 276);
static_assert(offsetof(EmitterRecord, ringAngleRange) == 280);
static_assert(offsetof(EmitterRecord, ringAngleOffset) == 284);
static_assert(offsetof(EmitterRecord, angleStep) == 288);
static_assert(offsetof(EmitterRecord, angleStepPerParticle) == 292);
static_assert(offsetof(EmitterRecord, mapEvent) == 296);
static_assert(offsetof(EmitterRecord, solidLow) == 300);
static_assert(offsetof(EmitterRecord, solidHigh) == 304);
static_assert(offsetof(EmitterRecord, restitution) == 308);
static_assert(offsetof(EmitterRecord, mapReaction) == 312);
static_assert(offsetof(EmitterRecord, sourceEmitter) == 316);
static_assert(offsetof(EmitterRecord, clipEnabled) == 320);
static_assert(offsetof(EmitterRecord, clipLeft) == 324);
static_assert(offsetof(EmitterRecord, clipTop) == 328);
static_assert(offsetof(EmitterRecord, clipRight) == 332);
static_assert(offsetof(EmitterRecord, clipBottom) == 336);
static_assert(offsetof(EmitterRecord, initialised) == 340);
static_assert(offsetof(EmitterRecord, drawClipLeft) == 344);
static_assert(offsetof(EmitterRecord, drawClipTop) == 348);
static_assert(offsetof(EmitterRecord, drawClipRight) == 352);
static_assert(offsetof(EmitterRecord, drawClipBottom) == 356);
static_assert(offsetof(EmitterRecord, templateFlags) == 360);
static_assert(offsetof(EmitterRecord, orientToPoint) == 364);
static_assert(offsetof(EmitterRecord, commandEvent) == 368);
static_assert(offsetof(EmitterRecord, alphaFade) == 372);
static_assert(offsetof(EmitterRecord, alphaStart) == 376);
static_assert(offsetof(EmitterRecord, alphaEnd) == 380);
static_assert(offsetof(EmitterRecord, pointAlphaStep) == 384);
static_assert(offsetof(EmitterRecord, ageAlphaStep) == 388);
static_assert(offsetof(EmitterRecord, windLimitX) == 392);
static_assert(offsetof(EmitterRecord, windLimitY) == 396);
static_assert(offsetof(EmitterRecord, linearMinFilter) == 400);
static_assert(offsetof(EmitterRecord, linearMagFilter) == 404);
static_assert(offsetof(EmitterRecord, centreAngleSteps) == 408);
static_assert(offsetof(EmitterRecord, centreRingSteps) == 412);
static_assert(offsetof(EmitterRecord, offscreenKill) == 416);
static_assert(offsetof(EmitterRecord, offscreenMargin) == 420);
static_assert(offsetof(EmitterRecord, speedMax) == 424);
static_assert(offsetof(EmitterRecord, speedMin) == 428);
static_assert(offsetof(EmitterRecord, speedStep) == 432);
static_assert(offsetof(EmitterRecord, preStep) == 436);
static_assert(offsetof(EmitterRecord, aimTarget) == 440);
static_assert(offsetof(EmitterRecord, compensation) == 444);
static_assert(offsetof(EmitterRecord, childEmitter) == 448);
static_assert(offsetof(EmitterRecord, childCount) == 452);
static_assert(offsetof(EmitterRecord, childFlags) == 456);
static_assert(offsetof(EmitterRecord, deathEmitter) == 460);
static_assert(offsetof(EmitterRecord, deathCount) == 464);
static_assert(offsetof(EmitterRecord, deathFlags) == 468);
static_assert(offsetof(EmitterRecord, ringCursor) == 472);
static_assert(offsetof(EmitterRecord, prevParentOffsetX) == 476);
static_assert(offsetof(EmitterRecord, prevParentOffsetY) == 480);
static_assert(offsetof(EmitterRecord, zoomFade) == 484);
static_assert(offsetof(EmitterRecord, zoomStart) == 488);
static_assert(offsetof(EmitterRecord, zoomEnd) == 492);
static_assert(offsetof(EmitterRecord, pointZoomStep) == 496);
static_assert(offsetof(EmitterRecord, ageZoomStep) == 500);
static_assert(offsetof(EmitterRecord, spinRate) == 504);
static_assert(offsetof(EmitterRecord, hitEmitter) == 508);
static_assert(offsetof(EmitterRecord, hitCount) == 512);
static_assert(offsetof(EmitterRecord, hitFlags) == 516);
static_assert(offsetof(EmitterRecord, drawBeforeMove) == 520);
static_assert(offsetof(EmitterRecord, afterimageCount) == 524);
static_assert(offsetof(EmitterRecord, peakCount) == 528);
static_assert(offsetof(EmitterRecord, friction) == 532);
static_assert(offsetof(EmitterRecord, kind) == 1028);

inline EmitterRecord& AsEmitter(EventRecord& r) { return reinterpret_cast<EmitterRecord&>(r); }
inline const EmitterRecord& AsEmitter(const EventRecord& r) { return reinterpret_cast<const EmitterRecord&>(r); }

inline bool IsParticleKind(int32_t kind) { return kind == kKindEmitter || kind == kKindParticleView; }

// Motion 11 draws another emitter's particles; 12 runs a script per particle.
constexpr int32_t kMotionMirror = 11;
constexpr int32_t kMotionCommands = 12;
// Renderers 16 to 19 draw the template sprite; 20 to 29 compose on a copy of the screen.
inline bool IsTemplateRenderer(int32_t r) { return r >= 16 && r <= 19; }
inline bool IsComposingRenderer(int32_t r) { return r >= 20 && r <= 29; }
