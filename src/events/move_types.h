// Move types: what a sprite or layer does each frame. Each takes the event
// index; the first run of an event (cScrCnt 0) resets it.
#pragma once
#include <cstdint>

void MovePathOnly(int32_t e);     // 0: follows its path
void MoveFollowMouse(int32_t e);  // 2: sits at the mouse position, loops its animation
void MoveAnimateOnce(int32_t e);  // 6: path, velocity, animation; stops when the animation wraps
void MoveAnimateLoop(int32_t e);  // 8: as 6, looping
void MoveAttached(int32_t e);     // 10: rides on its parent while the parent shows one cel

// cScrCnt counts up by one; a value set by a script wraps instead of overflowing.
inline int32_t NextFrameCount(int32_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
}
