// Debug print commands: the value of a script variable drawn onto the back
// buffer in the system font, bare, labelled with its event and name, or as the
// low 24 bits of its integer value.
#include <cstdint>

#include "common/trunc.h"
#include "draw/screen.h"
#include "draw/sys_text.h"
#include "events/event_table.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "system/script_work.h"
#include "system/system_state.h"

namespace {

// The work of one printed value: up to 64 cells of 8 x 8 pixels, and a
// present (which converts the screen: four fills' work) when asked for.
void ChargePrint(bool presented) {
  constexpr int64_t kPrintPixels = 64 * 8 * 8;
  ChargePixelWork(kPrintPixels);
  if (presented) ChargePresentWork();
}

// Variable `slot` of event `index`, read with the printed event as the current
// event so that cEvtID, cNowSt and the others answer for it.
float ReadAsCurrent(EventRecord& r, int32_t index, int32_t slot) {
  const int32_t saved = CurrentEventIndex;
  CurrentEventIndex = index;
  const float v = static_cast<float>(GetVariable(r, slot));
  CurrentEventIndex = saved;
  return v;
}

void DrawLabelledValue(int32_t x, int32_t y, int32_t index, int32_t slot, float value) {
  DrawSysText(x, y, "%d)%s=%.2f", static_cast<int>(index), VariableName(slot), static_cast<double>(value));
}

void PrintValue(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  DrawSysText(a2, a3, "%.2f", static_cast<double>(Var(e, a1)));
  ChargePrint(a4 != 0);
  if (a4 != 0) voDraw::Present();
}

void PrintVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!FindEventOrSpare(e)) return;
  DrawLabelledValue(a2, a3, e, a1, Var(e, a1));
  ChargePrint(a4 != 0);
  if (a4 != 0) voDraw::Present();
}

void PrintEventVariable(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t target = a4 != 0 ? a4 : e;
  EventRecord* r = FindTarget(target, e);
  if (!r) return;
  DrawLabelledValue(a2, a3, target, a1, ReadAsCurrent(*r, target, a1));
  ChargePrint(false);
}

// Bits 23..0 of v as "0"/"1", in three groups of eight separated by a blank.
void FormatBits24(int32_t v, char out[27]) {
  int32_t at = 0;
  for (int32_t bit = 23; bit >= 0; --bit) {
    out[at++] = (static_cast<uint32_t>(v) >> bit) & 1u ? '1' : '0';
    if (bit == 16 || bit == 8) out[at++] = ' ';
  }
  out[at] = '\0';
}

// a4 is an absolute event index: 0 is event 0, not the running event.
void PrintVariableBits(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  EventRecord* r = FindTarget(a4, e);
  if (!r) return;
  char bits[27];
  FormatBits24(TruncToInt32(ReadAsCurrent(*r, a4, a1)), bits);
  DrawSysText(a2, a3, "%d)%s=%s", static_cast<int>(a4), VariableName(a1), bits);
  ChargePrint(false);
}

}  // namespace

void RegisterDebugPrintCommands(CommandHandler* table) {
  table[kOpPrintValue] = PrintValue;
  table[kOpPrintVariable] = PrintVariable;
  table[kOpPrintEventVariable] = PrintEventVariable;
  table[kOpPrintVariableBits] = PrintVariableBits;
}
