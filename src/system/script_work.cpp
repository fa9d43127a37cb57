/*
 * Refills the frame's budget and charges presents: 640 x 480 costs 614,400 units.
 */
#include "system/script_work.h"

#include "system/system_state.h"

int64_t ScriptWorkLeft;

void BeginScriptFrame() { ScriptWorkLeft = kScriptWorkPerFrame; }

void ChargePresentWork() { ChargePixelWork(4 * int64_t{ScreenWidth} * ScreenHeight); }
