// The render3d room's state. Defined in render3d_state.cpp; ResetRender3DState
// puts each value back to its start value.
#pragma once
#include <cstdint>

// The flat of the screen tint; -1 while none exists.
extern int32_t TintFlat;
// The texture the last flat drawn set; 0xFFFF: none, so the next draw sets its own.
extern int32_t CurrentTextureMemo;

void ResetRender3DState();
