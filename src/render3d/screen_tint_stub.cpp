// Placeholder until the 3D drawing helpers are built: no tint is drawn.
#include "render3d/bitmap_text3d.h"
#include "render3d/screen_tint.h"
#include "render3d/tiled_background3d.h"

int32_t DrawScreenTint(int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
void DrawTiledBackground3D(float, float, float, float, int32_t, int32_t, int32_t, int32_t, int32_t, float*, float*,
                           int32_t) {}
void DrawBitmapText3D(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t) {}
