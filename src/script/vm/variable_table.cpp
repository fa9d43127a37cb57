/*
 * Implements the numbered variables of scripts: a slot number selects a getter or setter, which
 * works on the given event record or on program-wide state. Start-up stores a default in each
 * slot, lays the event, system and input bindings over the defaults and then fills in the names.
 * After that, reads and writes check the slot range and call through the table. Values leave as
 * double and arrive as float, and integer targets truncate what they are given. Plain fields share
 * templates keyed by byte offset, while variables with side effects or derived values have
 * functions of their own.
 */
#include "script/vm/variable_table.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/trunc.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/paths.h"
#include "script/vm/system_variables.h"


// Unbound slots read as 0.0 and drop writes through this pair, so a script may name an unused slot
// without any special case in the callers.
double GetVarDefault(EventRecord& r) { return 0.0; }
void SetVarIgnored(EventRecord& r, float v) {}

namespace {

// Two's-complement wrap of a wider integer into int32.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Field accessors by record offset. Records are viewed through several kind
// overlays, so fields are read and written as raw little-endian bytes.
template <size_t Off>
int32_t LoadI32(const EventRecord& r) {
  // Copying bytes avoids reading through a pointer of the wrong type and makes no demand on
  // alignment. Off must leave room for the whole value inside the record.
  int32_t v;
  std::memcpy(&v, RecordBytes(r) + Off, sizeof v);
  return v;
}
template <size_t Off>
void StoreI32(EventRecord& r, int32_t v) {
  std::memcpy(RecordBytes(r) + Off, &v, sizeof v);
}

template <size_t Off>
double GetI32(EventRecord& r) {
  // A double holds any int32 exactly. Precision is lost later, when a caller narrows the result to
  // float: 16777217 then becomes 16777216.
  return LoadI32<Off>(r);
}
template <size_t Off>
void SetI32(EventRecord& r, float v) {
  // The fraction is dropped toward zero, so 2.7 stores 2 and -2.7 stores -2.
  StoreI32<Off>(r, TruncToInt32(v));
}

template <size_t Off>
double GetI16(EventRecord& r) {
  int16_t v;
  std::memcpy(&v, RecordBytes(r) + Off, sizeof v);
  return v;
}
// Keeps the low 16 bits of the truncated value.
template <size_t Off>
void SetI16(EventRecord& r, float v) {
  // 70000 stores 4464 and 40000 stores -25536, since the value wraps instead of stopping at the
  // 16-bit limits. The unsigned steps cut off the high bits.
  int16_t x = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt32(v))));
  std::memcpy(RecordBytes(r) + Off, &x, sizeof x);
}

template <size_t Off>
double GetF32(EventRecord& r) {
  float v;
  std::memcpy(&v, RecordBytes(r) + Off, sizeof v);
  return v;
}
template <size_t Off>
void SetF32(EventRecord& r, float v) {
  // The float is stored bit for bit, with no range check, so a NaN or an infinity also reaches the
  // field.
  std::memcpy(RecordBytes(r) + Off, &v, sizeof v);
}

// GlobalInts is one array for the whole program and the record is ignored, so a value written for
// one event is read by the others too.
template <size_t K>
double GetGlobalInt(EventRecord&) {
  return GlobalInts[K];
}
template <size_t K>
void SetGlobalInt(EventRecord&, float v) {
  GlobalInts[K] = TruncToInt32(v);
}

// A null argument keeps the entry already in the table, which during start-up is the default. That
// is how a binding without a setter becomes read-only.
void Bind(int32_t slot, VariableGetter get, VariableSetter set) {
  if (get) VariableGetters[slot] = get;
  if (set) VariableSetters[slot] = set;
}

template <size_t Off>
void BindI32(int32_t slot) {
  Bind(slot, GetI32<Off>, SetI32<Off>);
}
template <size_t Off>
void BindI16(int32_t slot) {
  Bind(slot, GetI16<Off>, SetI16<Off>);
}
template <size_t Off>
void BindF32(int32_t slot) {
  Bind(slot, GetF32<Off>, SetF32<Off>);
}

