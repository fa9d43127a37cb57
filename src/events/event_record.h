// The one game-object record: 1032 bytes, little-endian, stored byte for byte
// in event data files and save files, so the offsets are part of the formats.
#pragma once
#include <cstddef>
#include <cstdint>

enum EventKind : int32_t {
  kKindSprite = 1,
  kKindPath = 3,
  kKindDataArray = 4,
  kKindInclude = 5,
  kKindScript = 10,
  kKindLayer = 11,
  kKindMapLayer = 12,
  kKindDepthSortedLayer = 13,
  kKindYSortedLayer = 14,
  kKindEmitter = 15,
  kKindParticleView = 16,
};
constexpr int32_t kEventKindCount = 17;

enum EventState : int32_t {
  kStateErased = 100,
  kStateKeptArray = 201,
  kStateStopped = 300,
  kStateRunning = 400,
};
// An event takes part in the event pass when its state is above this.
constexpr int32_t kStateActiveAbove = 299;

constexpr size_t kEventRecordSize = 1032;

// Sprite layout of the body; layers and map layers (kinds 11-14) share it.
struct EventRecord {
  int32_t cNowSt;      // 0 state
  int32_t cInitX;      // 4
  int32_t cInitY;      // 8
  int32_t initZ;       // 12
  int32_t cHitRan;     // 16 hit circle radius
  int32_t cParent;     // 20 parent, relative to this event; 0 = none
  int32_t cMAngle;     // 24 motion angle in angle steps
  float cMSpeed;       // 28
  int32_t sortNext;    // 32 draw-list link of sorted layers
  int32_t dLayer;      // 36 layer id; -1 = screen space
  int32_t cHitDir;     // 40
  int32_t cActEvt;     // 44
  int32_t trailAngle;  // 48 3D trail angle; wave row sign
  float trailZoom;     // 52 3D trail zoom; wave phase (degrees)
  float trailSXsiz;    // 56 3D trail width; tile-scroll offset x
  float trailSYsiz;    // 60 3D trail height; tile-scroll offset y
  int32_t cDataCp;     // 64 non-zero: user variables survive a scene reload
  int32_t lastAnim;    // 68
  float cXpos;         // 72 position at the end of the previous frame
  float cYpos;         // 76
  float cZpos;         // 80
  float cXnpos;        // 84 current position (layers: scroll)
  float cYnpos;        // 88
  float cZnpos;        // 92
  float dSXsiz;        // 96
  float dSYsiz;        // 100
  int32_t baseSrcX1;   // 104 source rectangle without animation
  int32_t cAnimY;      // 108 its top; y origin of the sheet when animated
  int32_t baseSrcX2;   // 112
  int32_t baseSrcY2;   // 116
  int32_t animEvent;   // 120 event whose int32 fields from offset 20 give each animation's last cel
  int16_t cNowAnm;     // 124
  int16_t initAnim;    // 126
  int16_t cNowFrm;     // 128
  int16_t initFrame;   // 130
  int32_t cAnimSp;     // 132 frames per cel
  int32_t dAngle;      // 136 draw angle in angle steps
  int32_t dDwType;     // 140
  int32_t dFallSp;     // 144
  int32_t cPthEvt;     // 148 followed path event; 0 = none
  float cPtNSpd;       // 152
  int16_t cPtNPoi;     // 156
  int16_t cPtWait;     // 158
  int16_t pathOffX;    // 160
  int16_t pathOffY;    // 162
  int32_t dWaveWt;     // 164 draw parameter 1, also dTilXSp
  int32_t dWaveSz;     // 168 draw parameter 2, also dTilYSp
  int32_t dWaveSp;     // 172 draw parameter 3, also dDwSize, cTexRev
  int32_t dWaveMd;     // 176 draw parameter 4, also dLineIv, dMBdiv
  int32_t dGapSz;      // 180
  int32_t dBlend;      // 184 percent
  float dZoom;         // 188 percent
  int32_t dDrawFn;     // 192 draw type 0-48; map layers: map draw type
  int32_t dBMPID;      // 196 image number
  int32_t celsPerRow;  // 200
  int32_t celWidth;    // 204
  int32_t celHeight;   // 208
  int32_t moveType;    // 212
  float cXadd;         // 216 velocity per frame
  float cYadd;         // 220
  float cZadd;         // 224
  int32_t reserved228[2];  // 228 used by the emitter overlay
  float f[12];         // 236 f0..f11
  int32_t scriptEvent;  // 284
  int32_t scriptLine;   // 288 line counter 0-49
  int32_t cRetVal;      // 292
  int32_t attachFrame;  // 296
  int32_t cAnmCnt;      // 300
  int32_t cHitEvt;      // 304
  int32_t cHitX1;       // 308
  int32_t cHitY1;       // 312
  int32_t cHitX2;       // 316
  int32_t cHitY2;       // 320
  int32_t cScrCnt;      // 324 frames run; 0 = reset before the next run
  int32_t cNowFlg;      // 328
  int32_t b[64];        // 332 b0..b63
  int32_t i[64];        // 588 i0..i63
  int32_t l[32];        // 844 l0..l31
  int32_t reserved972;  // 972
  char drawText[12];    // 976 printf format of the text draw types
  int32_t cCentX;       // 988
  int32_t cCentY;       // 992
  int32_t dDrawX1;      // 996 source rectangle; layers: clip rectangle
  int32_t dDrawY1;      // 1000
  int32_t dDrawX2;      // 1004
  int32_t dDrawY2;      // 1008
  float cXlsadd;        // 1012 movement of the last frame
  float cYlsadd;        // 1016
  float dXdwpos;        // 1020 screen position of the draw
  float dYdwpos;        // 1024
  int32_t kind;         // 1028 EventKind
};

