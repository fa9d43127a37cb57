// The events room's state: the event table with its header and trailer, the
// dispatch tables of kinds, move types and draw types, the pass flags and the
// angle units. Defined in events_state.cpp; ResetEventsState frees the table
// and what the pass keeps across a reload and puts each value back to its
// start value (the dispatch tables empty until FillDispatchTables).
#pragma once
#include <bit>
#include <cstdint>
#include <vector>

#include "events/event_record.h"

static_assert(std::endian::native == std::endian::little, "records are stored in host order");

// The event table (events/event_table.h).
struct EventTableHeader {
  int32_t eventCount;
  int32_t passCount;   // events 0..passCount-1 form the main pass
  int32_t keptWord1;   // kept and written back by saves
  int32_t keptWord2;
  int32_t layerFirst;  // layer range, handled before the main pass
  int32_t layerCount;
};
static_assert(sizeof(EventTableHeader) == 24);

struct EventFileTrailer {
  int32_t viewClip[4];   // left, top, right, bottom (right and bottom exclusive)
  int32_t colorKeyWord;  // low byte: colour-key mode; bytes 1-3: a colour
};
static_assert(sizeof(EventFileTrailer) == 20);

// The table itself: EventTable.size() is eventCount + 1 while a scene is
// loaded (the last record is the spare), empty otherwise.
extern std::vector<EventRecord> EventTable;
extern EventTableHeader EventHeader;
extern EventFileTrailer EventTrailer;
// The event whose handler or script runs now (script variable cEvtID); the
// loop index of every phase of the event pass.
extern int32_t CurrentEventIndex;

// The event pass (events/event_pass.h).
using EventHandler = void (*)(int32_t e);
constexpr int32_t kMoveTypeCount = 12;

extern EventHandler EventKindTable[kEventKindCount];
extern EventHandler MoveTypeTable[kMoveTypeCount];
// 1 while this frame's layer, map-layer and particle drawing is skipped.
extern int32_t skipDraw;
// Flipped once per frame whose drawing is not skipped (script variable dHalfAB).
extern int32_t dHalfAB;
// Texture filters last set for 3D draws: 1 point, 2 linear.
extern int32_t minFilterMode;
extern int32_t magFilterMode;

// The draw functions of sprites, indexed by dDrawFn (events/draw_types.h).
constexpr int32_t kDrawTypeCount = 49;
using DrawTypeHandler = void (*)(int32_t e);

// The set in use, chosen once at start-up by the colour depth.
extern DrawTypeHandler DrawTypeTable[kDrawTypeCount];

// The angle system (events/angles.h); the sine tables and angle grids built
// from it stay in angles.h.
extern int32_t AngleUnits;       // 256 or 4096
extern int32_t AngleMask;        // AngleUnits - 1
extern int32_t AngleHalf;        // AngleUnits / 2
extern double RadiansPerStep;    // pi / (AngleUnits x 0.5)
extern float RadiansPerStepF;    // the same in single precision
extern int32_t AngleShift;       // 4 for 4096 units, else 0

void ResetEventsState();