// Consecutive int32 or float fields starting at record offset Base.
template <size_t Base, size_t... K>
void BindI32Run(int32_t firstSlot, std::index_sequence<K...>) {
  (BindI32<Base + 4 * K>(firstSlot + static_cast<int32_t>(K)), ...);
}
// The fold makes one binding for each K. With Base 100 and firstSlot 10, K = 2 binds offset 108 to
// slot 12; the step of 4 is the size of one element.
template <size_t Base, size_t... K>
void BindF32Run(int32_t firstSlot, std::index_sequence<K...>) {
  (BindF32<Base + 4 * K>(firstSlot + static_cast<int32_t>(K)), ...);
}
// K is both the index into GlobalInts and the distance from firstSlot, so the two orders are the
// same.
template <size_t... K>
void BindGlobalRun(int32_t firstSlot, std::index_sequence<K...>) {
  (Bind(firstSlot + static_cast<int32_t>(K), GetGlobalInt<K>, SetGlobalInt<K>), ...);
}

// --- Variables with their own rule ---

// The sheet's origin row moves, and the source rectangle with it.
void SetAnimY(EventRecord& r, float v) {
  int32_t t = TruncToInt32(v);
  // The height must be taken before cAnimY changes, as it is measured from the old origin. With
  // cAnimY 64, baseSrcY2 128 and t = 32 the height is 64, and baseSrcY2 becomes 96. The
  // subtraction is done in 64 bits so that it cannot overflow.
  int64_t height = static_cast<int64_t>(r.baseSrcY2) - r.cAnimY;
  r.baseSrcY2 = Wrap32(t + height);
  r.cAnimY = t;
  // Without cels per row there is no row to place the cel in.
  if (r.celsPerRow == 0) return;
  // Integer division finds the row: frame 7 with 4 cels per row is in row 1. With celHeight 32 and
  // t = 64, dDrawY1 becomes 96 and dDrawY2 128. The column does not depend on the origin row, so
  // the X edges stay as they are.
  int64_t row = r.cNowFrm / r.celsPerRow;
  r.dDrawY1 = Wrap32(row * r.celHeight + t);
  r.dDrawY2 = Wrap32(static_cast<int64_t>(r.dDrawY1) + r.celHeight);
}

double GetHalfAB(EventRecord&) { return dHalfAB != 0 ? 1.0 : 0.0; }
// dHalfAB is a single program-wide flag, so writing it through one event changes what the others
// read. Values between -1 and 1 truncate to 0 and clear it.
void SetHalfAB(EventRecord&, float v) { dHalfAB = TruncToInt32(v) != 0 ? 1 : 0; }

// cNowSt, cEvtID and cParID work on the current event, not on the record.
double GetNowSt(EventRecord&) {
  EventRecord* cur = FindEventOrSpare(CurrentEventIndex);
  return cur ? cur->cNowSt : 0.0;
}
// The write goes to the record found for CurrentEventIndex, even when the caller passed another
// record, and is dropped when the lookup gives null.
void SetNowSt(EventRecord&, float v) {
  EventRecord* cur = FindEventOrSpare(CurrentEventIndex);
  if (cur) cur->cNowSt = TruncToInt32(v);
}
double GetEvtID(EventRecord&) { return CurrentEventIndex; }
// cParent is stored as a distance from the current event. With CurrentEventIndex 12, a cParent of
// -2 reads here as 10, and writing 15 through SetParID stores 3. Slot 59 gives the stored distance
// itself.
double GetParID(EventRecord& r) { return static_cast<double>(r.cParent) + CurrentEventIndex; }
void SetParID(EventRecord& r, float v) {
  r.cParent = Wrap32(static_cast<int64_t>(TruncToInt32(v)) - CurrentEventIndex);
}

