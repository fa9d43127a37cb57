// Text in the 8 x 8 system font.
#pragma once
#include <cstdint>

// printf-style text at (x, y) on the render target.
void DrawSysText(int32_t x, int32_t y, const char* format, ...);
