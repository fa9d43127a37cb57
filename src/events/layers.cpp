// Sprite layers (kinds 11, 13, 14): the running sprites of the layer range
// that carry the layer's id, drawn scrolled by the layer's position, in index,
// depth or foot order, inside the layer's clip rectangle.
#include "events/layers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <vector>

#include "common/trunc.h"
#include "events/draw_types.h"
#include "events/event_pass.h"
#include "events/event_table.h"
#include "events/view_clip.h"
#include "render3d/device3d.h"
#include "system/system_state.h"

namespace {

enum class LayerOrder { Index, Depth, Foot };

bool IsMember(const EventRecord& m, int32_t layer) {
  return m.kind == kKindSprite && m.cNowSt == kStateRunning && m.dLayer == layer;
}

// The draw types of 3D sprites, which take the layer's zoom.
bool Is3DSpriteType(int32_t t) { return t == 35 || t == 36 || t == 41 || t == 42 || t == 43 || t == 48; }

// The scroll as whole pixels, rounded downward for negative values.
int32_t ScrollPixels(float v) { return TruncToInt32(v < 0.0f ? static_cast<double>(v) - 0.999 : v); }

float Scrolled(float position, float scroll) {
  return DrawPosition(static_cast<float>(static_cast<double>(position) - ScrollPixels(scroll)));
}

// Position about the layer's zoom centre c, scaled by w.
float Zoomed(float c, float position, int32_t centre, float scroll, float w) {
  const float offset = static_cast<float>(centre);
  return c + ((position + offset) - (c + scroll)) * w - offset;
}

void DrawMember(const EventRecord& layer, int32_t i) {
  EventRecord& m = Ev(i);
  const int32_t t = m.dDrawFn;
  if (t < 0 || t >= kDrawTypeCount) return;
  if (!Is3DSpriteType(t)) {
    m.dXdwpos = Scrolled(m.cXnpos, layer.cXnpos);
    m.dYdwpos = Scrolled(m.cYnpos, layer.cYnpos);
    DrawTypeTable[t](i);
    return;
  }
  const float z = static_cast<float>(static_cast<double>(layer.dZoom) * 0.01);
  const float zoom = m.dZoom;
  m.dZoom = zoom * z;
  const float w = layer.dFallSp != 0 ? static_cast<float>(static_cast<double>(m.dZoom) * 0.01) : z;
  const float cx = static_cast<float>(layer.cCentX), cy = static_cast<float>(layer.cCentY);
  m.dXdwpos = Zoomed(cx, m.cXnpos, m.cCentX, layer.cXnpos, w);
  m.dYdwpos = Zoomed(cy, m.cYnpos, m.cCentY, layer.cYnpos, w);
  if (w == 1.0f && magFilterMode == 1) {
    m.dXdwpos = DrawPosition(m.dXdwpos);
    m.dYdwpos = DrawPosition(m.dYdwpos);
  }
  DrawTypeTable[t](i);
  Ev(i).dZoom = zoom;
}

// True when a's key is strictly greater than b's: equal keys keep index order.
bool KeyAbove(LayerOrder order, const EventRecord& a, const EventRecord& b) {
  if (order == LayerOrder::Depth) return a.cZnpos > b.cZnpos;
  const int64_t footA = int64_t{TruncToInt32(a.cYnpos)} + a.cHitY2;
  const int64_t footB = int64_t{TruncToInt32(b.cYnpos)} + b.cHitY2;
  return footA > footB;
}

// The insertion steps: each member in index order goes before the first one
// of the list whose key is strictly greater. Quadratic; it serves the keys
// that have no order (NaN depths) and a sort array that cannot be had.
int32_t InsertSortedMembers(LayerOrder order, int32_t layer, int32_t first, int32_t bound, int32_t* count) {
  int32_t head = 0;
  *count = 0;
  for (int32_t i = std::max(first, 1); i < bound; ++i) {
    EventRecord& m = Ev(i);
    if (!IsMember(m, layer)) continue;
    ++*count;
    int32_t before = 0, next = head;
    while (next != 0 && !KeyAbove(order, Ev(next), m)) {
      before = next;
      next = Ev(next).sortNext;
    }
    m.sortNext = next;
    if (before == 0)
      head = i;
    else
      Ev(before).sortNext = i;
  }
  return head;
}

struct SortEntry {
  int64_t key;
  int32_t index;
};

// The members gathered for sorting; grown once to the largest layer range.
std::vector<SortEntry> sortEntries;

// A depth as an integer of the same order; both zeros give 0.
int64_t DepthKey(float z) {
  const int32_t bits = std::bit_cast<int32_t>(z + 0.0f);
  return bits >= 0 ? bits : bits ^ 0x7FFFFFFF;
}

// Links the members first..bound-1 through sortNext in ascending key order,
// equal keys in index order, exactly as the insertion steps do; the head, 0
// for none. Index 0 ends the list, so event 0 is left out.
int32_t LinkSortedMembers(LayerOrder order, int32_t layer, int32_t first, int32_t bound, int32_t* count) {
  const int32_t from = std::max(first, 1);
  if (bound <= from) {
    *count = 0;
    return 0;
  }
  try {
    if (sortEntries.size() < static_cast<size_t>(bound - from)) sortEntries.resize(static_cast<size_t>(bound - from));
  } catch (const std::bad_alloc&) {
    return InsertSortedMembers(order, layer, first, bound, count);
  }
  int32_t n = 0;
  for (int32_t i = from; i < bound; ++i) {
    const EventRecord& m = Ev(i);
    if (!IsMember(m, layer)) continue;
    if (order == LayerOrder::Depth) {
      if (std::isnan(m.cZnpos)) return InsertSortedMembers(order, layer, first, bound, count);
      sortEntries[n++] = {DepthKey(m.cZnpos), i};
    } else {
      sortEntries[n++] = {int64_t{TruncToInt32(m.cYnpos)} + m.cHitY2, i};
    }
  }
  *count = n;
  if (n == 0) return 0;
  // Entries come in index order, so ties broken by index keep it.
  std::sort(sortEntries.begin(), sortEntries.begin() + n, [](const SortEntry& a, const SortEntry& b) {
    return a.key < b.key || (a.key == b.key && a.index < b.index);
  });
  for (int32_t k = 0; k + 1 < n; ++k) Ev(sortEntries[k].index).sortNext = sortEntries[k + 1].index;
  Ev(sortEntries[n - 1].index).sortNext = 0;
  return sortEntries[0].index;
}

void UpdateSpriteLayer(int32_t e, LayerOrder order) {
  EventRecord* layer = StartLayerDraw(e);
  if (!layer) return;
  if (layer->dDwType != 0) SetViewClipRect(layer->dDrawX1, layer->dDrawY1, layer->dDrawX2, layer->dDrawY2);
  if (Draw3DOn) {
    minFilterMode = layer->dWaveWt != 0 ? 2 : 1;
    magFilterMode = layer->dWaveSz != 0 ? 2 : 1;
    vo4D::SetTextureFilter(minFilterMode, magFilterMode);
  }
  const int64_t rangeEnd = int64_t{EventHeader.layerFirst} + EventHeader.layerCount;
  const int32_t first = std::max(EventHeader.layerFirst, 0);
  const int32_t bound = static_cast<int32_t>(std::clamp<int64_t>(rangeEnd, 0, EventCount()));
  if (order == LayerOrder::Index) {
    for (int32_t i = first; i < bound; ++i)
      if (IsMember(Ev(i), layer->dLayer)) DrawMember(*layer, i);
  } else {
    int32_t count = 0;
    int32_t i = LinkSortedMembers(order, layer->dLayer, first, bound, &count);
    // Each member is drawn once: a list that would run longer is cut.
    for (; i > 0 && i < bound && count > 0; --count) {
      const int32_t next = Ev(i).sortNext;
      Ev(i).sortNext = 0;
      DrawMember(*layer, i);
      i = next;
    }
  }
  RestoreViewClipRect();
}

}  // namespace

EventRecord* StartLayerDraw(int32_t e) {
  RunEventMoveType(e);
  EventRecord* layer = FindEventOrSpare(e);
  if (!layer || layer->cNowSt != kStateRunning || skipDraw != 0) return nullptr;
  return layer;
}

void UpdateLayer(int32_t e) { UpdateSpriteLayer(e, LayerOrder::Index); }
void UpdateDepthSortedLayer(int32_t e) { UpdateSpriteLayer(e, LayerOrder::Depth); }
void UpdateYSortedLayer(int32_t e) { UpdateSpriteLayer(e, LayerOrder::Foot); }