// Centre variables: the centre offset plus a position.
double GetCentX(EventRecord& r) { return static_cast<float>(static_cast<double>(r.cCentX) + r.cXpos); }
double GetCentY(EventRecord& r) { return static_cast<float>(static_cast<double>(r.cCentY) + r.cYpos); }
// A write replaces the offset alone, while a read adds the position: with cXpos 100, writing 20
// reads back as 120.
void SetCentX(EventRecord& r, float v) { r.cCentX = TruncToInt32(v); }
void SetCentY(EventRecord& r, float v) { r.cCentY = TruncToInt32(v); }
double GetCentnX(EventRecord& r) { return static_cast<float>(static_cast<double>(r.cCentX) + r.cXnpos); }
double GetCentnY(EventRecord& r) { return static_cast<float>(static_cast<double>(r.cCentY) + r.cYnpos); }
// Here the position moves and the offset stays. Writing 200 with cCentX 16 sets cXnpos to 184, so
// the centre reads back as 200.
void SetCentnX(EventRecord& r, float v) { r.cXnpos = static_cast<float>(static_cast<double>(v) - r.cCentX); }
void SetCentnY(EventRecord& r, float v) { r.cYnpos = static_cast<float>(static_cast<double>(v) - r.cCentY); }
double GetCentdX(EventRecord& r) { return static_cast<float>(static_cast<double>(r.cCentX) + r.dXdwpos); }
double GetCentdY(EventRecord& r) { return static_cast<float>(static_cast<double>(r.cCentY) + r.dYdwpos); }

// Attaches the event to a path (index above 0: 0 means none); writing the
// attached path again keeps its progress.
void SetPthEvt(EventRecord& r, float v) {
  int32_t n = TruncToInt32(v);
  EventRecord* path = n > 0 ? FindEvent(n) : nullptr;
  // All tests come before the first change. A number of 0 or below, an event that is not a path,
  // or the path already attached leaves both attachment and progress untouched.
  if (!path || path->kind != kKindPath || n == r.cPthEvt) return;
  const PathEvent& p = AsPath(*path);
  r.cPthEvt = n;
  // A newly attached path begins at point 0, with no wait or offset carried over from the previous
  // one. The speed begins at 0 when the first point is a curve, otherwise at the path's
  // startSpeed.
  r.cPtNPoi = 0;
  r.cPtNSpd = p.pathPoints[0].kind == kPointCurve ? 0.0f : p.startSpeed;
  r.cPtWait = 0;
  r.pathOffX = 0;
  r.pathOffY = 0;
}

// Edge of the drawn box when zoom scales the cel about its centre.
double ZoomedEdge(float p, int32_t cel, float size, float zoom) {
  float w;
  // A zoom of 9999 or more means that size is the drawn extent itself, not a percentage. Exactly
  // 100 takes the cel size directly and so avoids the rounding of 0.01f.
  if (zoom >= 9999.0f) w = size;
  else if (zoom == 100.0f) w = static_cast<float>(cel);
  else w = static_cast<float>(cel) * zoom * 0.01f;
  // The centre is p plus half the cel, and half the drawn extent is taken back from it. With p =
  // 50, cel 32 and zoom 200 the extent is 64, so the edge lies at 50 + 16 - 32 = 34.
  return static_cast<float>(static_cast<double>(p) + cel * 0.5 - static_cast<double>(w) * 0.5);
}
// The four getters differ in axis and in the position they start from: cXnpos and cYnpos here,
// dXdwpos and dYdwpos in the last two.
double GetZXnpos(EventRecord& r) { return ZoomedEdge(r.cXnpos, r.celWidth, r.dSXsiz, r.dZoom); }
double GetZYnpos(EventRecord& r) { return ZoomedEdge(r.cYnpos, r.celHeight, r.dSYsiz, r.dZoom); }
double GetZXdpos(EventRecord& r) { return ZoomedEdge(r.dXdwpos, r.celWidth, r.dSXsiz, r.dZoom); }
double GetZYdpos(EventRecord& r) { return ZoomedEdge(r.dYdwpos, r.celHeight, r.dSYsiz, r.dZoom); }

