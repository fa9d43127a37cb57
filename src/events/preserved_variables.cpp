// Per-event user variables and kept data arrays carried across a scene reload.
#include <algorithm>
#include <cstring>
#include <vector>

#include "events/event_pass.h"
#include "events/event_table.h"

namespace {

// int32 0: flag in its lowest byte (1 = filled); 1-12 f0..f11, 13-76 b0..b63,
// 77-140 i0..i63, 141-172 l0..l31.
constexpr size_t kBlockWords = 173;
// The first 4 bytes of a record are not carried over; the target event keeps its own.
constexpr size_t kBodyOffset = 4;
constexpr size_t kBodySize = 1024;

struct PreservedVariableBlock {
  int32_t words[kBlockWords];
};

// Keeps the body at its record offsets, so saving and restoring use the same kBodyOffset.
struct KeptArray {
  int32_t index;
  uint8_t record[kEventRecordSize];  // the body lies at offsets 4-1027
};

// Block i belongs to event i. Both lists hold data only between PreserveEventVariables and
// RestoreEventVariables.
std::vector<PreservedVariableBlock> PreservedBlocks;
std::vector<KeptArray> KeptArrays;

bool KeepsVariables(const EventRecord& r) {
  return r.kind != kKindEmitter && r.kind != kKindParticleView;
}

// The steps of 12, 64 and 64 words must match CopyIn, or values return in the wrong arrays.
void CopyOut(const EventRecord& r, PreservedVariableBlock& b) {
  int32_t* w = b.words + 1;
  std::memcpy(w, r.f, sizeof r.f);
  w += 12;
  std::memcpy(w, r.b, sizeof r.b);
  w += 64;
  std::memcpy(w, r.i, sizeof r.i);
  w += 64;
  std::memcpy(w, r.l, sizeof r.l);
}

void CopyIn(const PreservedVariableBlock& b, EventRecord& r) {
  const int32_t* w = b.words + 1;
  std::memcpy(r.f, w, sizeof r.f);
  w += 12;
  std::memcpy(r.b, w, sizeof r.b);
  w += 64;
  std::memcpy(r.i, w, sizeof r.i);
  w += 64;
  std::memcpy(r.l, w, sizeof r.l);
}

bool IsKeptArray(const EventRecord& r) { return r.kind == kKindDataArray && r.cNowSt == kStateKeptArray; }

}  // namespace

void PreserveEventVariables() {
  if (!EventTableExists()) return;
  // Drops an earlier snapshot, since KeptArrays is appended to below and would otherwise hold old
  // entries too.
  FreePreservedEventVariables();
  const int32_t count = EventCount();
  PreservedBlocks.assign(static_cast<size_t>(count), PreservedVariableBlock{});
  for (int32_t i = 0; i < count; ++i) {
    const EventRecord& r = Ev(i);
    PreservedVariableBlock& b = PreservedBlocks[static_cast<size_t>(i)];
    b.words[0] = 0;
    // Only events that set cDataCp are saved; the others keep a zero flag, which the restore
    // skips.
    if (r.cNowSt > kStateActiveAbove && KeepsVariables(r) && r.cDataCp != 0) {
      CopyOut(r, b);
      b.words[0] = 1;
    }
    if (IsKeptArray(r)) {
      KeptArray& k = KeptArrays.emplace_back();
      k.index = i;
      std::memset(k.record, 0, sizeof k.record);
      std::memcpy(k.record + kBodyOffset, RecordBytes(r) + kBodyOffset, kBodySize);
    }
  }
}

void RestoreEventVariables() {
  if (!PreservedBlocks.empty() && EventTableExists()) {
    // Events are matched by index alone, so a smaller new table drops the surplus blocks and a
    // larger one leaves its extra events untouched.
    const size_t n = std::min(PreservedBlocks.size(), static_cast<size_t>(EventCount()));
    for (size_t j = 0; j < n; ++j) {
      EventRecord& r = Ev(static_cast<int32_t>(j));
      const PreservedVariableBlock& b = PreservedBlocks[j];
      if (r.cNowSt >= kStateStopped && KeepsVariables(r) && (b.words[0] & 0xFF) != 0) CopyIn(b, r);
    }
  }
  if (EventTableExists()) {
    for (const KeptArray& k : KeptArrays) {
      EventRecord* r = FindEvent(k.index);
      // Only the kind is tested here, not the kept state that was required when saving.
      if (r && r->kind == kKindDataArray) std::memcpy(RecordBytes(*r) + kBodyOffset, k.record + kBodyOffset, kBodySize);
    }
  }
  // Runs even without an event table, so a snapshot is used for one restore at most.
  FreePreservedEventVariables();
}

void FreePreservedEventVariables() {
  PreservedBlocks.clear();
  PreservedBlocks.shrink_to_fit();
  KeptArrays.clear();
  KeptArrays.shrink_to_fit();
}
