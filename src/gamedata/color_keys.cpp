/*
 * Applies one colour-key mode to the image slots, then the work object, then the textures. The 2D
 * objects take a packed integer key, while textures take float channels and have the key turned
 * into alpha.
 */
#include "gamedata/color_keys.h"

#include "draw/image_objects.h"
#include "gamedata/gamedata_state.h"
#include "platform/display.h"
#include "render3d/textures.h"

namespace {

// The red, green and blue of pixel (0, 0) of an object's surface, 0..255.
void TopLeftColour(int32_t slot, float rgb[3]) {
  // Black is the result when the object has no surface or an empty one.
  rgb[0] = rgb[1] = rgb[2] = 0.0f;
  Surface* s = voDraw::ObjectSurface(slot);
  if (!s || s->width <= 0 || s->height <= 0) return;
  uint32_t p = GetSurfacePixel(s, 0, 0);
  // A 16-bit pixel is widened first, because the shifts below expect eight bits per channel.
  if (s->format == SurfaceFormat::Rgb565) p = Rgb565ToXrgb8888(static_cast<uint16_t>(p));
  rgb[0] = static_cast<float>((p >> 16) & 0xFF);
  rgb[1] = static_cast<float>((p >> 8) & 0xFF);
  rgb[2] = static_cast<float>(p & 0xFF);
}

}  // namespace

void ApplySceneColorKeys(int32_t mode, int32_t red, int32_t green, int32_t blue) {
  if (mode < 0 || mode > 2) return;
  // Red sits in the low byte: (255, 128, 0) packs to 0x0080FF.
  const int32_t colour = red | green << 8 | blue << 16;
  for (int32_t slot : ImageSlotTable) {
    if (slot == 0) continue;
    if (mode == 0) voDraw::SetObjectColorKey(slot, 0);
    else if (mode == 1) voDraw::SetObjectColorKeyTopLeft(slot);
    else voDraw::SetObjectColorKey(slot, colour);
  }
  voDraw::SetObjectColorKey(WorkObject, mode == 0 ? 0 : colour);
  for (const ImageInfo& info : ImageInfoTable) {
    if (info.texture == 0 || info.textureFlag != 0) continue;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    if (mode == 1) TopLeftColour(info.texture, rgb);
    else if (mode == 2) rgb[0] = static_cast<float>(red), rgb[1] = static_cast<float>(green), rgb[2] = static_cast<float>(blue);
    // The key must be set first; ApplyColorKeyAlpha receives only the texture.
    vo4D::SetColorKey(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
    vo4D::ApplyColorKeyAlpha(info.texture);
  }
}
