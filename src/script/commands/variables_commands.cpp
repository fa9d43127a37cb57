#include "script/commands/variables_commands.h"

#include <cmath>

#include "common/random.h"
#include "common/trunc.h"
#include "events/angles.h"
#include "events/event_table.h"
#include "events/vec2.h"
#include "platform/clock.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"
#include "script/vm/variable_table.h"

namespace {

// A draw of the shared generator as a fraction 0 <= t < 1.
float RandomFraction() { return static_cast<float>(DrawRandom()) / 32768.0f; }

// lo + t x (hi - lo) from the plain constants lo and hi (x 0.01); operands in
// single precision, the formula computed whole and rounded once.
float RandomBetweenConstants(int32_t lo, int32_t hi) {
  const double l = ArgConstant(lo);
  const double h = ArgConstant(hi);
  const double t = RandomFraction();
  return static_cast<float>(l + t * (h - l));
}

// The mask of the bit commands: int(var a4) when a4 is not 0, else a3 as stored.
int32_t BitMask(int32_t e, int32_t a3, int32_t a4) { return a4 != 0 ? IntVar(e, a4) : a3; }

// Element k of the data array that starts at event r0; nullptr when k is
// negative, the record lies outside the table or is not a data array.
float* ArrayElement(int64_t r0, int64_t k) {
  if (k < 0) return nullptr;
  EventRecord* r = FindEvent(r0 + k / kArrayElementsPerRecord);
  if (!r || r->kind != kKindDataArray) return nullptr;
  return &AsDataArray(*r).arrayElements[k % kArrayElementsPerRecord];
}

void StoreArrayElement(int32_t e, int32_t r0, int64_t k, int32_t valueVar, int32_t valueConst) {
  SetRetVal(e, 0);
  float* slot = ArrayElement(r0, k);
  if (!slot) return;
  *slot = ArgValue(e, valueConst, valueVar);
  SetRetVal(e, 1);
}

// The angle of the sine commands: int(var a2) when a2 is not 0, else a3.
int32_t AngleArg(int32_t e, int32_t a2, int32_t a3) { return a2 != 0 ? IntVar(e, a2) : a3; }

constexpr int32_t kPowersOfTen[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

void SetVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float v = ArgValue(e, a3, a2);
  if (a4 == 0) {
    SetVar(e, a1, v);
    return;
  }
  EventRecord* target = FindTarget(a4, e);
  if (target) SetVariable(*target, a1, v);
}

void GetOtherEventVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int64_t s = a2 < 0 ? int64_t{e} - 1 : a2 == 0 ? int64_t{e} + 1 : a2;
  if (a4 != 0) s = IntVar(e, a4);
  EventRecord* source = FindTarget(s, e);
  if (!source) return;
  // The source is the current event for the read, so that cEvtID, cNowSt and
  // cParID answer for it.
  int32_t saved = CurrentEventIndex;
  CurrentEventIndex = static_cast<int32_t>(s);
  double v = GetVariable(*source, a3);
  CurrentEventIndex = saved;
  SetVar(e, a1, static_cast<float>(v));
}

void AddVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float r = Var(e, a1) + ArgValue(e, a3, a2);
  SetVar(e, a1, r);
}

void MultiplyVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float r = Var(e, a1) * ArgValue(e, a3, a2);
  SetVar(e, a1, r);
}

void RandomizeVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, RandomBetweenConstants(a2, a3));
}

void AndVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, static_cast<float>(IntVar(e, a2) & BitMask(e, a3, a4)));
}

void XorVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, static_cast<float>(IntVar(e, a2) ^ BitMask(e, a3, a4)));
}

void OrVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, static_cast<float>(IntVar(e, a2) | BitMask(e, a3, a4)));
}

void AddVariableClamped(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float s = Var(e, a1) + ArgValue(e, a3, a2);
  float b = ArgConstant(a4);
  if (b >= 0.0f) {
    if (s > b) s = b;
  } else if (s < b) {
    s = b;
  }
  SetVar(e, a1, s);
}

void SubtractVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float r = Var(e, a1) - ArgValue(e, a3, a2);
  SetVar(e, a1, r);
}