static_assert(sizeof(EventRecord) == kEventRecordSize);
static_assert(offsetof(EventRecord, cNowSt) == 0);
static_assert(offsetof(EventRecord, cInitX) == 4);
static_assert(offsetof(EventRecord, cInitY) == 8);
static_assert(offsetof(EventRecord, initZ) == 12);
static_assert(offsetof(EventRecord, cHitRan) == 16);
static_assert(offsetof(EventRecord, cParent) == 20);
static_assert(offsetof(EventRecord, cMAngle) == 24);
static_assert(offsetof(EventRecord, cMSpeed) == 28);
static_assert(offsetof(EventRecord, sortNext) == 32);
static_assert(offsetof(EventRecord, dLayer) == 36);
static_assert(offsetof(EventRecord, cHitDir) == 40);
static_assert(offsetof(EventRecord, cActEvt) == 44);
static_assert(offsetof(EventRecord, trailAngle) == 48);
static_assert(offsetof(EventRecord, trailZoom) == 52);
static_assert(offsetof(EventRecord, trailSXsiz) == 56);
static_assert(offsetof(EventRecord, trailSYsiz) == 60);
static_assert(offsetof(EventRecord, cDataCp) == 64);
static_assert(offsetof(EventRecord, lastAnim) == 68);
static_assert(offsetof(EventRecord, cXpos) == 72);
static_assert(offsetof(EventRecord, cYpos) == 76);
static_assert(offsetof(EventRecord, cZpos) == 80);
static_assert(offsetof(EventRecord, cXnpos) == 84);
static_assert(offsetof(EventRecord, cYnpos) == 88);
static_assert(offsetof(EventRecord, cZnpos) == 92);
static_assert(offsetof(EventRecord, dSXsiz) == 96);
static_assert(offsetof(EventRecord, dSYsiz) == 100);
static_assert(offsetof(EventRecord, baseSrcX1) == 104);
static_assert(offsetof(EventRecord, cAnimY) == 108);
static_assert(offsetof(EventRecord, baseSrcX2) == 112);
static_assert(offsetof(EventRecord, baseSrcY2) == 116);
static_assert(offsetof(EventRecord, animEvent) == 120);
static_assert(offsetof(EventRecord, cNowAnm) == 124);
static_assert(offsetof(EventRecord, initAnim) == 126);
static_assert(offsetof(EventRecord, cNowFrm) == 128);
static_assert(offsetof(EventRecord, initFrame) == 130);
static_assert(offsetof(EventRecord, cAnimSp) == 132);
static_assert(offsetof(EventRecord, dAngle) == 136);
static_assert(offsetof(EventRecord, dDwType) == 140);
static_assert(offsetof(EventRecord, dFallSp) == 144);
static_assert(offsetof(EventRecord, cPthEvt) == 148);
static_assert(offsetof(EventRecord, cPtNSpd) == 152);
static_assert(offsetof(EventRecord, cPtNPoi) == 156);
static_assert(offsetof(EventRecord, cPtWait) == 158);
static_assert(offsetof(EventRecord, pathOffX) == 160);
static_assert(offsetof(EventRecord, pathOffY) == 162);
static_assert(offsetof(EventRecord, dWaveWt) == 164);
static_assert(offsetof(EventRecord, dWaveSz) == 168);
static_assert(offsetof(EventRecord, dWaveSp) == 172);
static_assert(offsetof(EventRecord, dWaveMd) == 176);
static_assert(offsetof(EventRecord, dGapSz) == 180);
static_assert(offsetof(EventRecord, dBlend) == 184);
static_assert(offsetof(EventRecord, dZoom) == 188);
static_assert(offsetof(EventRecord, dDrawFn) == 192);
static_assert(offsetof(EventRecord, dBMPID) == 196);
static_assert(offsetof(EventRecord, celsPerRow) == 200);
static_assert(offsetof(EventRecord, celWidth) == 204);
static_assert(offsetof(EventRecord, celHeight) == 208);
static_assert(offsetof(EventRecord, moveType) == 212);
static_assert(offsetof(EventRecord, cXadd) == 216);
static_assert(offsetof(EventRecord, cYadd) == 220);
static_assert(offsetof(EventRecord, cZadd) == 224);
static_assert(offsetof(EventRecord, reserved228) == 228);
static_assert(offsetof(EventRecord, f) == 236);
static_assert(offsetof(EventRecord, scriptEvent) == 284);
static_assert(offsetof(EventRecord, scriptLine) == 288);
static_assert(offsetof(EventRecord, cRetVal) == 292);
static_assert(offsetof(EventRecord, attachFrame) == 296);
static_assert(offsetof(EventRecord, cAnmCnt) == 300);
static_assert(offsetof(EventRecord, cHitEvt) == 304);
static_assert(offsetof(EventRecord, cHitX1) == 308);
static_assert(offsetof(EventRecord, cHitY1) == 312);
static_assert(offsetof(EventRecord, cHitX2) == 316);
static_assert(offsetof(EventRecord, cHitY2) == 320);
static_assert(offsetof(EventRecord, cScrCnt) == 324);
static_assert(offsetof(EventRecord, cNowFlg) == 328);
static_assert(offsetof(EventRecord, b) == 332);
static_assert(offsetof(EventRecord, i) == 588);
static_assert(offsetof(EventRecord, l) == 844);
static_assert(offsetof(EventRecord, reserved972) == 972);
static_assert(offsetof(EventRecord, drawText) == 976);
static_assert(offsetof(EventRecord, cCentX) == 988);
static_assert(offsetof(EventRecord, cCentY) == 992);
static_assert(offsetof(EventRecord, dDrawX1) == 996);
static_assert(offsetof(EventRecord, dDrawY1) == 1000);
static_assert(offsetof(EventRecord, dDrawX2) == 1004);
static_assert(offsetof(EventRecord, dDrawY2) == 1008);
static_assert(offsetof(EventRecord, cXlsadd) == 1012);
static_assert(offsetof(EventRecord, cYlsadd) == 1016);
static_assert(offsetof(EventRecord, dXdwpos) == 1020);
static_assert(offsetof(EventRecord, dYdwpos) == 1024);
static_assert(offsetof(EventRecord, kind) == 1028);

