#include "system/memory_account.h"

#include "platform/fonts.h"
#include "system/memory_reservation.h"

constexpr int64_t kMiB = int64_t{1} << 20;

const int64_t kMemoryBounds[kMemoryKindCount] = {
    256 * kMiB,  // Pictures: 256 MB, as before
    512 * kMiB,  // Sounds
    256 * kMiB,  // Streams: a 3840 x 2160 video (four frames, 133 MB) beside a scene's music held whole
    256 * kMiB,  // Maps
    256 * kMiB,  // Emitters
    64 * kMiB,   // Texts
    kSystemGlyphCacheBytes,  // Glyphs: what the text layer's cache holds at most
};
const int64_t kMemoryTotalBound = 1280 * kMiB;

namespace {
int64_t InUse[kMemoryKindCount];
int64_t Total;
int64_t Peak;

bool ValidKind(MemoryKind kind) {
  return static_cast<int32_t>(kind) >= 0 && static_cast<int32_t>(kind) < kMemoryKindCount;
}

// The glyph cache (kept across resets) asks and gives back through this.
bool ChangeGlyphMemory(int64_t bytes) {
  if (bytes < 0) {
    ReleaseMemory(MemoryKind::Glyphs, -bytes);
    return true;
  }
  ThrowIfAllocationForced(MemoryKind::Glyphs);
  return ReserveMemory(MemoryKind::Glyphs, bytes);
}
}  // namespace

bool ReserveMemory(MemoryKind kind, int64_t bytes) {
  if (!ValidKind(kind)) return false;
  if (bytes <= 0) return true;
  const int32_t k = static_cast<int32_t>(kind);
  if (bytes > kMemoryBounds[k] - InUse[k] || bytes > kMemoryTotalBound - Total) return false;
  InUse[k] += bytes;
  Total += bytes;
  if (Total > Peak) Peak = Total;
  return true;
}

void ReleaseMemory(MemoryKind kind, int64_t bytes) {
  if (!ValidKind(kind) || bytes <= 0) return;
  const int32_t k = static_cast<int32_t>(kind);
  const int64_t back = bytes < InUse[k] ? bytes : InUse[k];
  InUse[k] -= back;
  Total -= back;
}

int64_t MemoryInUse(MemoryKind kind) { return ValidKind(kind) ? InUse[static_cast<int32_t>(kind)] : 0; }
int64_t MemoryInUseTotal() { return Total; }
int64_t MemoryPeakTotal() { return Peak; }

void ResetMemoryAccount() {
  for (int64_t& n : InUse) n = 0;
  Total = 0;
  Peak = 0;
  for (int32_t k = 0; k < kMemoryKindCount; ++k) ForceAllocationFailure(static_cast<MemoryKind>(k), false);
  // The glyph cache outlives scenes: the account starts from what it holds.
  SetGlyphMemoryHook(ChangeGlyphMemory);
  ReserveMemory(MemoryKind::Glyphs, SystemGlyphCacheBytes());
}
