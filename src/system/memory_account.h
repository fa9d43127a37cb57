// One account of the memory that game data asks for, with a bound per kind
// and one over all kinds. An owner reserves the bytes before it allocates
// and releases them when it frees; a reservation past a bound is refused, and
// the owner then takes the road it takes for memory that cannot be had (its
// message and the quit, no ring for an emitter, nothing for a glyph).
//
// The bounds are chosen so that every game a person could have made for the
// engine fits with room to spare, while a hostile game cannot take more than
// the total: see kMemoryBounds.
#pragma once
#include <cstdint>

enum class MemoryKind : int32_t {
  Pictures,  // image object surfaces and 3D textures
  Sounds,    // sound buffers, whole-decoded Ogg files and the bytes read for them
  Streams,   // streamed music and media decoders' buffers
  Maps,      // map cells and attributes
  Emitters,  // particle rings and trails
  Texts,     // text files
  Glyphs,    // the glyph cache
  Count,
};
constexpr int32_t kMemoryKindCount = static_cast<int32_t>(MemoryKind::Count);

// Bytes per kind, in MemoryKind order.
extern const int64_t kMemoryBounds[kMemoryKindCount];
// Bytes over all kinds together.
extern const int64_t kMemoryTotalBound;

// True when `bytes` more fit the kind's bound and the total; they are then
// counted. A negative or zero request always fits and counts nothing.
bool ReserveMemory(MemoryKind kind, int64_t bytes);
// Gives back what a reservation took (never below zero).
void ReleaseMemory(MemoryKind kind, int64_t bytes);
int64_t MemoryInUse(MemoryKind kind);
int64_t MemoryInUseTotal();
// The most the account has held since the last reset.
int64_t MemoryPeakTotal();
// Empties the account: part of the system room's reset, before the rooms
// above free what they hold.
void ResetMemoryAccount();
