// The particle slot rings of the scene's emitters, kept beside the event table.
#pragma once

// Creates the ring and trails of every emitter of the event table.
void AllocEmitterBuffers();
// Releases them.
void FreeEmitterBuffers();
