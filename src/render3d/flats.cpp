// The flats: allocation in the FlatTable, the corner editors, the sprite
// placements and the draw.
#include "render3d/flats.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/trunc.h"
#include "draw/draw_state.h"
#include "draw/image_objects.h"
#include "platform/raster3d_grid.h"
#include "render3d/device3d.h"
#include "system/error_report.h"

namespace {

// The flat of a number, or nullptr for one outside 1..4095 or free.
FlatRecord* InUseFlat(int32_t flat) {
  // The range test has to come before the table access. Most functions below get their record
  // here, so a stale or zero number ends in a null return and not in a write to a slot.
  if (flat <= 0 || flat >= kFlatCount) return nullptr;
  FlatRecord& f = FlatTable[flat];
  return f.vertexFormat == kFlatFormatInUse ? &f : nullptr;
}

// trunc(c x 255) of a channel limited to 0..1.
uint32_t Channel(float c) {
  // Limiting happens here, at packing time, so the record can hold values outside 0..1. A NaN
  // fails both comparisons and becomes 0. For 0.5 the product is 127.5, which truncates to 127.
  const float limited = c > 1.0f ? 1.0f : (c > 0.0f ? c : 0.0f);
  return static_cast<uint32_t>(TruncToInt32(limited * 255.0f));
}

// Packs the corner's stored colour and alpha into one word, alpha in the top byte: alpha 1, red 1,
// green 0.5, blue 0 gives 0xFFFF7F00. It reads f.a as well, so a colour change keeps the alpha set
// earlier.
void WriteDiffuse(FlatRecord& f, int32_t k) {
  f.vertices[k].diffuse = Channel(f.a[k]) << 24 | Channel(f.r[k]) << 16 | Channel(f.g[k]) << 8 | Channel(f.b[k]);
}

// Keeps the unlimited floats in the record and rebuilds the packed diffuse of vertex k alone. k is
// a vertex number 0..3 and is not checked.
void SetVertexColor(int32_t flat, int32_t k, float red, float green, float blue) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return;
  f->r[k] = red;
  f->g[k] = green;
  f->b[k] = blue;
  if (vo4D::Flat::Lock(flat)) WriteDiffuse(*f, k);
  vo4D::Flat::Unlock(flat);
}

// Copies the record's coordinates into the vertices, which are what gets drawn. The record must be
// filled first, by SetCornerUV or SetUV, and the caller holds the lock.
void WriteUV(FlatRecord& f) {
  for (int32_t k = 0; k < 4; ++k) {
    f.vertices[k].u = f.u[k];
    f.vertices[k].v = f.v[k];
  }
}

// Positions of the placed rectangle x, y, w, h.
void WritePositions(FlatRecord& f) {
  // Listed in vertex order, which is not clockwise: x 10, y 20, w 30, h 40 gives (10, 60), (10,
  // 20), (40, 60), (40, 20). Changing this order would also need new indices and a new
  // SetCornerUV.
  const float xs[4] = {f.x, f.x, f.x + f.w, f.x + f.w};
  const float ys[4] = {f.y + f.h, f.y, f.y + f.h, f.y};
  for (int32_t k = 0; k < 4; ++k) {
    f.vertices[k].x = xs[k];
    f.vertices[k].y = ys[k];
  }
}

// A source column or row s of a picture `size` texels across as a texture
// coordinate: texel centres, the picture's extent taken half a texel wider.
inline float SourceCoord(float s, float size) { return (s + 0.5f) / (size + 0.5f); }

// Texture coordinates of the corners from left/right u and top/bottom v.
void SetCornerUV(FlatRecord& f, float uL, float vT, float uR, float vB) {
  // Must use the same corner order as WritePositions, or the picture is drawn twisted on the quad.
  const float us[4] = {uL, uL, uR, uR};
  const float vs[4] = {vB, vT, vB, vT};
  for (int32_t k = 0; k < 4; ++k) {
    f.u[k] = us[k];
    f.v[k] = vs[k];
  }
}

// The picture's own size (before the texture size rules); 1 x 1 without texture.
void PictureSize(const FlatRecord& f, float* w, float* h) {
  *w = *h = 1.0f;
  // The 1 x 1 default keeps the divisions by the size finite for an untextured flat.
  if (!voDraw::IsObjectSlot(f.texture)) return;
  *w = static_cast<float>(ImageWidthTable[f.texture]);
  *h = static_cast<float>(ImageHeightTable[f.texture]);
}