void SubtractVariableClamped(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float d = Var(e, a1) - ArgValue(e, a3, a2);
  float b = ArgConstant(a4);
  if (b >= 0.0f) {
    if (d < b) d = b;
  } else if (d > b) {
    d = b;
  }
  SetVar(e, a1, d);
}

// Moves the value toward zero by d, stopping at the floor b (or -b below zero).
void DecayVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float u = Var(e, a1);
  float d = ArgValue(e, a3, a2);
  float b = ArgConstant(a4);
  if (u >= 0.0f) {
    u = u - d;
    if (u < b) u = b;
  } else {
    u = u + d;
    if (u > -b) u = -b;
  }
  SetVar(e, a1, u);
}

void AddRandom(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float u = Var(e, a1);
  float r = u + RandomBetweenConstants(a2, a3);
  SetVar(e, a1, r);
}

void GetDigit(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // Widened so that the magnitude of INT32_MIN is representable.
  int64_t n = IntVar(e, a1);
  if (n < 0) n = -n;
  if (a2 < 1 || a2 > 10) {
    // No power of ten for this position: no digit.
    SetVar(e, a3, 0.0f);
    SetRetVal(e, 0);
    return;
  }
  int64_t p = kPowersOfTen[a2 - 1];
  SetVar(e, a3, static_cast<float>((n / p) % 10));
  SetRetVal(e, p > n && p > 1 ? 0 : 1);
}

void ShiftRightVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t v = IntVar(e, a1) >> (a2 & 31);
  SetVar(e, a3 != 0 ? a3 : a1, static_cast<float>(v));
}

void ShiftLeftVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t v = static_cast<int32_t>(static_cast<uint32_t>(IntVar(e, a1)) << (a2 & 31));
  SetVar(e, a3 != 0 ? a3 : a1, static_cast<float>(v));
}

void SetOtherEventVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // a4 always names a variable; slot 0 reads 0 and so gives event 0.
  EventRecord* target = FindTarget(IntVar(e, a4), e);
  if (target) SetVariable(*target, a1, ArgValue(e, a3, a2));
}

void DivideVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float d = ArgValue(e, a3, a2);
  if (d == 0.0f) return;
  float r = Var(e, a1) / d;
  SetVar(e, a1, r);
}

void LimitVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  float u = Var(e, a1);
  float l = ArgValue(e, a3, a2);
  if (u >= 0.0f) {
    if (u > l) u = l;
  } else if (u < -l) {
    u = -l;
  }
  SetVar(e, a1, u);
}

void MultiplyAddVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // Computed whole from the single-precision operands, rounded once.
  const double r = static_cast<double>(Var(e, a4)) * Var(e, a1) + ArgValue(e, a3, a2);
  SetVar(e, a1, static_cast<float>(r));
}

void AbsVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { SetVar(e, a1, std::fabs(Var(e, a2))); }

void SetArrayElement(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { StoreArrayElement(e, a1, a2, a3, a4); }

void SetArrayElementByVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  StoreArrayElement(e, a1, IntVar(e, a2), a3, a4);
}

void GetArrayElement(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t k = a3 != 0 ? IntVar(e, a3) : a4;
  SetRetVal(e, 0);
  const float* slot = ArrayElement(a2, k);
  if (!slot) return;
  SetVar(e, a1, *slot);
  SetRetVal(e, 1);
}

void GetDateTime(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // The clock and calendar reads take about as long as 8 lines.
  ChargeScriptWork(8);
  LocalDateTime t = ReadLocalDateTime();
  // Slots past 679 are ignored by the variable table.
  for (int32_t k = 0; k < 8; ++k) SetVar(e, int64_t{a1} + k, static_cast<float>(t.fields[k]));
}

void ModVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t d = TruncToInt32(ArgValue(e, a4, a3));
  if (d == 0) return;
  int32_t n = IntVar(e, a2);
  // Any value is divisible by -1; INT32_MIN % -1 would trap.
  int32_t r = d == -1 ? 0 : n % d;
  SetVar(e, a1, static_cast<float>(r));
}

void SinVariable256(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, static_cast<float>(SineTable256[AngleArg(e, a2, a3) & 255]));
}

void CosVariable256(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, static_cast<float>(SineTable256[(AngleArg(e, a2, a3) & 255) + 64]));
}