// Carrying the slot number with each name lets the list leave gaps without shifting the names that
// follow.
struct SlotName {
  int32_t slot;
  const char* name;
};

// Names of the per-event, system and input slots; the user ranges are numbered.
constexpr SlotName kSlotNames[] = {
    {1, "cRetVal"},   {2, "cAnmCnt"},   {3, "cAnimY"},    {4, "cNowFlg"},   {5, "cHitEvt"},
    {6, "cScrCnt"},   {7, "dHalfAB"},   {8, "cNowSt"},    {9, "cEvtID"},    {10, "cXpos"},
    {11, "cYpos"},    {12, "cZpos"},    {13, "cXnpos"},   {14, "cYnpos"},   {15, "cZnpos"},
    {16, "dSXsiz"},   {17, "dSYsiz"},   {18, "cXadd"},    {19, "cYadd"},    {20, "cZadd"},
    {21, "cNowAnm"},  {22, "cNowFrm"},  {23, "cAnimSp"},  {24, "dAngle"},   {25, "dDwType"},
    {26, "dFallSp"},  {27, "dWaveWt"},  {28, "dWaveSz"},  {29, "dWaveSp"},  {30, "dWaveMd"},
    {31, "dTilXSp"},  {32, "dTilYSp"},  {33, "dDwSize"},  {34, "dLineIv"},  {35, "dGapSz"},
    {36, "dBlend"},   {37, "dZoom"},    {38, "cXlsadd"},  {39, "cYlsadd"},  {40, "dXdwpos"},
    {41, "dYdwpos"},  {42, "dDrawFn"},  {43, "cHitX1"},   {44, "cHitY1"},   {45, "cHitX2"},
    {46, "cHitY2"},   {47, "cCentX"},   {48, "cCentY"},   {49, "cCentnX"},  {50, "cCentnY"},
    {51, "dCentdX"},  {52, "dCentdY"},  {53, "cMAngle"},  {54, "cMSpeed"},  {55, "cParID"},
    {56, "dLayer"},   {57, "dBMPID"},   {58, "cHitDir"},  {59, "cParent"},  {60, "cHitRan"},
    {61, "dDrawX1"},  {62, "dDrawY1"},  {63, "dDrawX2"},  {64, "dDrawY2"},  {65, "cDataCp"},
    {66, "cInitX"},   {67, "cInitY"},   {68, "cActEvt"},  {69, "cTexRev"},
    // Mouse, combined inputs and system settings.
    {70, "sMse_LC"},  {71, "sMse_RC"},  {72, "sMse_LP"},  {73, "sMse_RP"},  {74, "sMse_LD"},
    {75, "sMse_RD"},  {76, "sMse_X"},   {77, "sMse_Y"},   {78, "sMse_IS"},
    {80, "sKArJ_U"},  {81, "sKArJ_R"},  {82, "sKArJ_D"},  {83, "sKArJ_L"},  {84, "sKeyJSp"},
    {85, "sKJB1Sh"},  {86, "sKJB2_Z"},  {87, "sKJB3_X"},  {88, "sKJB4_C"},  {89, "sSleepW"},
    {90, "sFpsDat"},  {91, "sRfMode"},  {92, "sScrOut"},  {93, "sRefrsh"},  {94, "sScene"},
    {95, "sFrmSkp"},  {96, "sLoadIf"},  {97, "sHitCom"},  {98, "sSleepT"},  {99, "s3DFlg"},
    // Paths and zoomed edges.
    {180, "cPthEvt"}, {181, "cPtNPoi"}, {182, "cPtNSpd"}, {183, "cPtWait"}, {184, "cZXnpos"},
    {185, "cZYnpos"}, {186, "dZXdpos"}, {187, "dZYdpos"}, {188, "dMBdiv"},
    // Keys and joysticks.
    {600, "sKArwU"},  {601, "sKArwR"},  {602, "sKArwD"},  {603, "sKArwL"},  {604, "sKeySp"},
    {605, "sKeySh"},  {606, "sKey_Z"},  {607, "sKey_X"},  {608, "sKey_C"},
    {610, "sJ1_U"},   {611, "sJ1_R"},   {612, "sJ1_D"},   {613, "sJ1_L"},
    {615, "sJ1_B1"},  {616, "sJ1_B2"},  {617, "sJ1_B3"},  {618, "sJ1_B4"},  {619, "sJ1_BNO"},
    {620, "sJ2_U"},   {621, "sJ2_R"},   {622, "sJ2_D"},   {623, "sJ2_L"},
    {625, "sJ2_B1"},  {626, "sJ2_B2"},  {627, "sJ2_B3"},  {628, "sJ2_B4"},  {629, "sJ2_BNO"},
    {630, "sScreen"}, {631, "sReload"}, {632, "sColor"},  {633, "sSndVol"}, {634, "sAudVol"},
    {640, "sJ1P_X"},  {641, "sJ1P_Y"},  {642, "sJ1P_Z"},  {643, "sJ1R_X"},  {644, "sJ1R_Y"},
    {645, "sJ1R_Z"},  {646, "sJ1SL1"},  {647, "sJ1SL2"},  {648, "sJ1PV1"},  {649, "sJ1PV2"},
    {650, "sJ2P_X"},  {651, "sJ2P_Y"},  {652, "sJ2P_Z"},  {653, "sJ2R_X"},  {654, "sJ2R_Y"},
    {655, "sJ2R_Z"},  {656, "sJ2SL1"},  {657, "sJ2SL2"},  {658, "sJ2PV1"},  {659, "sJ2PV2"},
    {660, "sTr_U"},   {661, "sTr_R"},   {662, "sTr_D"},   {663, "sTr_L"},   {664, "sTrSp"},
    {665, "sTrB1Sh"}, {666, "sTrB2_Z"}, {667, "sTrB3_X"}, {668, "sTrB4_C"},
    {670, "sCt_U"},   {671, "sCt_R"},   {672, "sCt_D"},   {673, "sCt_L"},   {674, "sCtSp"},
    {675, "sCtB1Sh"}, {676, "sCtB2_Z"}, {677, "sCtB3_X"}, {678, "sCtB4_C"},
};

