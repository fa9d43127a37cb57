// Checks of event indexes that come from records or script arguments.
#pragma once
#include <cstdint>

// An index from data names an event only inside 0..eventCount-1. The check is
// done in 64 bits so that sums such as e + cParent cannot wrap.
inline bool IsEventIndex(int64_t index, int32_t eventCount) { return index >= 0 && index < eventCount; }

// The running event is always valid, also when it is the spare record at eventCount.
inline bool IsEventOrSelf(int64_t index, int32_t eventCount, int32_t self) {
  return IsEventIndex(index, eventCount) || (index == self && index >= 0 && index <= eventCount);
}

// Clips the range [first, first + count) to the table; returns false when nothing is left.
inline bool ClipEventRange(int64_t& first, int64_t& count, int32_t eventCount) {
  int64_t end = first + count;
  if (first < 0) first = 0;
  if (end > eventCount) end = eventCount;
  count = end - first;
  return count > 0;
}
