// Kind handlers of layers and map layers: each runs the layer's move type and
// then draws its members or its tile map.
#pragma once
#include <cstdint>

void UpdateLayer(int32_t e);             // kind 11
void UpdateMapLayer(int32_t e);          // kind 12
void UpdateDepthSortedLayer(int32_t e);  // kind 13
void UpdateYSortedLayer(int32_t e);      // kind 14
