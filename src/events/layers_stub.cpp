#include "events/layers.h"

// Layers are not built yet: their handlers do nothing.
void UpdateLayer(int32_t e) { (void)e; }
void UpdateMapLayer(int32_t e) { (void)e; }
void UpdateDepthSortedLayer(int32_t e) { (void)e; }
void UpdateYSortedLayer(int32_t e) { (void)e; }
