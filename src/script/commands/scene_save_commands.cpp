// Scene, quit and save commands: requests the game frame carries out (scene
// change, quit, save, load) and commands that read or patch a save file at
// once. The slot of a save command is a1, or var a2 truncated when a2 is not 0.
#include <cstddef>
#include <cstring>

#include "common/event_index.h"
#include "events/event_table.h"
#include "particles/emitter_buffers.h"
#include "particles/emitter_record.h"
#include "scene/save_patch.h"
#include "script/commands/command_families.h"
#include "script/commands/motion_helpers.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "script/vm/variable_table.h"
#include "script/vm/vm_state.h"
#include "system/requests.h"
#include "system/script_work.h"

namespace {

// Global number n (500..599) as an index of g0..g99; -1 outside.
int32_t GlobalIndex(int32_t n) { return n >= kVarFirstG && n < kVarFirstG + kGlobalIntCount ? n - kVarFirstG : -1; }

// A save read or written whole, charged by its file operations and bytes.
SaveImageRead ReadSlot(int32_t slot, SaveImage& image) {
  const SaveImageRead result = ReadSaveImage(slot, image);
  ChargeFileWork(1, image.bytesRead);
  return result;
}

bool WriteSlot(int32_t slot, const SaveImage& image) {
  ChargeFileWriteWork(static_cast<int64_t>(image.bytes.size()));
  return WriteSaveImage(slot, image);
}

void RequestScene(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  const int32_t scene = ArgInt(e, a1, a2);
  if (scene <= 0) return;
  SceneNumber = scene;
  ScenePending = 1;
}

void RequestQuit(int32_t, int32_t, int32_t, int32_t, int32_t) { QuitRequest = 1; }

void RequestSave(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  SaveSlot = ArgInt(e, a1, a2);
  SaveRequest = 1;
}

// Only a readable scene save is loaded: the frame loads the scene it names,
// then the file into it.
void RequestLoad(int32_t e, int32_t a1, int32_t a2, int32_t, int32_t) {
  const int32_t slot = ArgInt(e, a1, a2);
  SaveImage image;
  if (ReadSlot(slot, image) != SaveImageRead::kRead || image.scene <= 0) return;
  SceneNumber = image.scene;
  ScenePending = 1;
  LoadRequest = 1;
  LoadSlot = slot;
}

void ReadSaveInfo(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(e, 0);
  SaveImage image;
  if (ReadSlot(ArgInt(e, a1, a2), image) != SaveImageRead::kRead) return;
  SetRetVal(e, image.scene);
  const int32_t g = GlobalIndex(a4);
  if (a3 != 0 && g >= 0) SetVar(e, a3, static_cast<float>(SaveImageGlobal(image, g)));
}

// A missing file becomes a globals file; an empty one is written with scene
// number 0; a scene save keeps everything but the one global.
void WriteGlobalToSave(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(e, 0);
  const int32_t slot = ArgInt(e, a1, a2);
  SaveImage image;
  switch (ReadSlot(slot, image)) {
    case SaveImageRead::kMissing: MakeGlobalsImage(image, -1); break;
    case SaveImageRead::kEmpty: MakeGlobalsImage(image, 0); break;
    case SaveImageRead::kBroken: return;
    case SaveImageRead::kRead:
      if (image.scene <= 0) MakeGlobalsImage(image, -1);
      break;
  }
  const int32_t g = GlobalIndex(a3);
  if (a4 != 0 && g >= 0) SetSaveImageGlobal(image, g, IntVar(e, a4));
  if (WriteSlot(slot, image)) SetRetVal(e, 1);
}

// Copies record a4 of the save over event a3. An emitter or particle view
// copied in gives every emitter fresh, empty slot buffers.
void LoadEventFromSave(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(e, 0);
  if (!IsEventIndex(a3, EventCount())) return;
  SaveImage image;
  if (ReadSlot(ArgInt(e, a1, a2), image) != SaveImageRead::kRead) return;
  const uint8_t* record = SaveImageRecord(image, a4);
  if (!record) return;
  std::memcpy(&Ev(a3), record, kEventRecordSize);
  // An emitter record copied in renews the rings (after the running update),
  // charged by the slots and trail points it makes.
  if (IsParticleKind(Ev(a3).kind)) ChargeSlotWork(RenewEmitterBuffers());
  SetRetVal(e, image.scene);
}

// Stores event a4 as record a3 of the save; the rest of the file stays.
void StoreEventInSave(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(e, 0);
  if (!IsEventIndex(a4, EventCount())) return;
  const int32_t slot = ArgInt(e, a1, a2);
  SaveImage image;
  if (ReadSlot(slot, image) != SaveImageRead::kRead) return;
  uint8_t* record = SaveImageRecord(image, a3);
  if (!record) return;
  std::memcpy(record, &Ev(a4), kEventRecordSize);
  if (WriteSlot(slot, image)) SetRetVal(e, 1);
}

}  // namespace

void RegisterSceneSaveCommands(CommandHandler* table) {
  table[kOpRequestScene] = RequestScene;
  table[kOpRequestQuit] = RequestQuit;
  table[kOpRequestSave] = RequestSave;
  table[kOpRequestLoad] = RequestLoad;
  table[kOpReadSaveInfo] = ReadSaveInfo;
  table[kOpWriteGlobalToSave] = WriteGlobalToSave;
  table[kOpLoadEventFromSave] = LoadEventFromSave;
  table[kOpStoreEventInSave] = StoreEventInSave;
}
