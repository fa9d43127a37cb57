// 3D quad commands: tint the corners of an event's flat, and set one
// character of an event's drawText.
#include <cstdint>

#include "common/event_index.h"
#include "events/event_table.h"
#include "gamedata/scene_resources.h"
#include "render3d/flats.h"
#include "script/commands/command_families.h"
#include "script/vm/command_args.h"
#include "script/vm/opcodes.h"
#include "system/system_state.h"

namespace {

constexpr int32_t kDrawTextSize = static_cast<int32_t>(sizeof(EventRecord{}.drawText));

void SetEventTextChar(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (a1 < 0 || a1 >= kDrawTextSize) return;
  EventRecord* target = FindTarget(a4 != 0 ? a4 : e, e);
  if (!target) return;
  const int32_t value = a2 != 0 ? IntVar(e, a2) : a3;
  target->drawText[a1] = static_cast<char>(static_cast<uint8_t>(value & 0xFF));
}

// The flat of the event that var a4 names (the running event when a4 is 0);
// 0 when 3D is off, the event is outside the table or it has no flat.
int32_t TargetFlat(int32_t e, int32_t a4) {
  if (!Draw3DOn) return 0;
  const int32_t target = a4 != 0 ? IntVar(e, a4) : e;
  if (!IsEventIndex(target, EventCount())) return 0;
  return EventFlat(target);
}

void SetEventQuadColor(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t flat = TargetFlat(e, a4);
  if (flat == 0) return;
  auto channel = [](int32_t k) { return static_cast<float>(static_cast<double>(k) * 0.0001); };
  vo4D::Flat::SetColor(flat, channel(a1), channel(a2), channel(a3));
}

// Slots 246-250: red, green and blue from variables a1, a2, a3 in percent.
template <void (*SetCorner)(int32_t, float, float, float)>
void SetEventQuadColorVar(int32_t e, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t flat = TargetFlat(e, a4);
  if (flat == 0) return;
  auto channel = [e](int32_t slot) { return static_cast<float>(static_cast<double>(Var(e, slot)) * 0.01); };
  SetCorner(flat, channel(a1), channel(a2), channel(a3));
}

}  // namespace

void RegisterQuad3dCommands(CommandHandler* table) {
  table[kOpSetEventTextChar] = SetEventTextChar;
  table[kOpSetEventQuadColor] = SetEventQuadColor;
  table[kOpSetEventQuadColorVar] = SetEventQuadColorVar<vo4D::Flat::SetColor>;
  table[kOpSetEventQuadCorner1Color] = SetEventQuadColorVar<vo4D::Flat::SetColorTopLeft>;
  table[kOpSetEventQuadCorner3Color] = SetEventQuadColorVar<vo4D::Flat::SetColorTopRight>;
  table[kOpSetEventQuadCorner0Color] = SetEventQuadColorVar<vo4D::Flat::SetColorBottomLeft>;
  table[kOpSetEventQuadCorner2Color] = SetEventQuadColorVar<vo4D::Flat::SetColorBottomRight>;
}
