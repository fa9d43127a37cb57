/*
 * Defines the globals that the event pass, layers and angle code share, and resets them in one
 * call.
 */
#include "events/events_state.h"

#include <algorithm>
#include <iterator>

#include "events/angles.h"
#include "events/event_pass.h"
#include "events/event_table.h"

std::vector<EventRecord> EventTable;
EventTableHeader EventHeader;
EventFileTrailer EventTrailer;
int32_t CurrentEventIndex;

EventHandler EventKindTable[kEventKindCount];
EventHandler MoveTypeTable[kMoveTypeCount];
int32_t skipDraw;
int32_t dHalfAB;
int32_t minFilterMode;
int32_t magFilterMode;

DrawTypeHandler DrawTypeTable[kDrawTypeCount];

int32_t AngleUnits;
int32_t AngleMask;
int32_t AngleHalf;
double RadiansPerStep;
float RadiansPerStepF;
int32_t AngleShift;

void ResetEventsState() {
  FreeEventTable();
  CurrentEventIndex = 0;

  std::fill(std::begin(EventKindTable), std::end(EventKindTable), nullptr);
  std::fill(std::begin(MoveTypeTable), std::end(MoveTypeTable), nullptr);
  skipDraw = 0;
  dHalfAB = 0;
  minFilterMode = 1;
  magFilterMode = 1;
  FreePreservedEventVariables();

  // Layer drawing calls straight through these entries, so they must be filled again before the
  // next draw.
  std::fill(std::begin(DrawTypeTable), std::end(DrawTypeTable), nullptr);

  // With 256 units AngleMask is 255, AngleHalf 128 and AngleShift 0.
  SetAngleUnits(256);
}
