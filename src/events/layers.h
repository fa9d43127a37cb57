// Kind handlers of layers and map layers: each runs the layer's move type and
// then draws its members or its tile map.
#pragma once
#include <cstdint>

#include "events/event_record.h"

void UpdateLayer(int32_t e);             // kind 11: members in index order
void UpdateMapLayer(int32_t e);          // kind 12
void UpdateDepthSortedLayer(int32_t e);  // kind 13: members in ascending cZnpos
void UpdateYSortedLayer(int32_t e);      // kind 14: members in ascending foot y

// The first steps of every layer handler: runs the move type of layer e and
// returns its record when it is to draw this frame (running, drawing not
// skipped), else nullptr.
EventRecord* StartLayerDraw(int32_t e);
