// Variable, arithmetic and compare commands: copies between variables and
// events, arithmetic with clamps, bits, random numbers, digits, sines, the
// clock, a key-repeat counter, distance from a line, data-array elements.
#pragma once
#include <cstdint>

#include "script/vm/command_table.h"

// With a4 zero the event writes its own variable a1; otherwise a4 selects the target event, and
// nothing is written when none is found.
void SetVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// A negative a2 reads from event e - 1, zero from e + 1, a positive one from that event; a
// non-zero a4 overrides this with the number held in variable a4.
void GetOtherEventVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void AddVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void MultiplyVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void RandomizeVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void AndVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void XorVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// The bound's sign picks its side: 90 + 20 with bound 100 stores 100, while -90 - 20 with bound
// -100 stores -100.
void AddVariableClamped(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void SubtractVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void SubtractVariableClamped(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void DecayVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void AddRandom(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// Position 1 is the units digit. For 305, position 2 stores 0 and returns 1, but position 4 stores
// 0 and returns 0, as 1000 exceeds the number.
void GetDigit(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void ShiftRightVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void ShiftLeftVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void OrVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void SetOtherEventVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void DivideVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void LimitVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void MultiplyAddVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void AbsVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void SetArrayElement(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void SetArrayElementByVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// A bad index returns 0 and leaves variable a1 unchanged.
void GetArrayElement(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void GetDateTime(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// A divisor that truncates to 0, such as 0.5, leaves a1 unchanged. The result takes the dividend's
// sign: -7 by 3 gives -1.
void ModVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void SinVariable256(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// Reads the sine table 64 entries ahead, after masking, so angle 255 reaches entry 319.
void CosVariable256(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void SinVariable4096(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void CosVariable4096(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void RandomizeVariableBetween(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// With a3 = 3 and a4 = 1, a held key fires on calls 1, 4, 6 and 8; the counter is negative during
// the first delay.
void UpdateRepeatCounter(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// Slots a4 to a4 + 3 hold x and y of the line's two points.
void GetDistanceFromLine(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

// The six comparisons (compare_commands.cpp).
void IfNotEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfGreater(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfLess(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfGreaterOrEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void IfLessOrEqual(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
// RegisterVariableCommands calls this last, so one call fills in both groups.
void RegisterCompareCommands(CommandHandler* table);

