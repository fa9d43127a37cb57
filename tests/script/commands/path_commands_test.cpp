/*
 * Checks that each run of the path command moves an event by one step: with start speed 4 from
 * cInitX 10 it reaches 14, then 18, well before the point at 100.
 */
#include "command_fixture.h"
#include "events/paths.h"
#include "events/reset_event.h"
#include "support/game_data_writer.h"

using PathCommandTest = CommandFixture;

TEST_F(PathCommandTest, StepAlongPathStepsTheRunningEventOnce) {
  PathWriter path;
  path.startSpeed = 4;
  E(1) = path.Point(kPointPlain, 0, 0).Point(kPointPlain, 100, 0).Record();
  EventRecord& r = E(2);
  r.kind = kKindSprite;
  r.cNowSt = kStateRunning;
  r.cPthEvt = 1;
  r.cInitX = 10;
  ResetEvent(2);
  Run(kOpStepAlongPath, 2, 7, 8, 9, 10);  // the arguments are not read
  EXPECT_EQ(r.cXnpos, 14.0f);
  Run(kOpStepAlongPath, 2);
  EXPECT_EQ(r.cXnpos, 18.0f);
  EXPECT_EQ(r.cPtNPoi, 0);
}
