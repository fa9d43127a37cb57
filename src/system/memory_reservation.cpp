/*
 * Keeps a switch per memory kind that makes ThrowIfAllocationForced throw until it is cleared.
 */
#include "system/memory_reservation.h"

#include <new>

namespace {
bool Forced[kMemoryKindCount];
}  // namespace

void ForceAllocationFailure(MemoryKind kind, bool fail) {
  const int32_t k = static_cast<int32_t>(kind);
  if (k >= 0 && k < kMemoryKindCount) Forced[k] = fail;
}

void ThrowIfAllocationForced(MemoryKind kind) {
  const int32_t k = static_cast<int32_t>(kind);
  // The range test comes first: Count would index one past the end of Forced.
  if (k >= 0 && k < kMemoryKindCount && Forced[k]) throw std::bad_alloc();
}
