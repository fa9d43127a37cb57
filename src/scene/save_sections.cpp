/*
 * Writes and reads the tagged sections behind a save's trailer: emitter particles, maps and
 * joystick records. The writers put the tag first, while the readers start just behind it, since
 * ReadSections has already taken both bytes. Emitter rings must be allocated for the loaded events
 * before their sections are read, as ParseSaveFile does. A reader returns -1 for data cut short,
 * which ends the load, and 0 for emitter data that merely does not fit, so the next section can
 * follow.
 */
#include "scene/save_sections.h"

#include <algorithm>
#include <cstring>

#include "events/event_table.h"
#include "gamedata/map_file.h"
#include "scene/scene_loader.h"
#include "particles/emitter_buffers.h"
#include "system/input_joystick.h"

namespace {

void WriteTag(ByteWriter& out, char letter) {
  out.WriteU8('S');
  out.WriteU8(static_cast<uint8_t>(letter));
}

// The sides are tested before the casts, as a negative one would become a huge size_t.
size_t CellCount(const MapRecord& map) {
  if (map.width <= 0 || map.height <= 0) return 0;
  return static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
}

// One stored map over `map`: its cells only when the stored tile image and
// size are the map's, else they are read past.
int32_t ReadSavedMap(ByteReader& in, MapRecord& map, bool withAttributes) {
  MapRecord stored;
  ReadMapHeader(in, stored);
  if (!in.ok() || stored.width < 0 || stored.height < 0) return -1;
  const size_t count = CellCount(stored);
  const uint8_t* cells = in.View(count);
  if (!cells) return -1;
  bool same = stored.tileImage == map.tileImage && stored.width == map.width && stored.height == map.height;
  // A map holding fewer cells than its size (a short file) grows when the
  // save has any of the rest written.
  if (same && count > map.cells.size() && std::any_of(cells + map.cells.size(), cells + count, [](uint8_t c) { return c != 0; }))
    EnsureMapCells(map);
  // Without growth, the cells the map lacks are 0 in the save, so copying the present ones is
  // enough: for a 10 x 10 map holding 60, bytes 60 to 99 were checked above.
  if (same && count > 0) std::memcpy(map.cells.data(), cells, std::min(count, map.cells.size()));
  if (!withAttributes) return 0;
  int32_t flag = in.ReadI32();
  if (!in.ok()) {
    map.attributeFlag = 0;
    return -1;
  }
  // Flag and attributes are taken even when the cells were not.
  map.attributeFlag = flag;
  const uint8_t* table = in.View(kMapAttributeTableSize);
  if (!table) {
    map.attributeFlag = 0;
    return -1;
  }
  DecodeMapAttributes(table, map.attributes);
  return 0;
}

int32_t ReadSavedMaps(ByteReader& in, bool withAttributes) {
  // Stored maps are matched to the table by position alone.
  for (MapRecord& map : MapTable)
    if (ReadSavedMap(in, map, withAttributes) != 0) return -1;
  return 0;
}

}  // namespace

int32_t WriteSaveEmitters(ByteWriter& out) {
  const int32_t count = EventCount();
  for (int32_t e = 0; e < count; ++e) {
    if (!IsParticleKind(Ev(e).kind)) continue;
    // The count tells the slots that follow: an emitter without a ring
    // stores none, which a reader takes for a ring of another size.
    ParticleRing ring = EmitterRing(e);
    const int32_t slots = ring.slots && ring.size > 0 ? ring.size : 0;
    WriteTag(out, 'P');
    out.WriteI32(e);
    out.WriteI32(slots);
    for (int32_t k = 0; k < slots; ++k) {
      // The trail word holds no pointer: it is written as 0.
      ParticleSlot slot = ring.slots[k];
      slot.trail = 0;
      out.WriteBytes(&slot, sizeof slot);
    }
  }
  return 0;
}

int32_t ReadSaveEmitters(ByteReader& in) {
  const int32_t e = in.ReadI32();
  const int32_t n = in.ReadI32();
  if (!in.ok() || n < 0) return -1;
  const uint8_t* saved = in.View(static_cast<size_t>(n) * sizeof(ParticleSlot));
  if (!saved) return -1;

  const EventRecord* r = FindEvent(e);
  // The slots are already read past, so a mismatch skips just this section: 50 saved slots for a
  // ring of 40 leave the ring as it is.
  if (!r || !IsParticleKind(r->kind) || EmitterRingSize(*r) != n) return 0;
  ParticleRing ring = EmitterRing(e);
  if (ring.size != n || (n > 0 && !ring.slots)) return 0;
  for (int32_t k = 0; k < n; ++k) {
    ParticleSlot& slot = ring.slots[k];
    // The saved trail word is 0, so the live one is kept across the copy.
    const int32_t trail = slot.trail;
    std::memcpy(&slot, saved + static_cast<size_t>(k) * sizeof(ParticleSlot), sizeof slot);
    slot.trail = trail;
    float* points = ring.trails ? ring.trails[k] : nullptr;
    if (!points) continue;
    for (int32_t p = 0; p < ring.trailPoints; ++p) {
      // Trail points are not saved: all start at the particle's restored position.
      points[2 * p] = slot.x;
      points[2 * p + 1] = slot.y;
    }
  }
  RecountFreeSlots(e);
  return 0;
}

int32_t WriteSaveMaps(ByteWriter& out) {
  WriteTag(out, 'N');
  for (const MapRecord& map : MapTable) {
    WriteMapHeader(out, map);
    const size_t count = CellCount(map);
    const size_t present = std::min(count, map.cells.size());
    out.WriteBytes(map.cells.data(), present);
    // Pads to the full cell count, by which the reader finds the attribute flag: a 10 x 10 map
    // with 60 cells gets 40 zeros.
    out.WriteZeros(count - present);
    out.WriteI32(map.attributeFlag);
    WriteMapAttributes(out, map.attributes);
  }
  return 0;
}

int32_t ReadSaveMaps(ByteReader& in) { return ReadSavedMaps(in, true); }

int32_t ReadSaveMapCells(ByteReader& in) { return ReadSavedMaps(in, false); }

int32_t WriteSaveJoysticks(ByteWriter& out) {
  WriteTag(out, 'J');
  out.WriteBytes(JoystickTable, sizeof JoystickTable);
  return 0;
}

int32_t ReadSaveJoysticks(ByteReader& in) {
  const uint8_t* records = in.View(sizeof JoystickTable);
  if (!records) return -1;
  std::memcpy(JoystickTable, records, sizeof JoystickTable);
  return 0;
}
