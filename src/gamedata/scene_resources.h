// The tables of the running scene's resources, addressed by resource number:
// filled by the scene loader, read by the events, particles and commands that
// use the resources, and freed when the scene is unloaded.
#pragma once
#include <cstdint>
#include <vector>

#include "gamedata/gamedata_state.h"

// Bits of an ImageUsage entry: the copies of an image that the events need.
enum : int32_t { kUseFirstCopy = 1, kUseSecondCopy = 2, kUseTexture = 4 };

// ImageInfo, the per-scene tables and the counts: gamedata/gamedata_state.h.
inline int32_t MapCount() { return static_cast<int32_t>(MapTable.size()); }
// The flat of event e; 0 (none) for an index outside EventFlatTable.
inline int32_t EventFlat(int64_t e) {
  return e >= 0 && e < static_cast<int64_t>(EventFlatTable.size()) ? EventFlatTable[static_cast<size_t>(e)] : 0;
}
