#include "particles/particle_handlers.h"

// Particles are not built yet: their handlers do nothing.
void UpdateEmitter(int32_t e) { (void)e; }
void DrawParticleView(int32_t e) { (void)e; }

void RegisterParticleEventKinds(EventHandler* kindTable) {
  kindTable[kKindEmitter] = UpdateEmitter;
  kindTable[kKindParticleView] = DrawParticleView;
}
