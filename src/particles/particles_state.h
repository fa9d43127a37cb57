// The particles room's state: the emitters' slot rings, kept by
// emitter_buffers. ResetParticlesState frees them and puts the built-in ring
// lookup back.
#pragma once

void ResetParticlesState();