// Kind overlays: views of the same 1032 bytes (the build turns strict aliasing
// off, so a record may be viewed through any of them).

struct PathPoint {
  int16_t kind;   // 0-13
  int16_t param;
  int16_t x;
  int16_t y;
};
static_assert(sizeof(PathPoint) == 8);
static_assert(offsetof(PathPoint, kind) == 0);
static_assert(offsetof(PathPoint, param) == 2);
static_assert(offsetof(PathPoint, x) == 4);
static_assert(offsetof(PathPoint, y) == 6);
constexpr int32_t kPathPointCount = 120;

struct PathEvent {
  int32_t state;         // 0
  int32_t unused4;       // 4
  float startSpeed;      // 8
  int32_t unused12[2];   // 12
  float pathAccel;       // 20
  float pathDecel;       // 24
  int32_t curveEndMode;  // 28
  uint8_t unused32[36];  // 32
  PathPoint pathPoints[kPathPointCount];  // 68 .. 1028
  int32_t kind;          // 1028
};
static_assert(sizeof(PathEvent) == kEventRecordSize);
static_assert(offsetof(PathEvent, startSpeed) == 8);
static_assert(offsetof(PathEvent, pathAccel) == 20);
static_assert(offsetof(PathEvent, pathDecel) == 24);
static_assert(offsetof(PathEvent, curveEndMode) == 28);
static_assert(offsetof(PathEvent, pathPoints) == 68);
static_assert(offsetof(PathEvent, pathPoints) + sizeof(PathEvent::pathPoints) == 1028);
static_assert(offsetof(PathEvent, kind) == 1028);

