/*
 * Holds the frame's remaining script budget and refills it to 131072 units.
 */
#include "system/script_work.h"

int64_t ScriptWorkLeft;

void BeginScriptFrame() { ScriptWorkLeft = kScriptWorkPerFrame; }
