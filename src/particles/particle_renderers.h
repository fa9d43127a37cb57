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

// The template-sprite styles, the same for both depths.
void DrawParticleKind16(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind17(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind18(int32_t owner, int32_t slot, int32_t style);
void DrawParticleKind19(int32_t owner, int32_t slot, int32_t style);
