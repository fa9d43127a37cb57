// Writes the sample game into a folder: korvel_sample_writer <folder>.
//
// Scene 1 shows a background picture, a ship the player flies with the arrow
// keys or a joystick (Z fires bullets from a pool of stopped events, X erases
// and brings back the spinning orb), a debug marker drawn with lines and an
// ellipse, blended, rotated, zoomed and waving sprites, a seconds counter in
// digit cels and a status text in an image font. The run is recorded from the
// start; Space saves the recording and replays it from the starting position.
// Event 0 counts the frames into g0.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sample_images.h"
#include "script/vm/opcodes.h"
#include "support/game_data_writer.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

// Variable slots.
constexpr int32_t kVarRetVal = 1;
constexpr int32_t kVarX = 13;
constexpr int32_t kVarY = 14;
constexpr int32_t kVarYAdd = 19;
constexpr int32_t kVarAngle = 24;
constexpr int32_t kVarZoom = 37;
constexpr int32_t kVarB0 = 100;
constexpr int32_t kVarL0 = 300;
constexpr int32_t kVarF0 = 400;
constexpr int32_t kVarF1 = 401;
constexpr int32_t kVarG0 = 500;
constexpr int32_t kVarReplaying = 501;  // g1
constexpr int32_t kVarSpaceTrigger = 664;
constexpr int32_t kVarZTrigger = 666;
constexpr int32_t kVarXTrigger = 667;

// Move types and draw types.
constexpr int32_t kMoveScripted = 1;
constexpr int32_t kMoveScriptOnly = 3;
constexpr int32_t kDrawKeyed = 0;
constexpr int32_t kDrawOpaque = 1;
constexpr int32_t kDrawAlpha = 4;
constexpr int32_t kDrawHalf = 5;
constexpr int32_t kDrawRotoZoom = 7;
constexpr int32_t kDrawWave = 8;
constexpr int32_t kDrawAdd = 21;
constexpr int32_t kDrawNumber = 22;
constexpr int32_t kDrawMarker = 37;
constexpr int32_t kDrawText = 38;
constexpr int32_t kDrawNothing = 40;

// Scene images in file order.
constexpr int32_t kImageBackground = 0;
constexpr int32_t kImageSprites = 1;
constexpr int32_t kImageFont = 2;

// Event indexes.
constexpr int32_t kCounter = 0;
constexpr int32_t kBackground = 1;
constexpr int32_t kRecorder = 2;  // before the ship, so that replayed input reaches it in the same frame
constexpr int32_t kShip = 3;
constexpr int32_t kMarker = 4;
constexpr int32_t kOrb = 5;
constexpr int32_t kRecordingText = 10;
constexpr int32_t kReplayingText = 11;
constexpr int32_t kFirstBullet = 20;
constexpr int32_t kLastBullet = 29;

constexpr int32_t kShipStartX = 144;
constexpr int32_t kShipStartY = 180;

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<uint8_t> SceneFile() {
  SceneFileWriter scene;
  scene.Setting(kSettingWindowTitle, "Korvel sample - arrows: fly, Z: fire, X: orb, Space: replay")
      .Setting(kSettingGameWidth, kWidth)
      .Setting(kSettingGameHeight, kHeight)
      .Setting(kSettingStartMode, 2)
      .Image(1, "back.bmp")
      .Image(1, "sprites.png")
      .Image(1, "font.png")
      .EventFile(1, "stage1.evt");
  return scene.Bytes();
}