// Takes the lowest free slot, so a released number is soon handed out again. The search starts at
// 1 because 0 is the failure result.
int32_t Allocate(const char* operation, int32_t texture) {
  for (int32_t i = 1; i < kFlatCount; ++i) {
    FlatRecord& f = FlatTable[i];
    if (f.vertexFormat != kFlatFormatFree) continue;
    ClearFlatRecord(f);
    // Must be set before the setters below, since they go through InUseFlat and would ignore a
    // slot that is still free.
    f.vertexFormat = kFlatFormatInUse;
    f.vertexCount = 4;
    f.indexCount = 6;
    for (Raster3DVertex& v : f.vertices) v = Raster3DVertex{0.0f, 0.0f, 0.0f, 0.99f, 0xFFFFFFFFu, 0xFF000000u, 0, 0};
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    for (int32_t k = 0; k < 6; ++k) f.indices[k] = indices[k];
    // SetColor packs whatever alpha the cleared record holds; SetAlpha then replaces the top byte,
    // so the pair ends in opaque white.
    vo4D::Flat::SetColor(i, 1.0f, 1.0f, 1.0f);
    vo4D::Flat::SetAlpha(i, 1.0f);
    if (texture < 0) {
      vo4D::Flat::SetUV(i, 0, 0, 1, 0, 0, 1, 1, 1);
    } else {
      vo4D::Flat::SetUV(i, 0.01f, 0.01f, 0.99f, 0.01f, 0.01f, 0.99f, 0.99f, 0.99f);
      f.texture = texture;
      // Only the record gets the size here. The corner positions are written later, by a sprite
      // placement, SetSource or SetCorners.
      f.w = static_cast<float>(DrawObjectTable[texture].width);
      f.h = static_cast<float>(DrawObjectTable[texture].height);
    }
    return i;
  }
  // Reached only when no slot is free.
  ReportError(operation, FlatMessage::kTooMany);
  return 0;
}

}  // namespace

int32_t vo4D::Flat::Create() { return Allocate(FlatMessage::kCreate, -1); }

int32_t vo4D::Flat::Load(int32_t textureObject) {
  // Only an image object with a picture can texture a flat.
  if (!voDraw::ObjectSurface(textureObject)) return 0;
  // An object without a surface has already returned 0 without reaching Allocate, so the message
  // from here is about a full table.
  return Allocate(FlatMessage::kLoad, textureObject);
}

void vo4D::Flat::Release(int32_t flat) { Clear(flat); }

void vo4D::Flat::Clear(int32_t flat) {
  // Only the range is tested, not the in-use mark, so clearing a free slot just resets it again.
  if (flat <= 0 || flat >= kFlatCount) return;
  ClearFlatRecord(FlatTable[flat]);
}

int32_t vo4D::Flat::InUse(int32_t flat) { return InUseFlat(flat) ? 1 : 0; }

// The lock is a nesting count kept in the record; it does not keep a second writer out.
bool vo4D::Flat::Lock(int32_t flat) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return false;
  ++f->lockDepth;
  return true;
}

// The editors call this whether or not Lock returned true. A number that Lock refused is refused
// here as well, so no count changes.
void vo4D::Flat::Unlock(int32_t flat) {
  FlatRecord* f = InUseFlat(flat);
  if (f && f->lockDepth >= 0) --f->lockDepth;
}

void vo4D::Flat::Draw(int32_t flat) {
  FlatRecord* f = InUseFlat(flat);
  // Outside a scene the call leaves the memo, the render states and the draw count untouched.
  if (!f || !Scene3DOpen) return;
  CurrentTextureMemo = f->texture;
  // The surface is looked up at every draw, so a reloaded image is never stale.
  RenderStates.texture = f->texture < 0 ? nullptr : voDraw::ObjectSurface(f->texture);
  RenderStates.target = BackBuffer;
  ++FlatDrawCount;
  Raster3DDrawIndexed(RenderStates, f->vertices, f->vertexCount, f->indices, f->indexCount);
}

// Afterwards the mode is 1, not the one that was set before the call; a caller using another mode
// must set it again.
void vo4D::Flat::DrawBlend(int32_t flat, int32_t blendMode) {
  SetBlendMode(blendMode);
  Draw(flat);
  SetBlendMode(1);
}

