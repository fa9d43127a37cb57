// The font list and the font block of the GDI text.
#pragma once

namespace voDraw {
// Enumerates the installed fonts into the font list.
void InitFontList();
// Frees the font block (shut-down).
void FreeFontBlock();
}  // namespace voDraw
