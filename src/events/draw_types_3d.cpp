// The 3D draw types: sprites drawn through the event's own flat, rotated and
// zoomed in one of the blend modes, with an afterimage trail; numbers, free
// four-corner quads with perspective, bitmap-font text, and a sprite with a
// brightening or darkening second pass. An event without a flat draws nothing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/trunc.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"
#include "events/event_table.h"
#include "events/vec2.h"
#include "system/script_work.h"
#include "gamedata/scene_resources.h"
#include "render3d/device3d.h"
#include "render3d/bitmap_text3d.h"
#include "render3d/flats.h"

namespace {

enum BlendModeNumber : int32_t { kAlpha = 2, kAdd = 3, kSubtract = 4, kInvert = 5, kMultiply = 6 };

// A trail draws all its images while the frame's work lasts; the first this
// many are drawn even when it is used up.
constexpr int64_t kAfterimagesAlwaysDrawn = 1000;
// The set-up of one afterimage's quad, in units of work (about a microsecond).
constexpr int64_t kWorkPerAfterimage = 1000;

float Percent(double p) { return static_cast<float>(p * 0.01); }

void SetBlend(int32_t flat, int32_t mode, double percent) {
  vo4D::SetBlendMode(mode);
  vo4D::Flat::SetAlpha(flat, Percent(percent));
}

// dAngle masked and written back; the rotation in radians, 0 for a full turn.
float Rotation(EventRecord& r) {
  r.dAngle &= AngleMask;
  const double turn = 2.0 * std::numbers::pi;
  const double radians = static_cast<double>(r.dAngle) / AngleUnits * turn;
  return static_cast<float>(radians == turn ? 0.0 : radians);
}

struct Size {
  float w, h;
};

// dSXsiz x dSYsiz from zoom 9999 on, the cel size at 100, else the zoomed cel.
Size DrawnSize(const EventRecord& r) {
  if (r.dZoom >= 9999.0f) return {r.dSXsiz, r.dSYsiz};
  const float w = static_cast<float>(r.celWidth), h = static_cast<float>(r.celHeight);
  if (r.dZoom == 100.0f) return {w, h};
  const float z = Percent(r.dZoom);
  return {w * z, h * z};
}

// Point filtering at whole-pixel positions: magnification from zoom 100 on,
// minification below it.
bool SnapsToPixels(const EventRecord& r) {
  return (magFilterMode == 1 && r.dZoom >= 100.0f) || (minFilterMode == 1 && r.dZoom < 100.0f);
}

float Snapped(const EventRecord& r, float v) {
  return SnapsToPixels(r) ? static_cast<float>(TruncToInt32(v)) : v;
}

// Draws the source rectangle at (x, y), snapped under point filtering.
void DrawSpriteAt(const EventRecord& r, int32_t flat, float angle, float sx1, float sy1, float sx2, float sy2,
                  const Size& s, float x, float y) {
  vo4D::Flat::DrawSpriteRotated(Snapped(r, x), Snapped(r, y), angle, flat, sx1, sy1, sx2, sy2, s.w, s.h, r.dWaveSp);
}

// The zoomed sprite stays centred on its cel box.
void DrawSpriteOnce(EventRecord& r, int32_t flat, float angle) {
  const Size s = DrawnSize(r);
  const float x = static_cast<float>(r.celWidth) * 0.5f + r.dXdwpos - s.w * 0.5f;
  const float y = static_cast<float>(r.celHeight) * 0.5f + r.dYdwpos - s.h * 0.5f;
  DrawSpriteAt(r, flat, angle, static_cast<float>(r.dDrawX1), static_cast<float>(r.dDrawY1),
               static_cast<float>(r.dDrawX2), static_cast<float>(r.dDrawY2), s, x, y);
}

// The blend of a sprite type, from dBlend (which the trail lowers per afterimage).
using SpriteBlendFn = void (*)(int32_t flat, int32_t blend);

void AlphaBlendOf(int32_t flat, int32_t blend) { SetBlend(flat, kAlpha, blend); }
void AddSubBlendOf(int32_t flat, int32_t blend) {
  if (blend >= 0) SetBlend(flat, kAdd, blend);
  else SetBlend(flat, kSubtract, -static_cast<double>(blend));
}
void MultiplyBlendOf(int32_t flat, int32_t blend) { SetBlend(flat, kMultiply, blend); }

void DrawPlainSprite(EventRecord& r, int32_t flat, SpriteBlendFn blend) {
  const float angle = Rotation(r);
  blend(flat, r.dBlend);
  DrawSpriteOnce(r, flat, angle);
}

// The work of one afterimage: its quad and the pixels of its drawn size.
void ChargeAfterimage(const EventRecord& r) {
  const Size s = DrawnSize(r);
  const double area = static_cast<double>(s.w) * static_cast<double>(s.h);
  ChargeScriptWork(kWorkPerAfterimage);
  ChargePixelWork(area > 0.0 ? static_cast<int64_t>(std::min(area, 1e12)) : 0);
}

// n afterimages from the previous draw's angle, zoom and size and the
// previous position to the current ones, each at 1/n of dBlend; the last is
// the sprite itself. A count of 0 or below draws none. Past the first
// thousand, a trail that has used up the frame's work skips to the sprite.
void DrawTrail(EventRecord& r, int32_t flat, SpriteBlendFn blend) {
  const int32_t n = r.dWaveMd;
  const float kf = static_cast<float>(n);
  const int32_t b = r.dAngle;
  const int32_t c = r.trailAngle & AngleMask;
  r.trailAngle = c;

  const float zoom = r.dZoom, sx = r.dSXsiz, sy = r.dSYsiz, x = r.dXdwpos, y = r.dYdwpos;
  const int32_t blendKept = r.dBlend;
  r.dBlend = TruncToInt32(static_cast<double>(r.dBlend) / n + 0.999);
  r.dWaveMd = 0;

  const int32_t turn = b - c;
  const float angleStep = (turn > -AngleHalf && turn < AngleHalf)
                              ? static_cast<float>(turn) / kf
                              : static_cast<float>((AngleMask & (b + AngleHalf)) - (AngleMask & (c + AngleHalf))) / kf;
  const float zoomStep = (zoom - r.trailZoom) / kf;
  const float sxStep = (sx - r.trailSXsiz) / kf, syStep = (sy - r.trailSYsiz) / kf;
  const float xStep = (r.cXnpos - r.cXpos) / kf, yStep = (r.cYnpos - r.cYpos) / kf;

  int64_t drawn = 0;
  for (int64_t k = int64_t{n} - 1; k >= 0; --k) {
    if (k > 0 && drawn >= kAfterimagesAlwaysDrawn && ScriptWorkUsedUp()) k = 0;
    const float kk = static_cast<float>(k);
    r.dXdwpos = x - kk * xStep;
    r.dYdwpos = y - kk * yStep;
    r.dAngle = TruncToInt32(static_cast<float>(b) - kk * angleStep);
    r.dZoom = zoom - kk * zoomStep;
    r.dSXsiz = sx - kk * sxStep;
    r.dSYsiz = sy - kk * syStep;
    ChargeAfterimage(r);
    DrawPlainSprite(r, flat, blend);
    ++drawn;
  }

  r.dXdwpos = x;
  r.dYdwpos = y;
  r.dZoom = zoom;
  r.dBlend = blendKept;
  r.dSXsiz = sx;
  r.dSYsiz = sy;
  r.dWaveMd = n;
  r.dAngle = b;
  r.trailAngle = b;
  r.trailZoom = zoom;
  r.trailSXsiz = sx;
  r.trailSYsiz = sy;
}

template <SpriteBlendFn blend>
void DrawSprite3D(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  r->dAngle &= AngleMask;
  const int32_t flat = EventFlat(e);
  if (flat == 0) return;
  if (r->dWaveMd != 0) DrawTrail(*r, flat, blend);
  else DrawPlainSprite(*r, flat, blend);
}

// Digit cels, each a rotated, zoomed sprite; the pitch is the unzoomed cel
// width plus dGapSz.
template <int32_t mode>
void DrawNumber3D(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const float angle = Rotation(*r);
  const int32_t flat = EventFlat(e);
  if (flat == 0 || r->celsPerRow == 0) return;
  SetBlend(flat, mode, r->dBlend);
  const uint32_t a = AbsoluteValue(r->l[0]);
  const int32_t n = NumberDigitCount(a);
  const int32_t digits = r->l[0] < 0 ? n + 1 : n;
  const Size s = DrawnSize(*r);
  const int64_t w = r->celWidth, h = r->celHeight;
  const int64_t pitch = static_cast<int64_t>(r->dGapSz) + r->celWidth;
  const float y = (r->dYdwpos - s.h * 0.5f) + static_cast<float>(h) * 0.5f;
  for (int32_t j = 1; j <= digits; ++j) {
    const int32_t cel = j <= n ? static_cast<int32_t>(NumberDigit(a, j)) : kMinusCel;
    const int64_t sx = w * (cel % r->celsPerRow);
    const int64_t sy = h * (cel / r->celsPerRow) + r->cAnimY;
    const float x = static_cast<float>(w) * 0.5f + (r->dXdwpos - static_cast<float>(pitch * (j - 1))) - s.w * 0.5f;
    DrawSpriteAt(*r, flat, angle, static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sx + w),
                 static_cast<float>(sy + h), s, x, y);
  }
}