void vo4D::Flat::SetCorners(int32_t flat, float topLeftX, float topLeftY, float topRightX, float topRightY,
                            float bottomLeftX, float bottomLeftY, float bottomRightX, float bottomRightY) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return;
  // Reorders the arguments, given top row first, into vertex order. The record's x, y, w and h are
  // not updated, so a later SetSource moves the corners back to the recorded position.
  const float xs[4] = {bottomLeftX, topLeftX, bottomRightX, topRightX};
  const float ys[4] = {bottomLeftY, topLeftY, bottomRightY, topRightY};
  if (Lock(flat))
    for (int32_t k = 0; k < 4; ++k) {
      f->vertices[k].x = xs[k];
      f->vertices[k].y = ys[k];
    }
  Unlock(flat);
}

void vo4D::Flat::SetSource(int32_t flat, float sx1, float sy1, float sx2, float sy2) {
  FlatRecord* f = InUseFlat(flat);
  if (!f || !voDraw::IsObjectSlot(f->texture)) return;
  // The size comes from DrawObjectTable here, while the sprite draws use the picture's own size
  // from PictureSize.
  const float W = static_cast<float>(DrawObjectTable[f->texture].width);
  const float H = static_cast<float>(DrawObjectTable[f->texture].height);
  // With a 64 wide texture and a source of 0..32, u runs from 0.5 / 64.5 = 0.0078 to 32.5 / 64.5 =
  // 0.504.
  SetCornerUV(*f, SourceCoord(sx1, W), SourceCoord(sy1, H), SourceCoord(sx2, W), SourceCoord(sy2, H));
  f->w = sx2 - sx1;
  f->h = sy2 - sy1;
  if (Lock(flat)) {
    // Uses the recorded x and y with the new size, so the flat keeps its top-left corner and is
    // resized to the source rectangle.
    WritePositions(*f);
    WriteUV(*f);
  }
  Unlock(flat);
}

void vo4D::Flat::SetColor(int32_t flat, float red, float green, float blue) {
  for (int32_t k = 0; k < 4; ++k) SetVertexColor(flat, k, red, green, blue);
}
void vo4D::Flat::SetColorTopLeft(int32_t flat, float red, float green, float blue) {
  // Vertices are numbered bottom-left, top-left, bottom-right, top-right, hence 1 here and 3, 0
  // and 2 in the next three setters.
  SetVertexColor(flat, 1, red, green, blue);
}
void vo4D::Flat::SetColorTopRight(int32_t flat, float red, float green, float blue) {
  SetVertexColor(flat, 3, red, green, blue);
}
void vo4D::Flat::SetColorBottomLeft(int32_t flat, float red, float green, float blue) {
  SetVertexColor(flat, 0, red, green, blue);
}
void vo4D::Flat::SetColorBottomRight(int32_t flat, float red, float green, float blue) {
  SetVertexColor(flat, 2, red, green, blue);
}

void vo4D::Flat::SetAlpha(int32_t flat, float alpha) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return;
  for (float& a : f->a) a = alpha;
  // The colour bytes of each diffuse already hold the corner's colour
  // (WriteDiffuse writes them on every colour change): only the alpha byte,
  // the same for all four corners, is new.
  const uint32_t top = Channel(alpha) << 24;
  // An alpha of 0.5 gives the byte 0x7F, so a diffuse of 0xFFFF8000 becomes 0x7FFF8000.
  if (Lock(flat))
    for (Raster3DVertex& v : f->vertices) v.diffuse = top | (v.diffuse & 0x00FFFFFFu);
  Unlock(flat);
}

void vo4D::Flat::SetUV(int32_t flat, float topLeftU, float topLeftV, float topRightU, float topRightV,
                       float bottomLeftU, float bottomLeftV, float bottomRightU, float bottomRightV) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return;
  const float us[4] = {bottomLeftU, topLeftU, bottomRightU, topRightU};
  const float vs[4] = {bottomLeftV, topLeftV, bottomRightV, topRightV};
  // Stored in the record as well as in the vertices. The next SetSource or sprite placement
  // replaces both.
  for (int32_t k = 0; k < 4; ++k) {
    f->u[k] = us[k];
    f->v[k] = vs[k];
  }
  if (Lock(flat)) WriteUV(*f);
  Unlock(flat);
}

void vo4D::Flat::SetRhw(int32_t flat, float rhw0, float rhw1, float rhw2, float rhw3) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return;
  // Already in vertex order, unlike the corner arguments of SetUV. The values live only in the
  // vertices, and sprite placements leave them alone; unequal ones keep DrawSpriteRowScaled off
  // its row path.
  const float rhw[4] = {rhw0, rhw1, rhw2, rhw3};
  if (Lock(flat))
    for (int32_t k = 0; k < 4; ++k) f->vertices[k].rhw = rhw[k];
  Unlock(flat);
}