constexpr int32_t kArrayElementsPerRecord = 256;
struct DataArrayEvent {
  int32_t state;
  float arrayElements[kArrayElementsPerRecord];  // 4
  int32_t kind;                                  // 1028
};
static_assert(sizeof(DataArrayEvent) == kEventRecordSize);
static_assert(offsetof(DataArrayEvent, arrayElements) == 4);
static_assert(offsetof(DataArrayEvent, kind) == 1028);

constexpr size_t kIncludeFileSize = 128;
struct IncludeEvent {
  int32_t state;
  int32_t includeFirst;        // 4
  int32_t includeCount;        // 8
  uint8_t unused12[888];       // 12
  char includeFile[kIncludeFileSize];  // 900, NUL-terminated
  int32_t kind;                // 1028
};
static_assert(sizeof(IncludeEvent) == kEventRecordSize);
static_assert(offsetof(IncludeEvent, includeFirst) == 4);
static_assert(offsetof(IncludeEvent, includeCount) == 8);
static_assert(offsetof(IncludeEvent, includeFile) == 900);
static_assert(offsetof(IncludeEvent, kind) == 1028);

struct ScriptCommand {
  int32_t opcode;
  int32_t a1;
  int32_t a2;
  int32_t a3;
  int32_t a4;
};
constexpr int32_t kScriptLineCount = 50;
struct ScriptEvent {
  int32_t state;
  ScriptCommand lines[kScriptLineCount];  // 4 .. 1004
  uint8_t unused1004[24];
  int32_t kind;  // 1028
};
static_assert(sizeof(ScriptEvent) == kEventRecordSize);
static_assert(sizeof(ScriptCommand) == 20);
static_assert(offsetof(ScriptEvent, lines) == 4);
static_assert(offsetof(ScriptEvent, kind) == 1028);

inline PathEvent& AsPath(EventRecord& r) { return reinterpret_cast<PathEvent&>(r); }
inline const PathEvent& AsPath(const EventRecord& r) { return reinterpret_cast<const PathEvent&>(r); }
inline DataArrayEvent& AsDataArray(EventRecord& r) { return reinterpret_cast<DataArrayEvent&>(r); }
inline const DataArrayEvent& AsDataArray(const EventRecord& r) { return reinterpret_cast<const DataArrayEvent&>(r); }
inline IncludeEvent& AsInclude(EventRecord& r) { return reinterpret_cast<IncludeEvent&>(r); }
inline const IncludeEvent& AsInclude(const EventRecord& r) { return reinterpret_cast<const IncludeEvent&>(r); }
inline ScriptEvent& AsScript(EventRecord& r) { return reinterpret_cast<ScriptEvent&>(r); }
inline const ScriptEvent& AsScript(const EventRecord& r) { return reinterpret_cast<const ScriptEvent&>(r); }

// Raw bytes of a record, for readers, writers and the variable table.
inline uint8_t* RecordBytes(EventRecord& r) { return reinterpret_cast<uint8_t*>(&r); }
inline const uint8_t* RecordBytes(const EventRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }
