#include "events/draw_types.h"

#include "common/do_nothing.h"

DrawTypeHandler DrawTypeTable[kDrawTypeCount];

namespace {

// The two sets differ only in the pixel blenders their functions call.
// Entries not drawn yet are DoNothing.
DrawTypeHandler DrawTypes16(int32_t type) {
  (void)type;
  return DoNothing;
}

DrawTypeHandler DrawTypes32(int32_t type) {
  (void)type;
  return DoNothing;
}

}  // namespace

void SetDrawTypeTable16() {
  for (int32_t t = 0; t < kDrawTypeCount; ++t) DrawTypeTable[t] = DrawTypes16(t);
}

void SetDrawTypeTable32() {
  for (int32_t t = 0; t < kDrawTypeCount; ++t) DrawTypeTable[t] = DrawTypes32(t);
}

void SetDrawTypeTable(int32_t colorDepth) {
  if (colorDepth == 32) SetDrawTypeTable32();
  else SetDrawTypeTable16();
}