void vo4D::Flat::DrawSprite(float x, float y, int32_t flat, float sx1, float sy1, float sx2, float sy2) {
  DrawSpriteScaled(x, y, flat, sx1, sy1, sx2, sy2, sx2 - sx1, sy2 - sy1);
}

// The placement is stored in the flat before drawing. With no scene open the flat is still moved,
// and only the final Draw does nothing.
void vo4D::Flat::DrawSpriteScaled(float x, float y, int32_t flat, float sx1, float sy1, float sx2, float sy2, float w,
                                  float h) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return;
  float W, H;
  PictureSize(*f, &W, &H);
  SetCornerUV(*f, SourceCoord(sx1, W), SourceCoord(sy1, H), SourceCoord(sx2, W), SourceCoord(sy2, H));
  f->x = x;
  f->y = y;
  f->w = w;
  f->h = h;
  if (Lock(flat)) {
    WritePositions(*f);
    WriteUV(*f);
  }
  Unlock(flat);
  Draw(flat);
}

void vo4D::Flat::DrawSpriteRotated(float x, float y, float angle, int32_t flat, float sx1, float sy1, float sx2,
                                   float sy2, float w, float h, int32_t flip) {
  FlatRecord* f = InUseFlat(flat);
  if (!f) return;
  // Half-texel offsets only for an axis drawn at its source size.
  const float du = w == sx2 - sx1 ? 0.5f : 0.0f;
  // The axes are decided separately by exact float comparison: a 32 x 32 source drawn at w 32 and
  // h 64 has du 0.5 and dv 0.
  const float dv = h == sy2 - sy1 ? 0.5f : 0.0f;
  // The record keeps the unrotated rectangle while the vertices get the turned corners, so a later
  // SetSource puts the flat upright again.
  f->x = x;
  f->y = y;
  f->w = w;
  f->h = h;
  const float c = std::cos(angle), s = std::sin(angle);
  const float cx = x + w / 2.0f, cy = y + h / 2.0f;
  // Corner offsets from the centre, in vertex order; they are rotated first and moved to cx, cy
  // afterwards, so the centre stays fixed at any angle.
  const float px[4] = {-w / 2.0f, -w / 2.0f, w / 2.0f, w / 2.0f};
  const float py[4] = {h / 2.0f, -h / 2.0f, h / 2.0f, -h / 2.0f};
  float W, H;
  PictureSize(*f, &W, &H);
  const bool flipU = flip == 1 || flip == 3, flipV = flip == 2 || flip == 3;
  // For size 64, source 0..32 and d 0.5, the plain ends are 0.5 / 64.5 and 32.5 / 64.5. The
  // flipped ends shift the other way, to -0.5 / 63.5 and 31.5 / 63.5.
  auto coord = [](float value, float d, float size, bool flipped) {
    return flipped ? (value - d) / (size - d) : (value + d) / (size + d);
  };
  float uL = coord(sx1, du, W, flipU), uR = coord(sx2, du, W, flipU);
  float vT = coord(sy1, dv, H, flipV), vB = coord(sy2, dv, H, flipV);
  // A flip exchanges texture coordinates only; the corner positions and the indices stay as they
  // are.
  if (flipU) std::swap(uL, uR);
  if (flipV) std::swap(vT, vB);
  SetCornerUV(*f, uL, vT, uR, vB);
  if (Lock(flat)) {
    for (int32_t k = 0; k < 4; ++k) {
      // Screen y grows downwards, so a positive angle turns clockwise: at a quarter turn the
      // offset (1, 0) becomes (0, 1), below the centre.
      f->vertices[k].x = px[k] * c - py[k] * s + cx;
      f->vertices[k].y = px[k] * s + py[k] * c + cy;
    }
    WriteUV(*f);
  }
  Unlock(flat);
  Draw(flat);
}

