// Colour keys of everything the scene has loaded, by a mode: the image
// slots of ImageSlotTable, the work object and the textures keyed by colour.
#pragma once
#include <cstdint>

// Mode 0: every key black. Mode 1: each image by its own top-left pixel,
// the work object by the colour, each texture by its image's top-left pixel.
// Mode 2: every key the colour. Other modes change nothing. Channels 0..255.
void ApplySceneColorKeys(int32_t mode, int32_t red, int32_t green, int32_t blue);
