// Placeholder until the map layers are built.
#include "events/map_draw_table.h"

void SetMapDrawTable() {}