void vo4D::Flat::DrawPicture(int32_t flat, const Surface* picture, int32_t x, int32_t y) {
  FlatRecord* f = InUseFlat(flat);
  if (!f || !Scene3DOpen || !picture || picture->width <= 0 || picture->height <= 0) return;
  // Texel i's centre at pixel x + i: u runs from half a texel before the
  // left edge's centre to half a texel past the right one.
  const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // For a 64 wide picture u runs from 0.0078 to 1.0078, a span of exactly 1 over 64 pixels, so
  // pixel x + i gets (i + 0.5) / 64.
  const float uL = 0.5f / w, uR = (w + 0.5f) / w, vT = 0.5f / h, vB = (h + 0.5f) / h;
  Raster3DVertex v[4];
  const float xs[4] = {fx, fx, fx + w, fx + w}, ys[4] = {fy + h, fy, fy + h, fy};
  const float us[4] = {uL, uL, uR, uR}, vs[4] = {vB, vT, vB, vT};
  for (int32_t k = 0; k < 4; ++k) {
    // Copying the whole vertex first carries over the flat's colour and alpha; the position, rhw
    // and texture coordinates are then replaced in the copy.
    v[k] = f->vertices[k];
    v[k].x = xs[k];
    v[k].y = ys[k];
    v[k].rhw = 1.0f;
    v[k].u = us[k];
    v[k].v = vs[k];
  }
  // Works on a copy, so the picture and the point filters do not leak into later draws, while the
  // blend mode and other states still apply.
  Raster3DState st = RenderStates;
  st.texture = picture;
  st.target = BackBuffer;
  st.minFilter = st.magFilter = kRaster3DFilterPoint;
  ++FlatDrawCount;
  Raster3DDrawIndexed(st, v, 4, f->indices, f->indexCount);
}

namespace {

// Quads per batch of DrawSpritesScaled: their vertices index with 16 bits.
constexpr int32_t kBatchQuads = 4096;
// The indices of a flat's quad: two triangles over its four corners.
constexpr uint16_t kQuad[6] = {0, 1, 2, 1, 3, 2};
// Scratch space shared by all calls and overwritten by the next batch, so two batch draws must not
// run at the same time.
Raster3DVertex batchVertices[kBatchQuads * 4];
// A full batch has 16384 vertices, so the highest index is 16383 and fits in 16 bits.
uint16_t batchIndices[kBatchQuads * 6];
Raster3DRowRect batchRects[kBatchQuads];

// The flat left placed as the sprite `last` of a batch.
void PlaceAsSprite(int32_t flat, FlatRecord& f, const vo4D::Flat::ScaledSprite& last, float W, float H);

}  // namespace

void vo4D::Flat::DrawSpritesScaled(int32_t flat, const ScaledSprite* sprites, int32_t count) {
  FlatRecord* f = InUseFlat(flat);
  if (!f || !sprites || count <= 0) return;
  // The indices of every quad are the flat's own, as DrawSpriteScaled draws them.
  if (!Scene3DOpen || f->indexCount != 6 || f->vertexCount != 4 || !std::equal(kQuad, kQuad + 6, f->indices)) {
    // DrawSpriteScaled also places the flat, so this path ends with the last sprite's corners even
    // when the closed scene draws nothing.
    for (int32_t k = 0; k < count; ++k) {
      const ScaledSprite& p = sprites[k];
      DrawSpriteScaled(p.x, p.y, flat, p.sx1, p.sy1, p.sx2, p.sy2, p.w, p.h);
    }
    return;
  }
  // The last entry tells whether the table is built: it starts as 0 and is written last, as 4 *
  // 4095 + 2 = 16382. The pattern is the same for all batches, so it is filled once.
  if (batchIndices[6 * kBatchQuads - 1] == 0)
    for (int32_t q = 0; q < kBatchQuads; ++q)
      for (int32_t k = 0; k < 6; ++k) batchIndices[6 * q + k] = static_cast<uint16_t>(4 * q + kQuad[k]);
  float W, H;
  PictureSize(*f, &W, &H);
  CurrentTextureMemo = f->texture;
  RenderStates.texture = f->texture < 0 ? nullptr : voDraw::ObjectSurface(f->texture);
  RenderStates.target = BackBuffer;
  for (int32_t done = 0; done < count;) {
    // A count of 10000 is drawn as batches of 4096, 4096 and 1808, in the caller's order, which
    // matters when sprites overlap and blend.
    const int32_t n = std::min(kBatchQuads, count - done);
    for (int32_t q = 0; q < n; ++q) {
      const ScaledSprite& p = sprites[done + q];
      // As DrawSpriteScaled places the flat: SetCornerUV, then WritePositions.
      const float uL = SourceCoord(p.sx1, W), vT = SourceCoord(p.sy1, H);
      const float uR = SourceCoord(p.sx2, W), vB = SourceCoord(p.sy2, H);
      const float xs[4] = {p.x, p.x, p.x + p.w, p.x + p.w}, ys[4] = {p.y + p.h, p.y, p.y + p.h, p.y};
      const float us[4] = {uL, uL, uR, uR}, vs[4] = {vB, vT, vB, vT};
      Raster3DVertex* v = batchVertices + 4 * q;
      for (int32_t k = 0; k < 4; ++k) {
        // Brings in the flat's colours, alpha and rhw, which the placements do not carry.
        v[k] = f->vertices[k];
        v[k].x = xs[k];
        v[k].y = ys[k];
        v[k].u = us[k];
        v[k].v = vs[k];
      }
    }
    // Counts quads, not draw calls, to match what single draws would have counted.
    FlatDrawCount += n;
    Raster3DDrawIndexed(RenderStates, batchVertices, 4 * n, batchIndices, 6 * n);
    done += n;
  }
  PlaceAsSprite(flat, *f, sprites[count - 1], W, H);
}