// A screen-space sprite showing `cel` of `image` at (x, y).
EventRecord Sprite(int32_t drawFn, int32_t image, SampleCel cel, int32_t x, int32_t y,
                   int32_t moveType = kMoveScripted, int32_t state = kStateRunning) {
  EventRecord r = NewEvent(kKindSprite, state);
  r.moveType = moveType;
  r.dDrawFn = drawFn;
  r.dBMPID = image;
  r.dLayer = -1;
  r.baseSrcX1 = cel.x1;
  r.cAnimY = cel.y1;
  r.baseSrcX2 = cel.x2;
  r.baseSrcY2 = cel.y2;
  r.dDrawX1 = cel.x1;
  r.dDrawY1 = cel.y1;
  r.dDrawX2 = cel.x2;
  r.dDrawY2 = cel.y2;
  r.celWidth = cel.x2 - cel.x1;
  r.celHeight = cel.y2 - cel.y1;
  r.dZoom = 100.0f;
  r.cInitX = x;
  r.cInitY = y;
  r.cXnpos = r.cXpos = static_cast<float>(x);
  r.cYnpos = r.cYpos = static_cast<float>(y);
  return r;
}

// An event that draws nothing and runs `script`.
EventRecord Controller() { return Sprite(kDrawNothing, 0, {0, 0, 0, 0}, 0, 0, kMoveScriptOnly); }

void SetText(EventRecord& r, const char* text) {
  std::snprintf(r.drawText, sizeof r.drawText, "%s", text);
}

// b0 += 1; g0 := b0
ScriptWriter CounterScript() {
  return ScriptWriter().Line(kOpAddVariable, kVarB0, 0, 100).Line(kOpSetVariable, kVarG0, kVarB0);
}

// Records the input from the start; Space saves the recording as record1.dat,
// loads it back and replays it from the start position; at its end recording
// starts over. g1 is 1 while replaying.
ScriptWriter RecorderScript() {
  ScriptWriter s;
  s.At(0, kOpBranchOnFirstRun, 20, 0)
      .At(1, kOpIfTrue, kVarReplaying, 10, 0)
      .At(2, kOpRecordInput)
      .At(3, kOpIfTrue, kVarSpaceTrigger, 5, 0)
      .At(4, kOpEndScript)
      .At(5, kOpSaveInputRecord, 1)
      .At(6, kOpLoadInputRecord, 1)
      .At(7, kOpSetVariable, kVarReplaying, 0, 100)
      .At(8, kOpGoto, 30)
      .At(10, kOpPlayBackInput)
      .At(11, kOpIfTrue, kVarRetVal, 14, 0)
      .At(12, kOpSetVariable, kVarReplaying, 0, 0)
      .At(13, kOpGoto, 20)
      .At(14, kOpEndScript)
      // Start recording afresh.
      .At(20, kOpClearInputRecord)
      .At(21, kOpSetRandomSeed, 1)
      .At(22, kOpGoto, 30)
      // Put the ship back at its start, clear the bullets, show the mode.
      .At(30, kOpSetVariable, kVarX, 0, kShipStartX * 100, kShip)
      .At(31, kOpSetVariable, kVarY, 0, kShipStartY * 100, kShip)
      .At(32, kOpStopEvents, kFirstBullet, kLastBullet, 0, 1)
      .At(33, kOpIfTrue, kVarReplaying, 37, 0)
      .At(34, kOpStartEvent, kRecordingText)
      .At(35, kOpStopEvent, kReplayingText)
      .At(36, kOpEndScript)
      .At(37, kOpStartEvent, kReplayingText)
      .At(38, kOpStopEvent, kRecordingText);
  return s;
}

