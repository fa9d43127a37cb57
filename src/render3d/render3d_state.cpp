#include "render3d/render3d_state.h"

int32_t TintFlat;
int32_t CurrentTextureMemo;

void ResetRender3DState() {
  TintFlat = -1;
  CurrentTextureMemo = 0xFFFF;
}
