// Flats: the screen-space quads of the 3D renderer, four pre-transformed
// vertices with one texture drawn as two indexed triangles, in the fixed
// FlatTable (render3d/render3d_state.h). Flat 0 is reserved and means none;
// every operation on a flat number outside 1..4095 or on a free flat does
// nothing.
//
// Vertices of a placed flat: 0 bottom-left (x, y + h), 1 top-left (x, y),
// 2 bottom-right (x + w, y + h), 3 top-right (x + w, y); indices 0, 1, 2, 1, 3, 2.
#pragma once
#include <cstdint>

#include "render3d/render3d_state.h"

// FlatTable, TintFlat and CurrentTextureMemo: render3d/render3d_state.h.

namespace FlatMessage {
inline constexpr const char* kCreate = "vo4D::Flat::Create";
inline constexpr const char* kLoad = "vo4D::Flat::Load";
inline constexpr const char* kTooMany = "オブジェクト数が多過ぎます";
}  // namespace FlatMessage

namespace vo4D {
namespace Flat {
// The first free flat, untextured, texture coordinates 0..1; its number, or
// 0 after the message.
int32_t Create();
// The first free flat textured with image object `textureObject`, its size
// the object's, texture coordinates 0.01..0.99; its number, or 0 after the
// message.
int32_t Load(int32_t textureObject);
// Frees the flat (Release and Clear do the same).
void Release(int32_t flat);
void Clear(int32_t flat);
// 1 when the flat is in use.
int32_t InUse(int32_t flat);

// Opens the vertices for writing (nested locks count); true when they may be
// written. Every Lock is paired with an Unlock.
bool Lock(int32_t flat);
void Unlock(int32_t flat);

// Sets the texture of stage 0 when it differs from CurrentTextureMemo, then
// draws the two triangles with the current render states.
void Draw(int32_t flat);
// SetBlendMode (mode), Draw, SetBlendMode (1).
void DrawBlend(int32_t flat, int32_t blendMode);

// Editors: all take screen pixels and colours and alpha 0..1 (clamped when written).
void SetCorners(int32_t flat, float topLeftX, float topLeftY, float topRightX, float topRightY, float bottomLeftX,
                float bottomLeftY, float bottomRightX, float bottomRightY);
// Size and texture coordinates from the source rectangle of the texture.
void SetSource(int32_t flat, float sx1, float sy1, float sx2, float sy2);
void SetColor(int32_t flat, float red, float green, float blue);
void SetColorTopLeft(int32_t flat, float red, float green, float blue);
void SetColorTopRight(int32_t flat, float red, float green, float blue);
void SetColorBottomLeft(int32_t flat, float red, float green, float blue);
void SetColorBottomRight(int32_t flat, float red, float green, float blue);
// The alpha of all four corners.
void SetAlpha(int32_t flat, float alpha);
void SetUV(int32_t flat, float topLeftU, float topLeftV, float topRightU, float topRightV, float bottomLeftU,
           float bottomLeftV, float bottomRightU, float bottomRightV);
// The rhw of vertices 0, 1, 2, 3.
void SetRhw(int32_t flat, float rhw0, float rhw1, float rhw2, float rhw3);

// Draws the source rectangle (sx1, sy1)-(sx2, sy2) of the flat's texture at
// (x, y) at its own size.
void DrawSprite(float x, float y, int32_t flat, float sx1, float sy1, float sx2, float sy2);
// The same at w x h.
void DrawSpriteScaled(float x, float y, int32_t flat, float sx1, float sy1, float sx2, float sy2, float w, float h);
// One placement of DrawSpritesScaled: DrawSpriteScaled's arguments.
struct ScaledSprite {
  float x, y, sx1, sy1, sx2, sy2, w, h;
};
// Draws the placements in order, each exactly as DrawSpriteScaled would, in
// batches of quads; the flat keeps the corners and texture coordinates of the
// last one.
void DrawSpritesScaled(int32_t flat, const ScaledSprite* sprites, int32_t count);
// The same for placements of one row (all of one y and h, none rotated): the
// same pixels, drawn a pixel row at a time across the row where the flat's
// corners share one colour and one rhw and the placements are narrow.
void DrawSpriteRowScaled(int32_t flat, const ScaledSprite* sprites, int32_t count);
// Draws `picture` (a surface in a texture format) one texel per pixel with
// its top-left corner at pixel (x, y), point-sampled, in the flat's colours
// and the current render states; the flat's own texture and corners are left
// as they are.
void DrawPicture(int32_t flat, const Surface* picture, int32_t x, int32_t y);
// The same rotated by `angle` radians (clockwise on screen) about its centre,
// flipped by `flip` (1 horizontal, 2 vertical, 3 both, others none).
void DrawSpriteRotated(float x, float y, float angle, int32_t flat, float sx1, float sy1, float sx2, float sy2,
                       float w, float h, int32_t flip);
}  // namespace Flat
}  // namespace vo4D