// Flies by the arrow keys or joystick 1 inside the screen; Z spawns a bullet
// at the ship's nose, X erases the orb or brings it back.
ScriptWriter ShipScript() {
  const int32_t maxX = (kWidth - 32) * 100, maxY = (kHeight - 32) * 100;
  ScriptWriter s;
  s.At(0, kOpSetVelocityFromInput8, 250)
      .At(1, kOpIfLess, kVarX, 0, 0, 20)
      .At(2, kOpIfGreater, kVarX, 0, maxX, 22)
      .At(3, kOpIfLess, kVarY, 0, 0, 24)
      .At(4, kOpIfGreater, kVarY, 0, maxY, 26)
      .At(5, kOpIfTrue, kVarZTrigger, 8, 0)
      .At(6, kOpIfTrue, kVarXTrigger, 10, 0)
      .At(7, kOpEndScript)
      .At(8, kOpSpawnEvents, kFirstBullet, kLastBullet, 1, 3)
      .At(9, kOpGoto, 6)
      .At(10, kOpIfEventErased, 13, 0, kOrb, 0)
      .At(11, kOpEraseEvent, kOrb)
      .At(12, kOpEndScript)
      .At(13, kOpStartEvent, kOrb)
      .At(14, kOpEndScript)
      .At(20, kOpSetVariable, kVarX, 0, 0)
      .At(21, kOpGoto, 2)
      .At(22, kOpSetVariable, kVarX, 0, maxX)
      .At(23, kOpGoto, 3)
      .At(24, kOpSetVariable, kVarY, 0, 0)
      .At(25, kOpGoto, 4)
      .At(26, kOpSetVariable, kVarY, 0, maxY)
      .At(27, kOpGoto, 5);
  return s;
}

// A spawned bullet flies up and goes back to the pool once it leaves the view.
ScriptWriter BulletScript() {
  return ScriptWriter()
      .At(0, kOpBranchOnFirstRun, 3, 0)
      .At(1, kOpStopOutOfView, kCounter, 0, 0, 0)
      .At(2, kOpEndScript)
      .At(3, kOpSetVariable, kVarYAdd, 0, -500)
      .At(4, kOpEndScript);
}

// Keeps the marker on the ship.
ScriptWriter MarkerScript() {
  return ScriptWriter()
      .Line(kOpGetOtherEventVariable, kVarX, kShip, kVarX)
      .Line(kOpGetOtherEventVariable, kVarY, kShip, kVarY);
}

// Turns and pulses: dAngle += 3, zoom := 70 + 30 sin(b0), b0 += 3.
ScriptWriter OrbScript() {
  return ScriptWriter()
      .At(0, kOpBranchOnFirstRun, 7, 0)
      .At(1, kOpAddVariable, kVarAngle, 0, 300)
      .At(2, kOpAddVariable, kVarB0, 0, 300)
      .At(3, kOpSinVariable256, kVarF0, kVarB0)
      .At(4, kOpMultiplyAddVariable, kVarF0, 0, 7000, kVarF1)
      .At(5, kOpSetVariable, kVarZoom, kVarF0)
      .At(6, kOpEndScript)
      .At(7, kOpSetVariable, kVarF1, 0, 3000)
      .At(8, kOpGoto, 1);
}

// l0 := g0 / 60, the seconds since the scene started.
ScriptWriter SecondsScript() {
  return ScriptWriter().Line(kOpSetVariable, kVarL0, kVarG0).Line(kOpDivideVariable, kVarL0, 0, 6000);
}