void SetName(int32_t slot, const char* name) {
  // Clearing the whole entry first removes the tail of a longer earlier name and supplies the
  // terminating zero, which the copy below does not write.
  std::memset(VariableNames[slot], 0, kVariableNameSize);
  size_t n = std::strlen(name);
  // One byte is held back for the terminator, so a name that is too long is cut short.
  if (n > kVariableNameSize - 1) n = kVariableNameSize - 1;
  std::memcpy(VariableNames[slot], name, n);
}

void NameNumberedRun(int32_t firstSlot, int32_t count, char letter) {
  // Numbering starts at 0, so a run of 64 with letter b goes from b0 to b63.
  for (int32_t k = 0; k < count; ++k) {
    char name[kVariableNameSize];
    std::snprintf(name, sizeof name, "%c%d", letter, static_cast<int>(k));
    SetName(firstSlot + k, name);
  }
}

void InitVariableNames() {
  // The placeholder has to come first: the steps below overwrite it where a slot has a name, and
  // the remaining slots keep it.
  for (int32_t s = 0; s < kVariableCount; ++s) SetName(s, "---");
  SetName(0, "");
  for (const SlotName& n : kSlotNames) SetName(n.slot, n.name);
  NameNumberedRun(kVarFirstB, 64, 'b');
  NameNumberedRun(kVarFirstI, 64, 'i');
  NameNumberedRun(kVarFirstL, 32, 'l');
  NameNumberedRun(kVarFirstF, 12, 'f');
  NameNumberedRun(kVarFirstG, kGlobalIntCount, 'g');
}

