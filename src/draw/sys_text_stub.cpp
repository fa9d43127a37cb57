// Placeholder until the system font text is built: nothing is drawn.
#include "draw/sys_text.h"

void DrawSysText(int32_t x, int32_t y, const char* format, ...) {}