void SinVariable4096(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, static_cast<float>(SineTable4096[AngleArg(e, a2, a3) & 4095]));
}

void CosVariable4096(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetVar(e, a1, static_cast<float>(SineTable4096[(AngleArg(e, a2, a3) & 4095) + 1024]));
}

void RandomizeVariableBetween(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const double lo = Var(e, a2);
  const double hi = Var(e, a3);
  const double t = RandomFraction();
  SetVar(e, a1, static_cast<float>(lo + (hi - lo) * t));
}

// A key-repeat timer in var a2: fires on the first frame of a press, a3 frames
// later, then every a4 + 1 frames while var a1 stays non-zero.
void UpdateRepeatCounter(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(e, 0);
  if (a1 == 0) return;
  if (IntVar(e, a1) == 0) {
    SetVar(e, a2, 0.0f);
    return;
  }
  if (a2 == 0) return;
  int64_t c = IntVar(e, a2);
  int64_t n;
  if (c == 0) {
    SetRetVal(e, 1);
    n = -int64_t{a3};
  } else {
    n = c + 1;
  }
  if (n == 0 || n > int64_t{a4} + 1) {
    SetVar(e, a2, 1.0f);
    SetRetVal(e, 1);
  } else {
    SetVar(e, a2, static_cast<float>(n));
  }
}

void GetDistanceFromLine(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  Vec2 q{a2 != 0 ? Var(e, a2) : 0.0f, a3 != 0 ? Var(e, a3) : 0.0f};
  Vec2 p1{0.0f, 0.0f};
  Vec2 p2{0.0f, 0.0f};
  if (a4 != 0) {
    int64_t s = a4;
    p1 = Vec2{Var(e, s), Var(e, s + 1)};
    p2 = Vec2{Var(e, s + 2), Var(e, s + 3)};
  }
  // Two equal points give no direction to measure from.
  float d = p1.x == p2.x && p1.y == p2.y ? 0.0f : SignedDistanceToLine(p1, p2, q);
  SetVar(e, a1, d);
}

void RegisterVariableCommands(CommandHandler* table) {
  table[kOpSetVariable] = SetVariable;
  table[kOpGetOtherEventVariable] = GetOtherEventVariable;
  table[kOpAddVariable] = AddVariable;
  table[kOpMultiplyVariable] = MultiplyVariable;
  table[kOpRandomizeVariable] = RandomizeVariable;
  table[kOpAndVariable] = AndVariable;
  table[kOpXorVariable] = XorVariable;
  table[kOpAddVariableClamped] = AddVariableClamped;
  table[kOpSubtractVariable] = SubtractVariable;
  table[kOpSubtractVariableClamped] = SubtractVariableClamped;
  table[kOpDecayVariable] = DecayVariable;
  table[kOpAddRandom] = AddRandom;
  table[kOpGetDigit] = GetDigit;
  table[kOpShiftRightVariable] = ShiftRightVariable;
  table[kOpShiftLeftVariable] = ShiftLeftVariable;
  table[kOpOrVariable] = OrVariable;
  table[kOpSetOtherEventVariable] = SetOtherEventVariable;
  table[kOpDivideVariable] = DivideVariable;
  table[kOpLimitVariable] = LimitVariable;
  table[kOpMultiplyAddVariable] = MultiplyAddVariable;
  table[kOpAbsVariable] = AbsVariable;
  table[kOpSetArrayElement] = SetArrayElement;
  table[kOpSetArrayElementByVariable] = SetArrayElementByVariable;
  table[kOpGetArrayElement] = GetArrayElement;
  table[kOpGetDateTime] = GetDateTime;
  table[kOpModVariable] = ModVariable;
  table[kOpSinVariable256] = SinVariable256;
  table[kOpCosVariable256] = CosVariable256;
  table[kOpSinVariable4096] = SinVariable4096;
  table[kOpCosVariable4096] = CosVariable4096;
  table[kOpRandomizeVariableBetween] = RandomizeVariableBetween;
  table[kOpUpdateRepeatCounter] = UpdateRepeatCounter;
  table[kOpGetDistanceFromLine] = GetDistanceFromLine;
  RegisterCompareCommands(table);
}