std::vector<uint8_t> Stage1() {
  // Fixed slots first, scripts appended behind them.
  std::vector<EventRecord> fixed(kLastBullet + 1, NewEvent(kKindSprite, kStateErased));
  for (EventRecord& r : fixed) r.dDrawFn = kDrawNothing;
  std::vector<ScriptWriter> scripts(fixed.size());
  std::vector<bool> hasScript(fixed.size(), false);
  auto put = [&](int32_t e, const EventRecord& r, const ScriptWriter* script) {
    fixed[static_cast<size_t>(e)] = r;
    if (script) {
      scripts[static_cast<size_t>(e)] = *script;
      hasScript[static_cast<size_t>(e)] = true;
    }
  };

  const ScriptWriter counter = CounterScript(), recorder = RecorderScript(), ship = ShipScript(),
                     bullet = BulletScript(), marker = MarkerScript(), orb = OrbScript(), seconds = SecondsScript();

  put(kCounter, Controller(), &counter);
  put(kBackground, Sprite(kDrawOpaque, kImageBackground, {0, 0, kWidth, kHeight}, 0, 0, kMoveScriptOnly), nullptr);
  put(kRecorder, Controller(), &recorder);

  EventRecord shipSprite = Sprite(kDrawKeyed, kImageSprites, kShipCel, kShipStartX, kShipStartY);
  shipSprite.cCentX = 16;
  put(kShip, shipSprite, &ship);

  EventRecord markerSprite = Sprite(kDrawMarker, kImageSprites, kShipCel, kShipStartX, kShipStartY, kMoveScriptOnly);
  markerSprite.dSXsiz = markerSprite.dSYsiz = 32;
  markerSprite.cHitX1 = markerSprite.cHitY1 = 6;
  markerSprite.cHitX2 = markerSprite.cHitY2 = 26;
  markerSprite.cHitRan = 14;
  markerSprite.cCentX = markerSprite.cCentY = 16;
  SetText(markerSprite, "SHIP");
  put(kMarker, markerSprite, &marker);

  put(kOrb, Sprite(kDrawRotoZoom, kImageSprites, kOrbCel, 240, 100), &orb);
  put(6, Sprite(kDrawHalf, kImageSprites, kOrbCel, 30, 100), nullptr);
  put(7, Sprite(kDrawAdd, kImageSprites, kOrbCel, 80, 100), nullptr);
  EventRecord alphaOrb = Sprite(kDrawAlpha, kImageSprites, kOrbCel, 130, 100);
  alphaOrb.dBlend = 30;
  put(8, alphaOrb, nullptr);

  EventRecord flag = Sprite(kDrawWave, kImageSprites, kFlagCel, 150, 24);
  flag.dWaveWt = 8;    // amplitude in pixels
  flag.dWaveSz = 0;    // one degree of the wave per row
  flag.dWaveSp = 180;  // degrees per second
  put(9, flag, nullptr);

  EventRecord digits = Sprite(kDrawNumber, kImageSprites, {0, kDigitRowY, kDigitCelSize, kDigitRowY + kDigitCelSize},
                              kWidth - 4 - kDigitCelSize, 4);
  digits.celsPerRow = 16;
  digits.dGapSz = 0;
  put(12, digits, &seconds);

  const SampleCel fontCel = {0, 0, kFontCelSize, kFontCelSize};
  EventRecord recording = Sprite(kDrawText, kImageFont, fontCel, 4, 4, kMoveScriptOnly);
  recording.celsPerRow = kFontColumns;
  SetText(recording, "RECORDING");
  put(kRecordingText, recording, nullptr);
  EventRecord replaying = recording;
  replaying.cNowSt = kStateStopped;
  SetText(replaying, "REPLAYING");
  put(kReplayingText, replaying, nullptr);

  EventRecord bulletSprite =
      Sprite(kDrawKeyed, kImageSprites, kBulletCel, 0, 0, kMoveScripted, kStateStopped);
  bulletSprite.cCentX = 4;
  for (int32_t e = kFirstBullet; e <= kLastBullet; ++e) put(e, bulletSprite, &bullet);

  EventFileWriter events;
  for (const EventRecord& r : fixed) events.Add(r);
  for (size_t e = 0; e < fixed.size(); ++e)
    if (hasScript[e]) events[static_cast<int32_t>(e)].scriptEvent = events.Add(scripts[e].Record());
  events.viewClip[2] = kWidth;
  events.viewClip[3] = kHeight;
  return events.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvel_sample_writer <folder>\n");
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const bool written = WriteFile(folder / "scene.scn", SceneFile()) && WriteFile(folder / "stage1.evt", Stage1()) &&
                       WriteFile(folder / "back.bmp", BackgroundBmp(kWidth, kHeight)) &&
                       WriteFile(folder / "sprites.png", SpriteSheetPng()) &&
                       WriteFile(folder / "font.png", FontSheetPng());
  if (!written) {
    std::fprintf(stderr, "korvel_sample_writer: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
