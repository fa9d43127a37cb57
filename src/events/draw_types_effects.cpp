// Row effects of a sprite's cel (waves, tile scroll, mosaic rows, scanlines,
// jitter, vertical wave) and the full-screen tiled backgrounds, which fill
// the work object with the scrolled tiles and draw it onto the screen with a
// row effect or a blend. The effects keep their phases in the sprite record's
// trail fields.
#include <algorithm>

#include "draw/image_objects.h"
#include "draw/raster_effects.h"
#include "draw/screen.h"
#include "events/draw_type_support.h"
#include "events/draw_types.h"
#include "events/event_table.h"
#include "gamedata/scene_resources.h"
#include "render3d/device3d.h"
#include "render3d/flats.h"
#include "render3d/tiled_background3d.h"
#include "system/system_state.h"

namespace {

RasterPhases PhasesOf(const EventRecord& r) { return {r.trailAngle, r.trailZoom, r.trailSXsiz, r.trailSYsiz}; }

void StorePhases(EventRecord& r, const RasterPhases& p) {
  r.trailAngle = p.waveSign;
  r.trailZoom = p.wavePhase;
  r.trailSXsiz = p.scrollX;
  r.trailSYsiz = p.scrollY;
}

}  // namespace

void DrawWaveSprite(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  EventRecord& r = *d.r;
  RasterPhases phases = PhasesOf(r);
  DrawWaveRows(d.x, d.y, r.dWaveWt, r.dWaveSz, static_cast<float>(r.dWaveSp), d.slot, d.src.left, d.src.top,
               d.src.right, d.src.bottom, phases, FrameDeltaSeconds, r.dWaveMd);
  StorePhases(r, phases);
}

void DrawTileSprite(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  EventRecord& r = *d.r;
  // dTilXSp and dTilYSp share the fields of dWaveWt and dWaveSz.
  RasterPhases phases = PhasesOf(r);
  DrawTileScroll(static_cast<float>(r.dWaveWt), static_cast<float>(r.dWaveSz), r.dXdwpos, r.dYdwpos, d.slot,
                 d.src.left, d.src.top, d.src.right, d.src.bottom, phases, FrameDeltaSeconds);
  StorePhases(r, phases);
}

void DrawMosaicRows(int32_t e) {
  // dDwSize shares the field of dWaveSp; it is kept at 1 or more, also when
  // there is nothing to draw.
  EventRecord* found = FindEventOrSpare(e);
  if (!found) return;
  if (found->dWaveSp <= 0) found->dWaveSp = 1;
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  EventRecord& r = *d.r;
  voDraw::BlitRowRepeat(d.x, d.y, r.dWaveSp, d.slot, d.src.left, d.src.top, d.src.right, d.src.bottom);
}

void DrawScanlines(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  // dLineIv shares the field of dWaveMd; 0 draws every row, not written back.
  const int32_t n = d.r->dWaveMd == 0 ? 1 : d.r->dWaveMd;
  voDraw::BlitScanlines(d.x, d.y, n, d.slot, d.src.left, d.src.top, d.src.right, d.src.bottom);
}

void DrawJitter(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  voDraw::BlitRowJitter(d.x, d.y, d.r->dGapSz, d.slot, d.src.left, d.src.top, d.src.right, d.src.bottom);
}

void DrawVWaveSprite(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  EventRecord& r = *d.r;
  RasterPhases phases = PhasesOf(r);
  DrawVWaveRows(d.x, d.y, r.dDwType, static_cast<float>(r.dFallSp), d.slot, d.src.left, d.src.top, d.src.right,
                d.src.bottom, phases, FrameDeltaSeconds);
  StorePhases(r, phases);
}

namespace {

enum class Background { Wave, Noise, Alpha, AddLevel };

// The blended backgrounds of an event with a flat (3D): the tiles drawn
// straight onto the screen through the flat, alpha (mode 2) or added (mode 3).
bool DrawBackground3D(int32_t e, EventRecord& r, const PixelRect& src, Background kind) {
  const int32_t flat = EventFlat(e);
  if (flat == 0 || (kind != Background::Alpha && kind != Background::AddLevel)) return false;
  vo4D::SetBlendMode(kind == Background::Alpha ? 2 : 3);
  vo4D::Flat::SetAlpha(flat, BlendLevel(r));
  DrawTiledBackground3D(static_cast<float>(r.dWaveWt), static_cast<float>(r.dWaveSz), r.dXdwpos, r.dYdwpos, flat,
                        src.left, src.top, src.right, src.bottom, &r.trailSXsiz, &r.trailSYsiz, r.dWaveSp);
  return true;
}

template <typename Set, Background kind>
void DrawBackground(int32_t e) {
  SpriteDraw d;
  if (!PrepareSpriteDraw(e, ImageCopy::First, &d)) return;
  EventRecord& r = *d.r;
  if (!FitsGameSize(r)) return;
  if (DrawBackground3D(e, r, d.src, kind)) return;
  Surface* work = voDraw::ObjectSurface(WorkObject);
  if (!work) return;

  Surface* target = RenderTarget;
  RenderTarget = work;
  FillSurface(work, nullptr, 0);
  RasterPhases phases = PhasesOf(r);
  DrawTileScrollScreen(static_cast<float>(r.dWaveWt), static_cast<float>(r.dWaveSz), r.dXdwpos, r.dYdwpos, d.slot,
                       d.src.left, d.src.top, d.src.right, d.src.bottom, phases, FrameDeltaSeconds);
  StorePhases(r, phases);
  RenderTarget = target;

  const PixelRect all{0, 0, std::min(ScreenWidth, work->width), std::min(ScreenHeight, work->height)};
  switch (kind) {
    case Background::Wave:
      phases = PhasesOf(r);
      DrawWaveRowsWrap(0, 0, r.dWaveWt, r.dWaveSz, static_cast<float>(r.dWaveSp), WorkObject, all.left, all.top,
                       all.right, all.bottom, phases, FrameDeltaSeconds, r.dWaveMd);
      StorePhases(r, phases);
      break;
    case Background::Noise:
      DrawNoiseRowsWrap(0, 0, r.dGapSz, WorkObject, all.left, all.top, all.right, all.bottom);
      break;
    case Background::Alpha: Set::Alpha(0, 0, BlendLevel(r), WorkObject, all); break;
    case Background::AddLevel: Set::AddScaled(0, 0, BlendLevel(r), WorkObject, all); break;
  }
}

}  // namespace

void DrawBgWave(int32_t e) { DrawBackground<BlendSet16, Background::Wave>(e); }
void DrawBgNoise(int32_t e) { DrawBackground<BlendSet16, Background::Noise>(e); }
void DrawBgAlpha16(int32_t e) { DrawBackground<BlendSet16, Background::Alpha>(e); }
void DrawBgAlpha32(int32_t e) { DrawBackground<BlendSet32, Background::Alpha>(e); }
void DrawBgAddLevel16(int32_t e) { DrawBackground<BlendSet16, Background::AddLevel>(e); }
void DrawBgAddLevel32(int32_t e) { DrawBackground<BlendSet32, Background::AddLevel>(e); }