// The cel mapped onto the quad f0..f7 (top-left, top-right, bottom-left,
// bottom-right) with perspective through the vertices' rhw.
template <int32_t mode>
void DrawFreeQuad3D(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const int32_t flat = EventFlat(e);
  if (flat == 0) return;
  SetBlend(flat, mode, r->dBlend);
  const float* f = r->f;
  vo4D::Flat::SetSource(flat, static_cast<float>(r->dDrawX1), static_cast<float>(r->dDrawY1),
                        static_cast<float>(r->dDrawX2), static_cast<float>(r->dDrawY2));
  vo4D::Flat::SetCorners(flat, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
  float q[4];
  QuadQFactors({f[0], f[1]}, {f[2], f[3]}, {f[4], f[5]}, {f[6], f[7]}, q);
  vo4D::Flat::SetRhw(flat, q[2], q[0], q[3], q[1]);
  vo4D::Flat::Draw(flat);
  vo4D::Flat::SetRhw(flat, 1.0f, 1.0f, 1.0f, 1.0f);
}

// drawText formatted with l0 in the font sheet of the event's texture.
template <int32_t mode>
void DrawText3D(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const char* format = DrawTextFormat(*r);
  const int32_t flat = EventFlat(e);
  if (flat == 0) return;
  SetBlend(flat, mode, r->dBlend);
  DrawBitmapText3D(DrawPosX(*r), DrawPosY(*r), flat, r->celsPerRow, r->celWidth, r->celHeight, r->dGapSz, format,
                   r->l[0]);
}

// The sprite at full alpha, then again added (dBlend > 0) or inverted (dBlend < 0).
void DrawSprite3DBrightAt(int32_t e) {
  EventRecord* r = FindEventOrSpare(e);
  if (!r) return;
  const float angle = Rotation(*r);
  const int32_t flat = EventFlat(e);
  if (flat == 0) return;
  SetBlend(flat, kAlpha, 100.0);
  DrawSpriteOnce(*r, flat, angle);
  if (r->dBlend >= 1) SetBlend(flat, kAdd, r->dBlend);
  else if (r->dBlend < 0) SetBlend(flat, kInvert, -static_cast<double>(r->dBlend));
  else return;
  DrawSpriteOnce(*r, flat, angle);
}

}  // namespace

void DrawSprite3DAlpha(int32_t e) { DrawSprite3D<AlphaBlendOf>(e); }
void DrawSprite3DAddSub(int32_t e) { DrawSprite3D<AddSubBlendOf>(e); }
void DrawSprite3DMultiply(int32_t e) { DrawSprite3D<MultiplyBlendOf>(e); }
void DrawNumber3DAlpha(int32_t e) { DrawNumber3D<kAlpha>(e); }
void DrawNumber3DAdd(int32_t e) { DrawNumber3D<kAdd>(e); }
void DrawFreeQuad3DAlpha(int32_t e) { DrawFreeQuad3D<kAlpha>(e); }
void DrawFreeQuad3DAdd(int32_t e) { DrawFreeQuad3D<kAdd>(e); }
void DrawText3DAlpha(int32_t e) { DrawText3D<kAlpha>(e); }
void DrawText3DAdd(int32_t e) { DrawText3D<kAdd>(e); }
void DrawSprite3DBright(int32_t e) { DrawSprite3DBrightAt(e); }
