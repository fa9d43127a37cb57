#include "system/script_work.h"

int64_t ScriptWorkLeft = kScriptWorkPerFrame;

void BeginScriptFrame() { ScriptWorkLeft = kScriptWorkPerFrame; }
