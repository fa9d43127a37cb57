// The draw functions of map layers, indexed by their map draw type.
#pragma once

// Fills the table once at start-up, after the 3D decision.
void SetMapDrawTable();
