// The scrolling tiled background of the 3D background draw types.
#include "render3d/tiled_background3d.h"

#include <cmath>
#include <cstdint>

#include "common/trunc.h"
#include "render3d/flats.h"
#include "system/system_state.h"

namespace {

// The scroll after a step, within (-tile, 0].
float WrapScroll(float scroll, float tile) {
  // fmod of an infinity or a NaN is NaN, which would then stay in the caller's scroll for good.
  if (!std::isfinite(scroll)) return 0.0f;
  scroll = std::fmod(scroll, tile);
  // fmod keeps the sign of the scroll, so only positive remainders need moving. With a tile of 64,
  // 70 becomes 6 and then -58, while -70 becomes -6.
  if (scroll > 0.0f) scroll -= tile;
  return scroll;
}

}  // namespace

void DrawTiledBackground3D(float speedX, float speedY, float offsetX, float offsetY, int32_t flat, int32_t x1,
                           int32_t y1, int32_t x2, int32_t y2, float* scrollX, float* scrollY, int32_t flip) {
  if (!scrollX || !scrollY) return;
  // Subtracting in 64 bits keeps extreme coordinates from overflowing before the range test.
  const int64_t tw64 = int64_t(x2) - x1, th64 = int64_t(y2) - y1;
  if (tw64 <= 0 || th64 <= 0 || tw64 > INT32_MAX || th64 > INT32_MAX) return;
  const int32_t tw = static_cast<int32_t>(tw64), th = static_cast<int32_t>(th64);
  // The remainder lies between -tw and tw, both excluded, so the start is always left of the
  // screen edge by less than two tiles. With tw 64, -58 gives -122.
  const int32_t startX = TruncToInt32(static_cast<double>(*scrollX) + offsetX) % tw - tw;
  const int32_t startY = TruncToInt32(static_cast<double>(*scrollY) + offsetY) % th - th;
  // Two extra tiles make up for that start and the third for the fraction lost in the division.
  const int32_t columns = ScreenWidth / tw + 3, rows = ScreenHeight / th + 3;
  const float w = static_cast<float>(tw), h = static_cast<float>(th);
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
  for (int32_t row = 0; row < rows; ++row) {
    const float y = static_cast<float>(int64_t(startY) + int64_t(row) * th);
    for (int32_t column = 0; column < columns; ++column) {
      const float x = static_cast<float>(int64_t(startX) + int64_t(column) * tw);
      vo4D::Flat::DrawSpriteRotated(x, y, 0.0f, flat, fx1, fy1, fx2, fy2, w, h, flip);
    }
  }
  // The scroll wraps by the remainder, so a step of any size stays within one tile.
  *scrollX = WrapScroll(*scrollX + speedX * FrameDeltaSeconds, w);
  *scrollY = WrapScroll(*scrollY + speedY * FrameDeltaSeconds, h);
}