// The accessor templates need a byte offset known at compile time, which offsetof supplies.
#define FIELD(name) offsetof(EventRecord, name)

// The per-event fields read and written as they are stored.
void BindEventFields() {
  BindI32<FIELD(cRetVal)>(1);
  BindI32<FIELD(cAnmCnt)>(2);
  BindI32<FIELD(cNowFlg)>(4);
  BindI32<FIELD(cHitEvt)>(5);
  BindI32<FIELD(cScrCnt)>(6);
  BindF32<FIELD(cXpos)>(10);
  BindF32<FIELD(cYpos)>(11);
  BindF32<FIELD(cZpos)>(12);
  BindF32<FIELD(cXnpos)>(13);
  BindF32<FIELD(cYnpos)>(14);
  BindF32<FIELD(cZnpos)>(15);
  BindF32<FIELD(dSXsiz)>(16);
  BindF32<FIELD(dSYsiz)>(17);
  BindF32<FIELD(cXadd)>(18);
  BindF32<FIELD(cYadd)>(19);
  BindF32<FIELD(cZadd)>(20);
  // These fields take the two-byte accessors. A four-byte write here would also overwrite the
  // bytes that follow the field.
  BindI16<FIELD(cNowAnm)>(21);
  BindI16<FIELD(cNowFrm)>(22);
  BindI32<FIELD(cAnimSp)>(23);
  BindI32<FIELD(dAngle)>(24);
  BindI32<FIELD(dDwType)>(25);
  BindI32<FIELD(dFallSp)>(26);
  BindI32<FIELD(dWaveWt)>(27);
  BindI32<FIELD(dWaveSz)>(28);
  BindI32<FIELD(dWaveSp)>(29);
  BindI32<FIELD(dWaveMd)>(30);
  // Slots 31 to 34 use the same storage as slots 27 to 30, in the same order. Writing slot 31
  // therefore also changes what slot 27 reads.
  BindI32<FIELD(dWaveWt)>(31);  // dTilXSp
  BindI32<FIELD(dWaveSz)>(32);  // dTilYSp
  BindI32<FIELD(dWaveSp)>(33);  // dDwSize
  BindI32<FIELD(dWaveMd)>(34);  // dLineIv
  BindI32<FIELD(dGapSz)>(35);
  BindI32<FIELD(dBlend)>(36);
  BindF32<FIELD(dZoom)>(37);
  BindF32<FIELD(dXdwpos)>(40);
  BindF32<FIELD(dYdwpos)>(41);
  BindI32<FIELD(dDrawFn)>(42);
  BindI32<FIELD(cHitX1)>(43);
  BindI32<FIELD(cHitY1)>(44);
  BindI32<FIELD(cHitX2)>(45);
  BindI32<FIELD(cHitY2)>(46);
  BindI32<FIELD(cMAngle)>(53);
  BindF32<FIELD(cMSpeed)>(54);
  BindI32<FIELD(dLayer)>(56);
  BindI32<FIELD(dBMPID)>(57);
  BindI32<FIELD(cHitDir)>(58);
  BindI32<FIELD(cParent)>(59);
  BindI32<FIELD(cHitRan)>(60);
  BindI32<FIELD(dDrawX1)>(61);
  BindI32<FIELD(dDrawY1)>(62);
  BindI32<FIELD(dDrawX2)>(63);
  BindI32<FIELD(dDrawY2)>(64);
  BindI32<FIELD(cDataCp)>(65);
  BindI32<FIELD(cInitX)>(66);
  BindI32<FIELD(cInitY)>(67);
  BindI32<FIELD(cActEvt)>(68);
  // This is the third name for the same field, after slots 29 and 33, so a write to one of them
  // shows in all three.
  BindI32<FIELD(dWaveSp)>(69);  // cTexRev
  BindI16<FIELD(cPtNPoi)>(181);
  BindF32<FIELD(cPtNSpd)>(182);
  BindI16<FIELD(cPtWait)>(183);
  // Shares its field with slots 30 and 34.
  BindI32<FIELD(dWaveMd)>(188);  // dMBdiv

  // Variables with their own rule; a null setter leaves the write ignored.
  Bind(3, GetI32<FIELD(cAnimY)>, SetAnimY);
  Bind(7, GetHalfAB, SetHalfAB);
  Bind(8, GetNowSt, SetNowSt);
  Bind(9, GetEvtID, nullptr);
  Bind(38, GetF32<FIELD(cXlsadd)>, nullptr);
  Bind(39, GetF32<FIELD(cYlsadd)>, nullptr);
  Bind(47, GetCentX, SetCentX);
  Bind(48, GetCentY, SetCentY);
  Bind(49, GetCentnX, SetCentnX);
  Bind(50, GetCentnY, SetCentnY);
  Bind(51, GetCentdX, nullptr);
  Bind(52, GetCentdY, nullptr);
  Bind(55, GetParID, SetParID);
  // The read is a plain field read, but the write goes through SetPthEvt, because attaching a path
  // must also reset the progress fields.
  Bind(180, GetI32<FIELD(cPthEvt)>, SetPthEvt);
  Bind(184, GetZXnpos, nullptr);
  Bind(185, GetZYnpos, nullptr);
  Bind(186, GetZXdpos, nullptr);
  Bind(187, GetZYdpos, nullptr);

  // User variables and the global integers.
  BindI32Run<FIELD(b)>(kVarFirstB, std::make_index_sequence<64>{});
  // The lengths given here must not exceed the record's arrays, since the offsets are computed
  // without a bounds check.
  BindI32Run<FIELD(i)>(kVarFirstI, std::make_index_sequence<64>{});
  BindI32Run<FIELD(l)>(kVarFirstL, std::make_index_sequence<32>{});
  BindF32Run<FIELD(f)>(kVarFirstF, std::make_index_sequence<12>{});
  BindGlobalRun(kVarFirstG, std::make_index_sequence<kGlobalIntCount>{});
}

