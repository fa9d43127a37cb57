// The 30 particle drawing styles. A renderer draws one slot of the owner's
// ring with the colours, offsets and template of the style event (the two
// differ only for a mirror view). Styles 1 to 15 and 20 to 29 draw with the
// software primitives and need the screen locked; 16 to 19 draw each point
// through the template sprite's draw type and need no lock.
#pragma once
#include <cstdint>

#include "particles/particles_state.h"

// ParticleRendererTable, the set in use: particles/particles_state.h.

// Draws slot `slot` of `owner` with renderer `renderer` of the table; an index
// outside 0..29 draws nothing.
void DrawParticle(int32_t renderer, int32_t owner, int32_t slot, int32_t style);

// The COLORREF of three float channels: each truncated toward zero and cut to
// its low 8 bits, so 256 gives 0 and -1 gives 255.
int32_t ParticleColour(float red, float green, float blue);

// The styles by name: 1 to 15 and 20 to 29 for each depth, 16 to 19 for both.
void DrawParticleKind1_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind2_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind3_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind4_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind5_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind6_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind7_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind8_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind9_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind10_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind11_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind12_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind13_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind14_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind15_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind20_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind21_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind22_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind23_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind24_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind25_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind26_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind27_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind28_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind29_16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind1_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind2_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind3_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind4_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind5_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind6_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind7_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind8_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind9_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind10_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind11_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind12_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind13_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind14_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind15_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind20_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind21_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind22_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind23_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind24_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind25_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind26_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind27_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind28_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind29_32(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind17(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind18(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind19(int32_t owner, int32_t slot, int32_t style);
