// Kind handlers of particle emitters and particle views.
#pragma once
#include <cstdint>

void UpdateEmitter(int32_t e);     // kind 15
void DrawParticleView(int32_t e);  // kind 16