#undef FIELD

// The test is made on the 64-bit number, before any narrowing. 4294967297 is rejected here,
// whereas cut to 32 bits it would pass as slot 1.
bool IsSlot(int64_t slot) { return slot >= 0 && slot < kVariableCount; }

}  // namespace

void InitVariableTable() {
  // Defaults go in before the bindings, because the binding steps cover only some slots and would
  // themselves be erased by a later fill.
  for (VariableGetter& g : VariableGetters) g = GetVarDefault;
  for (VariableSetter& s : VariableSetters) s = SetVarIgnored;
  BindEventFields();
  BindSystemVariables();
  InitVariableNames();
}

// The getter may ignore r and read program-wide state or the current event instead, so the result
// does not depend on r alone.
double GetVariable(EventRecord& r, int64_t slot) {
  if (!IsSlot(slot)) return 0.0;
  VariableGetter get = VariableGetters[slot];
  return get ? get(r) : 0.0;
}

void SetVariable(EventRecord& r, int64_t slot, float v) {
  if (!IsSlot(slot)) return;
  VariableSetter set = VariableSetters[slot];
  // The setter decides what becomes of v: 1.5 is stored as it is in slot 10, becomes 1 in slot 1
  // and is dropped in slot 9.
  if (set) set(r, v);
}

const char* VariableName(int64_t slot) {
  // A number outside the table gets the entry of slot 0, so the result is never null and can be
  // used as a string without a check.
  if (!IsSlot(slot)) return VariableNames[0];
  return VariableNames[slot];
}
