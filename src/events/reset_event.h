// Puts an event into its start state.
#pragma once
#include <cstdint>

// Event index e (0..eventCount, the spare included); other indexes do nothing.
void ResetEvent(int32_t e);
