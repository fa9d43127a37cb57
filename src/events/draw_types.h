// The draw functions of sprites, indexed by dDrawFn, in a 16-bit and a 32-bit
// set. A draw function takes the event index (an event or the spare record),
// reads the screen position dXdwpos, dYdwpos that its caller has set and
// draws onto RenderTarget. Fields from data that name no image, a source
// rectangle not inside the image, and sizes that make no sense draw nothing.
#pragma once
#include <cstdint>

#include "events/events_state.h"

// DrawTypeTable, the set in use chosen once at start-up: events/events_state.h.

void SetDrawTypeTable16();
void SetDrawTypeTable32();
// The 3D types are filled only while 3D drawing is on (Draw3DOn), else DoNothing.
// 32 selects the 32-bit set, any other depth the 16-bit set.
void SetDrawTypeTable(int32_t colorDepth);

// Plain blits of the first copy (0, 39, 1, 14, 15).
void DrawNormal(int32_t e);
void DrawOpaque(int32_t e);
void DrawNormalOdd(int32_t e);
void DrawNormalEven(int32_t e);

// Blended in place, from the second copy (4, 5, 20, 21).
void DrawAlpha16(int32_t e);
void DrawAlpha32(int32_t e);
void DrawHalf16(int32_t e);
void DrawHalf32(int32_t e);
void DrawAddLevel16(int32_t e);
void DrawAddLevel32(int32_t e);
void DrawAdd16(int32_t e);
void DrawAdd32(int32_t e);

// Stretched to dSXsiz x dSYsiz through the work object (2, 16, 3, 17, 18, 19, 23, 33, 34).
void DrawZoom(int32_t e);
void DrawZoomOpaque(int32_t e);
void DrawZoomOdd(int32_t e);
void DrawZoomEven(int32_t e);
void DrawZoomHalf16(int32_t e);
void DrawZoomHalf32(int32_t e);
void DrawZoomAdd16(int32_t e);
void DrawZoomAdd32(int32_t e);
void DrawZoomAlpha16(int32_t e);
void DrawZoomAlpha32(int32_t e);
void DrawZoomAddLevel16(int32_t e);
void DrawZoomAddLevel32(int32_t e);

// Rotated by dAngle, zoomed by dZoom (6, 7, 29, 30).
void DrawRotated16(int32_t e);
void DrawRotated32(int32_t e);
void DrawRotoZoom16(int32_t e);
void DrawRotoZoom32(int32_t e);
void DrawRotoZoomAlpha16(int32_t e);
void DrawRotoZoomAlpha32(int32_t e);
void DrawRotoZoomAdd16(int32_t e);
void DrawRotoZoomAdd32(int32_t e);

// The integer l0 in digit cels (22, 31, 32).
void DrawNumber(int32_t e);
void DrawNumberAlpha16(int32_t e);
void DrawNumberAlpha32(int32_t e);
void DrawNumberAdd16(int32_t e);
void DrawNumberAdd32(int32_t e);

// Row effects of the first copy (8-13).
void DrawWaveSprite(int32_t e);
void DrawTileSprite(int32_t e);
void DrawMosaicRows(int32_t e);
void DrawScanlines(int32_t e);
void DrawJitter(int32_t e);
void DrawVWaveSprite(int32_t e);

// Full-screen tiled backgrounds (25-28).
void DrawBgWave(int32_t e);
void DrawBgNoise(int32_t e);
void DrawBgAlpha16(int32_t e);
void DrawBgAlpha32(int32_t e);
void DrawBgAddLevel16(int32_t e);
void DrawBgAddLevel32(int32_t e);

// Progressive reveal by sub-mode dDwType (24).
void DrawWipe(int32_t e);

// Debug marker (37) and text in an image font (38).
void DrawMarker16(int32_t e);
void DrawMarker32(int32_t e);
void DrawEventText(int32_t e);

// Through the event's own flat, with 3D drawing on (35, 36, 41-48).
void DrawSprite3DAlpha(int32_t e);
void DrawSprite3DAddSub(int32_t e);
void DrawSprite3DMultiply(int32_t e);
void DrawNumber3DAlpha(int32_t e);
void DrawNumber3DAdd(int32_t e);
void DrawFreeQuad3DAlpha(int32_t e);
void DrawFreeQuad3DAdd(int32_t e);
void DrawText3DAlpha(int32_t e);
void DrawText3DAdd(int32_t e);
void DrawSprite3DBright(int32_t e);