void vo4D::Flat::DrawSpriteRowScaled(int32_t flat, const ScaledSprite* sprites, int32_t count) {
  FlatRecord* f = InUseFlat(flat);
  if (!f || !sprites || count <= 0) return;
  // The row path draws quads of the flat's own indices whose corners share
  // one colour and one rhw (no perspective), of one top and bottom.
  bool row = Scene3DOpen && f->indexCount == 6 && f->vertexCount == 4 &&
             std::equal(kQuad, kQuad + 6, f->indices) && count <= kBatchQuads;
  // Stops at the first difference, since row is part of the loop condition. The comparisons are
  // exact, so rhw values that differ slightly also take the batch path.
  for (int32_t k = 1; row && k < 4; ++k)
    row = f->vertices[k].diffuse == f->vertices[0].diffuse && f->vertices[k].rhw == f->vertices[0].rhw;
  for (int32_t k = 1; row && k < count; ++k) row = sprites[k].y == sprites[0].y && sprites[k].h == sprites[0].h;
  if (!row) {
    DrawSpritesScaled(flat, sprites, count);
    return;
  }
  float W, H;
  PictureSize(*f, &W, &H);
  // The same state set-up as in Draw. If the row is refused below, DrawSpritesScaled sets it
  // again, so nothing has to be undone.
  CurrentTextureMemo = f->texture;
  RenderStates.texture = f->texture < 0 ? nullptr : voDraw::ObjectSurface(f->texture);
  RenderStates.target = BackBuffer;
  // As DrawSpritesScaled places each quad.
  const float top = sprites[0].y, bottom = sprites[0].y + sprites[0].h;
  for (int32_t q = 0; q < count; ++q) {
    const ScaledSprite& p = sprites[q];
    // Field order is left, right, then u left and right, then v top and bottom. The count limit
    // tested above keeps q inside batchRects.
    batchRects[q] = {p.x, p.x + p.w, SourceCoord(p.sx1, W), SourceCoord(p.sx2, W), SourceCoord(p.sy1, H),
                     SourceCoord(p.sy2, H)};
  }
  // The rasteriser can refuse the row, and the sprites are then drawn as batches. The draw count
  // and the flat's placement are updated only after success, so the fallback does not count the
  // sprites twice.
  if (!Raster3DDrawRectRow(RenderStates, top, bottom, f->vertices[0].diffuse, batchRects, count)) {
    DrawSpritesScaled(flat, sprites, count);
    return;
  }
  FlatDrawCount += count;
  PlaceAsSprite(flat, *f, sprites[count - 1], W, H);
}

namespace {

// Repeats the placement half of DrawSpriteScaled without the draw, so a later Draw or SetSource
// finds the flat as single draws would have left it. W and H must be the PictureSize of the same
// flat.
void PlaceAsSprite(int32_t flat, FlatRecord& f, const vo4D::Flat::ScaledSprite& last, float W, float H) {
  SetCornerUV(f, SourceCoord(last.sx1, W), SourceCoord(last.sy1, H), SourceCoord(last.sx2, W),
              SourceCoord(last.sy2, H));
  f.x = last.x;
  f.y = last.y;
  f.w = last.w;
  f.h = last.h;
  if (vo4D::Flat::Lock(flat)) {
    WritePositions(f);
    WriteUV(f);
  }
  vo4D::Flat::Unlock(flat);
}

}  // namespace
