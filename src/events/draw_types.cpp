/*
 * Fills DrawTypeTable, which maps a draw type number to its draw function, for one colour depth.
 * SetDrawTypeTable picks the 16-bit or 32-bit setter, and each setter first lays down the shared
 * entries and then adds its own blending functions at the same 17 indexes. Draw3DOn is read during
 * the fill, so it has to be settled beforehand; a later change takes effect only when a setter
 * runs again.
 */
#include "events/draw_types.h"

#include "common/do_nothing.h"
#include "system/system_state.h"

namespace {

// The entries common to both sets; the depth-dependent ones are filled by the
// setters. The 3D types (35, 36, 41-48) stay DoNothing while 3D is off.
void FillCommonEntries() {
  // Clearing the whole table first keeps each index callable, even one that gets no function
  // below, and drops 3D entries left by an earlier fill.
  for (DrawTypeHandler& h : DrawTypeTable) h = DoNothing;
  DrawTypeTable[0] = DrawNormal;
  DrawTypeTable[1] = DrawOpaque;
  DrawTypeTable[2] = DrawZoom;
  DrawTypeTable[3] = DrawZoomOpaque;
  DrawTypeTable[8] = DrawWaveSprite;
  DrawTypeTable[9] = DrawTileSprite;
  DrawTypeTable[10] = DrawMosaicRows;
  DrawTypeTable[11] = DrawScanlines;
  DrawTypeTable[12] = DrawJitter;
  DrawTypeTable[13] = DrawVWaveSprite;
  DrawTypeTable[14] = DrawNormalOdd;
  DrawTypeTable[15] = DrawNormalEven;
  DrawTypeTable[16] = DrawZoom;
  DrawTypeTable[18] = DrawZoomOdd;
  DrawTypeTable[19] = DrawZoomEven;
  DrawTypeTable[22] = DrawNumber;
  DrawTypeTable[24] = DrawWipe;
  DrawTypeTable[25] = DrawBgWave;
  DrawTypeTable[26] = DrawBgNoise;
  DrawTypeTable[38] = DrawEventText;
  DrawTypeTable[39] = DrawNormal;
  DrawTypeTable[40] = DoNothing;
  // The 3D functions do not depend on colour depth, so they are filled here for both sets, after
  // the 2D entries that are needed either way.
  if (!Draw3DOn) return;
  DrawTypeTable[35] = DrawSprite3DAlpha;
  DrawTypeTable[36] = DrawSprite3DAddSub;
  DrawTypeTable[41] = DrawSprite3DMultiply;
  DrawTypeTable[42] = DrawNumber3DAlpha;
  DrawTypeTable[43] = DrawNumber3DAdd;
  DrawTypeTable[44] = DrawFreeQuad3DAlpha;
  DrawTypeTable[45] = DrawFreeQuad3DAdd;
  DrawTypeTable[46] = DrawText3DAlpha;
  DrawTypeTable[47] = DrawText3DAdd;
  DrawTypeTable[48] = DrawSprite3DBright;
}

}  // namespace

// The common fill must come first because it resets the whole table and would wipe the entries set
// here.
void SetDrawTypeTable16() {
  FillCommonEntries();
  DrawTypeTable[4] = DrawAlpha16;
  DrawTypeTable[5] = DrawHalf16;
  DrawTypeTable[6] = DrawRotated16;
  DrawTypeTable[7] = DrawRotoZoom16;
  DrawTypeTable[17] = DrawZoomHalf16;
  DrawTypeTable[20] = DrawAddLevel16;
  DrawTypeTable[21] = DrawAdd16;
  DrawTypeTable[23] = DrawZoomAdd16;
  DrawTypeTable[27] = DrawBgAlpha16;
  DrawTypeTable[28] = DrawBgAddLevel16;
  DrawTypeTable[29] = DrawRotoZoomAlpha16;
  DrawTypeTable[30] = DrawRotoZoomAdd16;
  DrawTypeTable[31] = DrawNumberAlpha16;
  DrawTypeTable[32] = DrawNumberAdd16;
  DrawTypeTable[33] = DrawZoomAlpha16;
  DrawTypeTable[34] = DrawZoomAddLevel16;
  DrawTypeTable[37] = DrawMarker16;
}

// Uses the same indexes as the 16-bit setter, so running it after that one leaves no 16-bit
// function behind. An index added to one setter needs its counterpart in the other, or that type
// does nothing at one depth.
void SetDrawTypeTable32() {
  FillCommonEntries();
  DrawTypeTable[4] = DrawAlpha32;
  DrawTypeTable[5] = DrawHalf32;
  DrawTypeTable[6] = DrawRotated32;
  DrawTypeTable[7] = DrawRotoZoom32;
  DrawTypeTable[17] = DrawZoomHalf32;
  DrawTypeTable[20] = DrawAddLevel32;
  DrawTypeTable[21] = DrawAdd32;
  DrawTypeTable[23] = DrawZoomAdd32;
  DrawTypeTable[27] = DrawBgAlpha32;
  DrawTypeTable[28] = DrawBgAddLevel32;
  DrawTypeTable[29] = DrawRotoZoomAlpha32;
  DrawTypeTable[30] = DrawRotoZoomAdd32;
  DrawTypeTable[31] = DrawNumberAlpha32;
  DrawTypeTable[32] = DrawNumberAdd32;
  DrawTypeTable[33] = DrawZoomAlpha32;
  DrawTypeTable[34] = DrawZoomAddLevel32;
  DrawTypeTable[37] = DrawMarker32;
}

void SetDrawTypeTable(int32_t colorDepth) {
  if (colorDepth == 32) SetDrawTypeTable32();
  else SetDrawTypeTable16();
}
