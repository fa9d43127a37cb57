// Placeholder until fonts are built: there is no font list.
#include "draw/fonts.h"

void voDraw::InitFontList() {}
void voDraw::FreeFontBlock() {}
