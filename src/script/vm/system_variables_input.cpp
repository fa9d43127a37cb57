// Input variables: combined inputs, key flags, joysticks 1 and 2, triggers
// and hold counters. All read-only.
#include "script/vm/input_values.h"
#include "script/vm/system_variables.h"
#include "script/vm/variable_table.h"
#include "system/frame_input.h"
#include "system/input_joystick.h"

namespace {

double Flag(bool v) { return v ? 1.0 : 0.0; }

double GetCombinedUp(EventRecord&) { return Flag(CombinedUp()); }
double GetCombinedRight(EventRecord&) { return Flag(CombinedRight()); }
double GetCombinedDown(EventRecord&) { return Flag(CombinedDown()); }
double GetCombinedLeft(EventRecord&) { return Flag(CombinedLeft()); }
// Unlike its neighbours this reads the key flag alone, without replay or joystick, so slot 84
// gives the same value as slot 604.
double GetCombinedSpace(EventRecord&) { return Flag(KeyFlags.space != 0); }
// N is fixed at compile time because a getter receives nothing but the record. It counts from 1,
// as CombinedButton expects.
template <int32_t N>
double GetCombinedButton(EventRecord&) {
  return Flag(CombinedButton(N));
}

// K is a pointer to a member of KeyFlagSet, so one template yields a separate getter for each key
// flag.
template <int32_t KeyFlagSet::*K>
double GetKey(EventRecord&) {
  return Flag(KeyFlags.*K != 0);
}

// J indexes JoystickTable directly, without the range check of ScriptJoystick, so it must be a
// valid record number.
template <int32_t J>
double GetStickUp(EventRecord&) {
  return Flag(StickUp(JoystickTable[J]));
}
template <int32_t J>
double GetStickRight(EventRecord&) {
  return Flag(StickRight(JoystickTable[J]));
}
template <int32_t J>
double GetStickDown(EventRecord&) {
  return Flag(StickDown(JoystickTable[J]));
}
template <int32_t J>
double GetStickLeft(EventRecord&) {
  return Flag(StickLeft(JoystickTable[J]));
}
template <int32_t J, int32_t L>
double GetStickButton(EventRecord&) {
  return Flag(StickButton(JoystickTable[J], L));
}
// This looks at physicalButtons, whereas GetStickButton looks at logicalButtons, so the number
// found here need not match the button slots.
template <int32_t J>
double GetStickButtonNumber(EventRecord&) {
  return SinglePhysicalButton(JoystickTable[J]);
}
// The axis value is passed on unscaled and with its sign, so a negative value on axis 1 means up.
template <int32_t J, int32_t A>
double GetStickAxis(EventRecord&) {
  return JoystickTable[J].axes[A];
}

// Counter values 0, 1, 2 and 3 read as 0, 1, 0 and 0: the trigger is on at a count of exactly 1,
// not for as long as the counter is above 0.
template <int32_t C>
double GetTrigger(EventRecord&) {
  return Flag(KeyHoldCounters[C] == 1);
}
template <int32_t C>
double GetCounter(EventRecord&) {
  return KeyHoldCounters[C];
}

// Both entries are written, so a script's assignment to the slot ends in SetVarIgnored and changes
// nothing.
void BindRead(int32_t slot, VariableGetter get) {
  VariableGetters[slot] = get;
  VariableSetters[slot] = SetVarIgnored;
}

// Joystick J's slots: directions at base, buttons at base + 5, the physical
// button number at base + 9, the axes at axisBase.
template <int32_t J>
void BindJoystick(int32_t base, int32_t axisBase) {
  // Offset 4 is skipped, so slots 614 and 624 keep the table's defaults.
  BindRead(base + 0, GetStickUp<J>);
  BindRead(base + 1, GetStickRight<J>);
  BindRead(base + 2, GetStickDown<J>);
  BindRead(base + 3, GetStickLeft<J>);
  BindRead(base + 5, GetStickButton<J, 1>);
  BindRead(base + 6, GetStickButton<J, 2>);
  BindRead(base + 7, GetStickButton<J, 3>);
  BindRead(base + 8, GetStickButton<J, 4>);
  BindRead(base + 9, GetStickButtonNumber<J>);
  BindRead(axisBase + 0, GetStickAxis<J, 0>);
  BindRead(axisBase + 1, GetStickAxis<J, 1>);
  BindRead(axisBase + 2, GetStickAxis<J, 2>);
  BindRead(axisBase + 3, GetStickAxis<J, 3>);
  BindRead(axisBase + 4, GetStickAxis<J, 4>);
  BindRead(axisBase + 5, GetStickAxis<J, 5>);
  BindRead(axisBase + 6, GetStickAxis<J, 6>);
  BindRead(axisBase + 7, GetStickAxis<J, 7>);
  BindRead(axisBase + 8, GetStickAxis<J, 8>);
  BindRead(axisBase + 9, GetStickAxis<J, 9>);
}

// Both slots look at the same counter, so the trigger needs no state of its own and cannot
// disagree with the count.
template <int32_t C>
void BindHold(int32_t triggerSlot, int32_t counterSlot) {
  BindRead(triggerSlot, GetTrigger<C>);
  BindRead(counterSlot, GetCounter<C>);
}

}  // namespace

// Runs after the defaults are stored, since filling them in later would wipe out these bindings.
void BindInputVariables() {
  BindRead(80, GetCombinedUp);
  BindRead(81, GetCombinedRight);
  BindRead(82, GetCombinedDown);
  BindRead(83, GetCombinedLeft);
  BindRead(84, GetCombinedSpace);
  BindRead(85, GetCombinedButton<1>);
  BindRead(86, GetCombinedButton<2>);
  BindRead(87, GetCombinedButton<3>);
  BindRead(88, GetCombinedButton<4>);

  BindRead(600, GetKey<&KeyFlagSet::up>);
  BindRead(601, GetKey<&KeyFlagSet::right>);
  BindRead(602, GetKey<&KeyFlagSet::down>);
  BindRead(603, GetKey<&KeyFlagSet::left>);
  BindRead(604, GetKey<&KeyFlagSet::space>);
  BindRead(605, GetKey<&KeyFlagSet::shift>);
  BindRead(606, GetKey<&KeyFlagSet::z>);
  BindRead(607, GetKey<&KeyFlagSet::x>);
  BindRead(608, GetKey<&KeyFlagSet::c>);

  // Joystick 2 repeats the layout of joystick 1 ten slots higher, for the buttons as well as the
  // axes.
  BindJoystick<1>(610, 640);
  BindJoystick<2>(620, 650);

  // Each counter slot lies ten above its trigger slot, as in 660 and 670.
  BindHold<kHoldUp>(660, 670);
  BindHold<kHoldRight>(661, 671);
  BindHold<kHoldDown>(662, 672);
  BindHold<kHoldLeft>(663, 673);
  BindHold<kHoldSpace>(664, 674);
  BindHold<kHoldButton1>(665, 675);
  BindHold<kHoldButton2>(666, 676);
  BindHold<kHoldButton3>(667, 677);
  BindHold<kHoldButton4>(668, 678);
}
