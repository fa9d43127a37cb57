// Input record and replay commands, and the tests of the combined input.
#include "script/commands/command_families.h"
#include "script/commands/input_record.h"
#include "script/commands/motion_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/input_values.h"
#include "script/vm/opcodes.h"
#include "system/script_work.h"

namespace {

void RecordInput(int32_t e, int32_t, int32_t, int32_t, int32_t) { SetRetVal(e, RecordInputFrame() ? 1 : 0); }

void PlayBackInput(int32_t e, int32_t, int32_t, int32_t, int32_t) { SetRetVal(e, PlayBackInputFrame() ? 1 : 0); }

// The file number is a1, or var a2 truncated when a2 is not 0.
// Saving writes the recording's file; loading reads one and, when found,
// fills the whole buffer.
void SaveInputRecord(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  int64_t bytes = 0;
  const bool saved = SaveInputRecordFile(ArgInt(e, a1, a2), &bytes);
  ChargeFileWriteWork(bytes);
  SetRetVal(e, saved ? 1 : 0);
}

void LoadInputRecord(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  int64_t bytes = 0;
  const bool loaded = LoadInputRecordFile(ArgInt(e, a1, a2), &bytes);
  ChargeFileWork(1, bytes);
  if (loaded) ChargeScriptWork(kRecordBufferWork);
  SetRetVal(e, loaded ? 1 : 0);
}

void ClearInputRecordCommand(int32_t, int32_t, int32_t, int32_t, int32_t) {
  ChargeScriptWork(kRecordBufferWork);
  ClearInputRecord();
}

void SetRandomSeed(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) { SetProgramRandomSeed(ArgInt(e, a1, a2)); }

void IfAnyInput(int32_t e, int32_t, int32_t, int32_t, int32_t) { SetRetVal(e, BuildInputMask(true) != 0 ? 1 : 0); }

}  // namespace

void RegisterInputRecordCommands(CommandHandler* table) {
  table[kOpRecordInput] = RecordInput;
  table[kOpPlayBackInput] = PlayBackInput;
  table[kOpSaveInputRecord] = SaveInputRecord;
  table[kOpLoadInputRecord] = LoadInputRecord;
  table[kOpClearInputRecord] = ClearInputRecordCommand;
  table[kOpSetRandomSeed] = SetRandomSeed;
  table[kOpIfInputChanged] = IfInputChanged;
  table[kOpIfAnyInput] = IfAnyInput;
}
