// A reservation in the memory account held by the buffer it pays for: it
// gives its bytes back when released, replaced or destroyed, so that a table
// of records cleared anywhere leaves the account exact. Moving hands the
// bytes on; a copy reserves as much again for the copied buffer (nothing when
// the account refuses: the buffer was already made).
#pragma once
#include <cstdint>

#include "system/memory_account.h"

struct MemoryReservation {
  MemoryKind kind = MemoryKind::Count;  // Count: holds nothing
  int64_t bytes = 0;

  MemoryReservation() = default;
  MemoryReservation(const MemoryReservation& other) : kind(other.kind) {
    if (ReserveMemory(kind, other.bytes)) bytes = other.bytes;
  }
  MemoryReservation& operator=(const MemoryReservation& other) {
    if (this != &other) {
      Release();
      kind = other.kind;
      if (ReserveMemory(kind, other.bytes)) bytes = other.bytes;
    }
    return *this;
  }
  MemoryReservation(MemoryReservation&& other) noexcept : kind(other.kind), bytes(other.bytes) {
    other.bytes = 0;
  }
  MemoryReservation& operator=(MemoryReservation&& other) noexcept {
    if (this != &other) {
      Release();
      kind = other.kind;
      bytes = other.bytes;
      other.bytes = 0;
    }
    return *this;
  }
  ~MemoryReservation() { Release(); }

  // Holds `total` bytes of `kind` in place of what it held; false (holding
  // what it held before) when the account refuses the growth.
  bool Resize(MemoryKind k, int64_t total) {
    if (total < 0) total = 0;
    if (k != kind) {
      if (!ReserveMemory(k, total)) return false;
      Release();
      kind = k;
      bytes = total;
      return true;
    }
    if (total > bytes && !ReserveMemory(kind, total - bytes)) return false;
    if (total < bytes) ReleaseMemory(kind, bytes - total);
    bytes = total;
    return true;
  }
  void Release() {
    if (bytes > 0) ReleaseMemory(kind, bytes);
    bytes = 0;
  }
};

// Tests force the allocations of a kind to fail as if memory had run out:
// owners call ThrowIfAllocationForced inside the guard of each allocation.
void ForceAllocationFailure(MemoryKind kind, bool fail);
// Throws std::bad_alloc while failure is forced for the kind.
void ThrowIfAllocationForced(MemoryKind kind);
