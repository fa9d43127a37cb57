// Kind handlers of particle emitters and particle views.
#pragma once
#include <cstdint>

#include "events/event_pass.h"

void UpdateEmitter(int32_t e);     // kind 15
void DrawParticleView(int32_t e);  // kind 16

// Stores the two kind handlers into the event kind table.
void RegisterParticleEventKinds(EventHandler* kindTable);
