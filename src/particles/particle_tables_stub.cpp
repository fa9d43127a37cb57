// Placeholder until the particle renderers are built: every style draws nothing.
#include "particles/particle_tables.h"

#include <algorithm>
#include <iterator>

#include "common/do_nothing.h"
#include "particles/particles_state.h"

void SetParticleRenderers16() { ClearParticleRenderers(); }
void SetParticleRenderers32() { ClearParticleRenderers(); }
void ClearParticleRenderers() {
  std::fill(std::begin(ParticleRendererTable), std::end(ParticleRendererTable),
            static_cast<ParticleRenderer>(DoNothing));
}
