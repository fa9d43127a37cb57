// Writes the sample game into a folder: korvel_sample_writer <folder>.
//
// Scene 1 is a world two screens wide: a tile map with grass ground, a brick
// tower, a ramp up to a ledge and low walls at both ends, drawn over a
// background picture and scrolled to follow the ship. The player flies the
// ship with the arrow keys or a joystick; it cannot pass the tower, the
// ground, the ramp or the ledge. Two crates rest on the ground under gravity:
// the ship pushes them sideways (up the ramp too) and can sit on them. An
// enemy loops along a curved figure-eight path; it shoves the ship when they
// meet and blinks when a bullet hits it. Z fires bullets from a pool of
// stopped events, X erases and brings back the spinning orb. A waving banner
// tops the tower, blended, rotated and zoomed orbs float over the ledge, and
// a debug marker of lines and an ellipse rides on the ship; in screen space
// over the world stay a seconds counter in digit cels and a status text in
// an image font. A looping Ogg tune plays from the start; M switches between
// it and a looping MIDI tune ("music1.mid"). Firing plays a laser blip and a
// hit on the enemy a thud, both scene WAV sounds; V plays a short movie with
// sound ("clip.mpg"), shown over the game at its top-left. All sounds and the
// movie are synthesised by the writer (sample_sounds.cpp). A message window at the bottom types a
// Japanese greeting, turns its page on C and asks a choice answered with the
// arrow keys and C. The run is recorded from the start; Space saves the
// recording and replays it from the starting position.
// Rockets rise from the ledge and burst into fireworks, the ship leaves a
// trail of exhaust, and sparks that bounce off the tile map fly from the enemy
// when a bullet hits it and from the ship while it scrapes a wall. Enter
// changes to scene 2 (a particle fountain; Enter goes back), F5 saves to slot
// 1 and F9 loads it (also from scene 2), with a short note on screen.
// With 3D on, translucent clouds drift in front of the world in parallax (a
// second map layer drawn with alpha), an additive star spins round the ship
// and a colour-cycling halo rides on the enemy, both with afterimage trails,
// and the screen flashes bright when the enemy is hit. D shows a debug
// overlay: the ship's position and the bits of the frame counter g0.
// Event 0 counts the frames into g0.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "events/paths.h"
#include "sample_images.h"
#include "sample_message.h"
#include "sample_sounds.h"
#include "script/vm/opcodes.h"
#include "support/game_data_writer.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

// The world: the tile map's size in cells and pixels.
constexpr int32_t kMapColumns = 40;
constexpr int32_t kMapRows = 15;
constexpr int32_t kWorldWidth = kMapColumns * kTileSize;

// Variable slots.
constexpr int32_t kVarRetVal = 1;
constexpr int32_t kVarScrCnt = 6;
constexpr int32_t kVarX = 13;
constexpr int32_t kVarY = 14;
constexpr int32_t kVarYAdd = 19;
constexpr int32_t kVarAngle = 24;
constexpr int32_t kVarZoom = 37;
constexpr int32_t kVarDrawFn = 42;
constexpr int32_t kVarB0 = 100;
constexpr int32_t kVarB1 = 101;
constexpr int32_t kVarB2 = 102;
constexpr int32_t kVarB3 = 103;
constexpr int32_t kVarL0 = 300;
constexpr int32_t kVarF0 = 400;
constexpr int32_t kVarF1 = 401;
constexpr int32_t kVarF2 = 402;
constexpr int32_t kVarF3 = 403;
constexpr int32_t kVarF4 = 404;
constexpr int32_t kVarG0 = 500;
constexpr int32_t kVarReplaying = 501;  // g1
constexpr int32_t kVarLoadedMark = 520;  // g20: 1 only in a save file, see SaveKeysScript
constexpr int32_t kVarScreenTint = 92;  // sScrOut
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
constexpr int32_t kDrawSprite3DAlpha = 35;
constexpr int32_t kDrawSprite3DAdd = 36;
constexpr int32_t kMapDrawKeyed = 0;
constexpr int32_t kMapDraw3DAlpha = 4;

// Scene images in file order; the scene's first map.
constexpr int32_t kImageBackground = 0;
constexpr int32_t kImageSprites = 1;
constexpr int32_t kImageFont = 2;
constexpr int32_t kImageTiles = 3;
constexpr int32_t kImageWindow = 4;  // its panel is image 5
constexpr int32_t kImageGlow = 6;    // loaded as a 3D texture
constexpr int32_t kMapStage = 0;
constexpr int32_t kMapClouds = 1;

// Scene sounds and audio items in file order; the MIDI tune's number.
constexpr int32_t kSoundLaser = 0;
constexpr int32_t kSoundThud = 1;
constexpr int32_t kAudioMusic = 0;
constexpr int32_t kAudioClip = 1;  // a movie with sound, shown over the game
constexpr int32_t kMidiTune = 1;

// Layer ids: the background is drawn first, the world over the map.
constexpr int32_t kLayerWorld = 1;
constexpr int32_t kLayerBackground = 2;
constexpr int32_t kLayerNotes = 3;
constexpr int32_t kLayerGlow = 4;  // the 3D sprites, filtered linearly

// Event indexes. The main pass (0 .. kPassCount - 1) holds the counter, the
// screen-space texts and the music. The layer range after it runs first in every
// frame, in this order: the background and its layer, the recorder (before
// the ship, so that replayed input reaches it in the same frame), the map
// layer with the camera, the world's members (decorations first, so that
// the ship passes in front of them) and last the world layer, which draws the
// members over the map. Behind it come the 3D effects: the cloud map layer,
// the glow sprites with their layer, and the controller of the screen tint
// and the debug overlay.
constexpr int32_t kCounter = 0;
constexpr int32_t kRecordingText = 1;
constexpr int32_t kReplayingText = 2;
constexpr int32_t kDigits = 3;
constexpr int32_t kMusic = 4;
constexpr int32_t kMessageWindow = 5;
constexpr int32_t kChoiceCursor = 6;
constexpr int32_t kPassCount = 7;

constexpr int32_t kBackground = 7;
constexpr int32_t kBackgroundLayer = 8;
constexpr int32_t kRecorder = 9;
constexpr int32_t kMapLayer = 10;
constexpr int32_t kFlag = 11;
constexpr int32_t kOrb = 12;
constexpr int32_t kHalfOrb = 13;
constexpr int32_t kAddOrb = 14;
constexpr int32_t kAlphaOrb = 15;
constexpr int32_t kShip = 16;
constexpr int32_t kMarker = 17;
constexpr int32_t kFirstCrate = 18;
constexpr int32_t kLastCrate = 19;
constexpr int32_t kEnemy = 20;
constexpr int32_t kFirstBullet = 21;
constexpr int32_t kLastBullet = 30;
constexpr int32_t kWorldLayer = 31;
// Behind the world layer, still in the layer range: the controllers of the
// particles and of the save and scene keys, the emitters (drawn over the
// world when they run) and the save notes with their unscrolled layer.
constexpr int32_t kTrailControl = 32;
constexpr int32_t kSparkControl = 33;
constexpr int32_t kSaveKeys = 34;
constexpr int32_t kSceneKey = 35;
constexpr int32_t kFirstRocket = 36;  // rocket k bursts into burst emitter k
constexpr int32_t kFirstBurst = 39;
constexpr int32_t kRocketCount = kFirstBurst - kFirstRocket;
constexpr int32_t kTrail = 42;
constexpr int32_t kSparks = 43;
constexpr int32_t kSavedText = 44;
constexpr int32_t kLoadedText = 45;
constexpr int32_t kNoteLayer = 46;
// The 3D effects: the cloud map layer, the star and the halo with their layer,
// and the controller of the tint and the debug overlay.
constexpr int32_t kCloudLayer = 47;
constexpr int32_t kStar = 48;
constexpr int32_t kHalo = 49;
constexpr int32_t kGlowLayer = 50;
constexpr int32_t kEffects = 51;
constexpr int32_t kLastFixed = kEffects;
constexpr int32_t kLayerCount = kLastFixed - kBackground + 1;
constexpr int32_t kEnemyPath = kLastFixed + 1;  // the first record behind the fixed slots

constexpr int32_t kKeyD = 68;  // virtual-key code

constexpr int32_t kShipStartX = 48;
constexpr int32_t kShipStartY = 120;

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<uint8_t> SceneFile() {
  SceneFileWriter scene;
  scene.Setting(kSettingWindowTitle,
                "Korvel sample - arrows: fly and push the crates, Z: fire at the enemy, X: orb, M: music, "
                "C: message, Space: replay, Enter: scene 2, F5: save, F9: load, D: debug, V: movie")
      .Setting(kSettingGameWidth, kWidth)
      .Setting(kSettingGameHeight, kHeight)
      .Setting(kSettingStartMode, 2)
      .Image(1, "back.bmp")
      .Image(1, "sprites.png")
      .Image(1, "font.png")
      .Image(1, "tiles.png")
      .Image(1, "window.bmp")
      .Image(1, "window.bmp")
      .Image3D(1, "glow.png")
      .Sound(1, "laser.wav")
      .Sound(1, "thud.wav")
      .Audio(1, "music.ogg")
      .Audio(1, "clip.mpg")
      .Text(1, "message.txt")
      .Map(1, "stage1.map")
      .Map(1, "clouds.map")
      .EventFile(1, "stage1.evt");
  scene.Image(2, "back.bmp").Image(2, "font.png").EventFile(2, "stage2.evt");
  return scene.Bytes();
}

// The world map: ground along the bottom, a brick tower, a ramp rising to a
// ledge on the right, and low walls at both ends that keep the crates in.
std::vector<uint8_t> StageMap() {
  MapFileWriter map(kMapColumns, kMapRows);
  map.tileSize = kTileSize;
  map.tileImage = kImageTiles;
  map.tilesPerRow = kTilesPerRow;
  auto fill = [&](int32_t c0, int32_t c1, int32_t r0, int32_t r1, uint8_t v) {
    for (int32_t row = r0; row <= r1; ++row)
      for (int32_t col = c0; col <= c1; ++col) map.Cell(col, row, v);
  };
  fill(0, kMapColumns - 1, 13, 13, kTileGrass);
  fill(0, kMapColumns - 1, 14, 14, kTileDirt);
  fill(0, 0, 9, 12, kTileBrick);     // left end wall
  fill(18, 20, 6, 12, kTileBrick);   // the tower
  // The ramp rises one pixel every two over four columns: 208 at x 416 to
  // 176 at x 480. Its surface line continues through the cells under its
  // upper half, so that a body whose foot is there is set onto the ramp.
  // The ledge: a floor surface (not solid, so a body coming up the ramp
  // slides onto it) over solid earth.
  fill(30, 38, 11, 11, kTileFlatFloor);
  fill(28, 38, 12, 13, kTileDirt);
  map.Cell(26, 12, kTileRampLow).Cell(27, 12, kTileRampHigh);
  map.Cell(28, 11, kTileRampLow).Cell(29, 11, kTileRampHigh);
  map.Cell(28, 12, kTileRampFillLow).Cell(29, 12, kTileRampFillHigh);
  fill(39, 39, 7, 10, kTileBrick);   // right end wall, on the ledge
  fill(39, 39, 11, 13, kTileDirt);

  for (uint8_t v : {kTileGrass, kTileDirt, kTileBrick}) map.Attribute(v, kMapAttributeSolid);
  // Lines y = 16 row + offset - (x - 16 col) / 2 in each cell.
  map.Attribute(kTileRampLow, kMapAttributeFloorSlope, -1, 2, 16.0f);
  map.Attribute(kTileRampHigh, kMapAttributeFloorSlope, -1, 2, 8.0f);
  map.Attribute(kTileRampFillLow, kMapAttributeFloorSlope, -1, 2, 0.0f);
  map.Attribute(kTileRampFillHigh, kMapAttributeFloorSlope, -1, 2, -8.0f);
  map.Attribute(kTileFlatFloor, kMapAttributeFloorSlope, 0, 1, 0.0f);
  return map.Bytes();
}

// Clouds in the top three rows of 32-pixel tiles, repeating every 40 columns
// so that the drifting layer can wrap round; 72 columns cover the widest
// scroll.
constexpr int32_t kCloudPeriod = 40;
std::vector<uint8_t> CloudMap() {
  MapFileWriter map(72, 8);
  map.tileSize = kCloudTileSize;
  map.tileImage = kImageGlow;
  map.tilesPerRow = kCloudTilesPerRow;
  static constexpr int32_t kClouds[][2] = {{2, 0}, {11, 1}, {19, 0}, {27, 1}, {34, 0}};
  for (int32_t col = 0; col < map.width; ++col)
    for (const auto& c : kClouds) {
      const int32_t dx = col % kCloudPeriod - c[0];
      if (dx < 0 || dx > 2) continue;
      const auto tile = static_cast<uint8_t>(kCloudFirstTile + dx);
      map.Cell(col, c[1], tile).Cell(col, c[1] + 1, static_cast<uint8_t>(tile + kCloudTilesPerRow));
    }
  return map.Bytes();
}

// A sprite showing `cel` of `image` at (x, y), in screen space (dLayer -1)
// unless placed on a layer.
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

// A sprite of the world layer, with a hit box and hit circle of `inset`
// pixels inside its cel.
EventRecord WorldSprite(SampleCel cel, int32_t x, int32_t y, int32_t inset, int32_t state = kStateRunning) {
  EventRecord r = Sprite(kDrawKeyed, kImageSprites, cel, x, y, kMoveScripted, state);
  r.dLayer = kLayerWorld;
  r.cHitX1 = r.cHitY1 = inset;
  r.cHitX2 = r.celWidth - 1 - inset;
  r.cHitY2 = r.celHeight - 1 - inset;
  r.cCentX = r.celWidth / 2;
  r.cCentY = r.celHeight / 2;
  r.cHitRan = r.celWidth / 2 - inset;
  return r;
}

// An event that draws nothing and runs `script`.
EventRecord Controller() { return Sprite(kDrawNothing, 0, {0, 0, 0, 0}, 0, 0, kMoveScriptOnly); }

// A sprite layer (kind 11) drawing the running sprites of the layer range
// that carry `id`, scrolled by its position.
EventRecord SpriteLayer(int32_t id) {
  EventRecord r = NewEvent(kKindLayer);
  r.moveType = kMoveScriptOnly;
  r.dLayer = id;
  r.dZoom = 100.0f;
  return r;
}

void SetText(EventRecord& r, const char* text) {
  std::snprintf(r.drawText, sizeof r.drawText, "%s", text);
}

// b0 += 1; g0 := b0
ScriptWriter CounterScript() {
  return ScriptWriter().Line(kOpAddVariable, kVarB0, 0, 100).Line(kOpSetVariable, kVarG0, kVarB0);
}

// b0 is 1 while the MIDI tune plays in place of the Ogg tune, which needs
// its play line run every frame to keep streaming. M switches between them
// (b1 remembers that M was down, so a held key switches once). The Ogg tune
// is set to full volume at the start, which brings it under the sound master
// like the effects (a loaded stream plays without the master). V plays the
// movie from its start (b2 remembers that V was down).
ScriptWriter MusicScript() {
  constexpr int32_t kKeyM = 0x4D;
  constexpr int32_t kKeyV = 0x56;
  constexpr int32_t kVarB1 = kVarB0 + 1;
  constexpr int32_t kVarB2 = kVarB0 + 2;
  return ScriptWriter()
      .At(0, kOpBranchOnFirstRun, 16, 0)
      .At(1, kOpIfKeyDown, kKeyM, 3, 20)
      .At(3, kOpIfTrue, kVarB1, 22, 0)
      .At(4, kOpSetVariable, kVarB1, 0, 100)
      .At(5, kOpIfTrue, kVarB0, 11, 0)
      .At(6, kOpStopAudioItem, kAudioMusic)
      .At(7, kOpPlayMidiFile, kMidiTune, 0, 1)
      .At(8, kOpSetVariable, kVarB0, 0, 100)
      .At(9, kOpEndScript)
      .At(11, kOpStopMidi)
      .At(12, kOpSetVariable, kVarB0, 0, 0)
      .At(13, kOpGoto, 22)
      .At(16, kOpSetAudioItemVolume, kAudioMusic, 0, 10000, 0)
      .At(17, kOpGoto, 1)
      .At(20, kOpSetVariable, kVarB1, 0, 0)
      .At(22, kOpIfTrue, kVarB0, 24, 0)
      .At(23, kOpPlayAudioItem, kAudioMusic, 0, 1)
      .At(24, kOpIfKeyDown, kKeyV, 25, 30)
      .At(25, kOpIfTrue, kVarB2, 32, 0)
      .At(26, kOpSetVariable, kVarB2, 0, 100)
      .At(27, kOpStopAudioItem, kAudioClip)
      .At(28, kOpPlayAudioItem, kAudioClip, 0, 0)
      .At(29, kOpEndScript)
      .At(30, kOpSetVariable, kVarB2, 0, 0)
      .At(32, kOpEndScript);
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
      // Restart the ship, the crates and the enemy from their start positions
      // (a script count of 0 resets an event at its next run, which comes
      // later in this frame), clear the bullets, show the mode.
      .At(30, kOpSetVariable, kVarScrCnt, 0, 0, kShip)
      .At(31, kOpSetVariable, kVarScrCnt, 0, 0, kFirstCrate)
      .At(32, kOpSetVariable, kVarScrCnt, 0, 0, kLastCrate)
      .At(33, kOpSetVariable, kVarScrCnt, 0, 0, kEnemy)
      .At(34, kOpStopEvents, kFirstBullet, kLastBullet, 0, 1)
      .At(35, kOpIfTrue, kVarReplaying, 39, 0)
      .At(36, kOpStartEvent, kRecordingText)
      .At(37, kOpStopEvent, kReplayingText)
      .At(38, kOpEndScript)
      .At(39, kOpStartEvent, kReplayingText)
      .At(40, kOpStopEvent, kRecordingText);
  return s;
}

// The camera, run by the map layer before it draws: scroll := ship x - 144
// (the ship in the middle of the view), kept within 0 .. world width - view
// width, for the map layer and the world layer alike.
ScriptWriter CameraScript() {
  const int32_t maxScroll = (kWorldWidth - kWidth) * 100;
  return ScriptWriter()
      .At(0, kOpGetOtherEventVariable, kVarF0, kShip, kVarX)
      .At(1, kOpAddVariable, kVarF0, 0, -(kWidth / 2 - 16) * 100)
      .At(2, kOpIfLess, kVarF0, 0, 0, 10)
      .At(3, kOpIfGreater, kVarF0, 0, maxScroll, 12)
      .At(4, kOpSetVariable, kVarX, kVarF0)
      .At(5, kOpSetVariable, kVarX, kVarF0, 0, kWorldLayer)
      .At(6, kOpEndScript)
      .At(10, kOpSetVariable, kVarF0, 0, 0)
      .At(11, kOpGoto, 4)
      .At(12, kOpSetVariable, kVarF0, 0, maxScroll)
      .At(13, kOpGoto, 4);
}

// Flies by the arrow keys or joystick 1 inside the world. The enemy shoves
// it away, it pushes the crates sideways and rests on them, and the map
// keeps it out of the ground, the walls and the ramp. Z spawns a bullet at
// the ship's nose with a laser blip, X erases the orb or brings it back.
ScriptWriter ShipScript() {
  const int32_t maxX = (kWorldWidth - 32) * 100;
  ScriptWriter s;
  s.At(0, kOpSetVelocityFromInput8, 250)
      .At(1, kOpBounceCircles, kEnemy, kEnemy, 100, 0)
      .At(2, kOpPushEvents, kFirstCrate, kLastCrate, kVarF0, 2 | 8)
      .At(3, kOpCollideWithBlocks, kFirstCrate, kLastCrate, kVarF0, 1 | 4)
      .At(4, kOpCollideWithMap, kMapLayer, kVarF1, 0, 0)
      .At(5, kOpIfLess, kVarX, 0, 0, 20)
      .At(6, kOpIfGreater, kVarX, 0, maxX, 22)
      .At(7, kOpIfLess, kVarY, 0, 0, 24)
      .At(8, kOpIfTrue, kVarZTrigger, 11, 0)
      .At(9, kOpIfTrue, kVarXTrigger, 14, 0)
      .At(10, kOpEndScript)
      .At(11, kOpSpawnEvents, kFirstBullet, kLastBullet, 1, 3)
      .At(12, kOpPlaySound, kSoundLaser, 0, 0)
      .At(13, kOpGoto, 9)
      .At(14, kOpIfEventErased, 17, 0, kOrb, 0)
      .At(15, kOpEraseEvent, kOrb)
      .At(16, kOpEndScript)
      .At(17, kOpStartEvent, kOrb)
      .At(18, kOpEndScript)
      .At(20, kOpSetVariable, kVarX, 0, 0)
      .At(21, kOpGoto, 6)
      .At(22, kOpSetVariable, kVarX, 0, maxX)
      .At(23, kOpGoto, 7)
      .At(24, kOpSetVariable, kVarY, 0, 0)
      .At(25, kOpGoto, 8);
  return s;
}

// A crate falls (speed up to 6 pixels a frame) until the map holds it, and
// pushes the ship back when the ship has pushed it into a wall.
ScriptWriter CrateScript() {
  return ScriptWriter()
      .Line(kOpAddVariable, kVarYAdd, 0, 25)
      .Line(kOpLimitVariable, kVarYAdd, 0, 600)
      .Line(kOpCollideWithMap, kMapLayer, kVarF0, 0, 0)
      .Line(kOpPushEvents, kShip, kShip, kVarF1, 2 | 8);
}

// The enemy follows its path; b1 counts down the frames of its blinking
// after a bullet hit (set by the bullet).
ScriptWriter EnemyScript() {
  return ScriptWriter()
      .At(0, kOpIfGreater, kVarB1, 0, 0, 3)
      .At(1, kOpSetVariable, kVarDrawFn, 0, kDrawKeyed * 100)
      .At(2, kOpEndScript)
      .At(3, kOpAddVariable, kVarB1, 0, -100)
      .At(4, kOpAndVariable, kVarF0, kVarB1, 4)
      .At(5, kOpSetVariable, kVarDrawFn, 0, kDrawKeyed * 100)
      .At(6, kOpIfTrue, kVarF0, 8, 0)
      .At(7, kOpEndScript)
      .At(8, kOpSetVariable, kVarDrawFn, 0, kDrawNothing * 100);
}

// The enemy's closed figure-eight through eight curve points (relative to
// its start), 30 steps per segment; the end point closes the run.
EventRecord EnemyPath() {
  static constexpr int16_t kPoints[][2] = {{0, 0},   {40, 30}, {80, 0}, {120, -30},
                                           {160, 0}, {120, 30}, {80, 0}, {40, -30}};
  PathWriter path;
  path.curveEndMode = 1;
  for (const auto& p : kPoints) path.Point(kPointCurve, p[0], p[1], 29);
  path.Point(kPointEnd, 0, 0);
  return path.Record();
}

// A spawned bullet flies up; it goes back to the pool when it hits the enemy
// (which then blinks for 24 frames, with a thud) or leaves the scrolled view.
ScriptWriter BulletScript() {
  return ScriptWriter()
      .At(0, kOpBranchOnFirstRun, 5, 0)
      .At(1, kOpHitTestBoxes, kEnemy, kEnemy, 0, 0)
      .At(2, kOpIfTrue, kVarRetVal, 7, 0)
      .At(3, kOpStopOutOfView, kMapLayer, 0, 0, 0)
      .At(4, kOpEndScript)
      .At(5, kOpSetVariable, kVarYAdd, 0, -500)
      .At(6, kOpEndScript)
      .At(7, kOpSetVariable, kVarB1, 0, 2400, kEnemy)
      .At(8, kOpPlaySound, kSoundThud, 0, 0)
      .At(9, kOpStopEvent, 0);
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

// --- Particles, the save keys and the scene change ---

// Particle motions and styles used here.
constexpr int32_t kMotionAccel = 2;         // gravity
constexpr int32_t kMotionAccelMap = 3;      // gravity, bouncing off the tile map
constexpr int32_t kStyleTrailLines = 3;     // head and trail as lines fading to the end colour
constexpr int32_t kStyleAgeLines = 14;      // head and trail in the colour of the particle's age
constexpr int32_t kStyleAddCross = 24;      // five additive pixels in the colour of the age
constexpr int32_t kStyleAddAgeLines = 29;   // as 14, added onto the screen
constexpr int32_t kAngleCircle = 256;

// Virtual-key codes.
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyF5 = 116;
constexpr int32_t kKeyF9 = 120;

constexpr int32_t kSaveSlot = 1;
constexpr int32_t kNoteFrames = 120;

struct Colour {
  int32_t red, green, blue;
};

void SetColours(EmitterRecord& em, Colour start, Colour end) {
  em.startRed = start.red;
  em.startGreen = start.green;
  em.startBlue = start.blue;
  em.endRed = end.red;
  em.endGreen = end.green;
  em.endBlue = end.blue;
}

// Particles start heading `angle` give or take half of `spread`, at `speed`
// (hundredths of a pixel a frame) give or take half of `speedSpread`.
void Spray(EmitterRecord& em, int32_t angle, int32_t spread, int32_t speed, int32_t speedSpread) {
  em.emitAngle = angle;
  em.angleRange = spread;
  em.angleOffset = spread / 2;
  em.emitSpeed = speed;
  em.speedRange = speedSpread;
  em.speedOffset = speedSpread / 2;
}

// An emitter whose particles live in world coordinates: the map layer is its
// parent, so they are drawn shifted by the map's scroll, and its map.
EventRecord WorldEmitter(int32_t slots, int32_t trailLength, int32_t life, int32_t state) {
  EventRecord r = EmitterEvent(slots, trailLength, life, state);
  EmitterRecord& em = AsEmitter(r);
  em.parentEvent = kMapLayer;
  em.mapEvent = kMapLayer;
  return r;
}

// A rocket rises from somewhere on the ledge every interval + 1 frames and,
// where it dies, fires `burst`.
EventRecord Rocket(int32_t burst, int32_t interval, int32_t firstTimer) {
  EventRecord r = WorldEmitter(4, 10, 45, kStateRunning);
  EmitterRecord& em = AsEmitter(r);
  em.burstCount = 1;
  em.burstInterval = interval;
  em.burstTimer = firstTimer;
  em.emitX = 490;
  em.emitY = 172;
  em.spreadXRange = 120;
  Spray(em, 0, 16, 400, 60);
  em.accelY = 5;
  em.particleMotion = kMotionAccel;
  em.particleRenderer = kStyleTrailLines;
  SetColours(em, {255, 255, 220}, {255, 110, 0});
  em.deathEmitter = burst;
  em.deathCount = 48;
  return r;
}

// A firework: fired by its rocket, a ring of particles falling slowly and
// fading out with their trails.
EventRecord Burst(Colour colour) {
  EventRecord r = WorldEmitter(96, 6, 50, kStateStopped);
  EmitterRecord& em = AsEmitter(r);
  Spray(em, 0, kAngleCircle, 150, 100);
  em.accelY = 4;
  em.particleMotion = kMotionAccel;
  em.particleRenderer = kStyleAddAgeLines;
  SetColours(em, colour, {0, 0, 0});
  return r;
}

// The ship's exhaust, fired under the ship every frame by TrailScript.
EventRecord Trail() {
  EventRecord r = WorldEmitter(64, 0, 24, kStateStopped);
  EmitterRecord& em = AsEmitter(r);
  Spray(em, kAngleCircle / 2, 48, 130, 60);
  em.accelY = -3;
  em.particleMotion = kMotionAccel;
  em.particleRenderer = kStyleAddCross;
  SetColours(em, {255, 130, 20}, {0, 0, 0});
  return r;
}

// Sparks fanning out around the direction they are fired in; they fall and
// bounce off the map's cells and slopes until they die.
EventRecord Sparks() {
  EventRecord r = WorldEmitter(256, 3, 100, kStateStopped);
  EmitterRecord& em = AsEmitter(r);
  Spray(em, 0, 96, 250, 200);  // the direction comes with every firing
  em.accelY = 12;
  em.particleMotion = kMotionAccelMap;
  em.particleRenderer = kStyleAgeLines;
  em.restitution = 55;
  em.friction = 15;
  em.mapReaction = 0;  // bounce on
  SetColours(em, {255, 240, 140}, {170, 40, 0});
  return r;
}

// Fires two exhaust particles at the ship's flame: f2, f3 := ship + (16, 30).
ScriptWriter TrailScript() {
  return ScriptWriter()
      .Line(kOpGetOtherEventVariable, kVarF2, kShip, kVarX)
      .Line(kOpGetOtherEventVariable, kVarF3, kShip, kVarY)
      .Line(kOpAddVariable, kVarF2, 0, 1600)
      .Line(kOpAddVariable, kVarF3, 0, 3000)
      .Line(kOpTriggerEmitter, kTrail, 2, kVarF2, kVarF3);
}

// Sparks fly up from the enemy in the frame a bullet hits it (the bullet sets
// its b1 to 24), and away from the wall the ship scrapes (the ship's f1 holds
// its map contact bits: 2 wall on the right, 8 wall on the left). The spark
// position is f2, f3 and its direction f4.
ScriptWriter SparkScript() {
  return ScriptWriter()
      .At(0, kOpGetOtherEventVariable, kVarF0, kEnemy, kVarB1)
      .At(1, kOpIfEqual, kVarF0, 0, 2400, 30)
      .At(2, kOpGetOtherEventVariable, kVarF1, kShip, kVarF1)
      .At(3, kOpGetOtherEventVariable, kVarF2, kShip, kVarX)
      .At(4, kOpGetOtherEventVariable, kVarF3, kShip, kVarY)
      .At(5, kOpAddVariable, kVarF3, 0, 1600)
      .At(6, kOpAndVariable, kVarF0, kVarF1, 2)
      .At(7, kOpIfTrue, kVarF0, 20, 0)
      .At(8, kOpAndVariable, kVarF0, kVarF1, 8)
      .At(9, kOpIfTrue, kVarF0, 24, 0)
      .At(10, kOpEndScript)
      // Scraping: two sparks a frame from the ship's right or left edge.
      .At(20, kOpAddVariable, kVarF2, 0, 2700)
      .At(21, kOpSetVariable, kVarF4, 0, 21600)
      .At(22, kOpTriggerEmitterAtAngle, kSparks, 2, kVarF2, kVarF4)
      .At(23, kOpEndScript)
      .At(24, kOpAddVariable, kVarF2, 0, 400)
      .At(25, kOpSetVariable, kVarF4, 0, 4000)
      .At(26, kOpTriggerEmitterAtAngle, kSparks, 2, kVarF2, kVarF4)
      .At(27, kOpEndScript)
      // Hit: 24 sparks upward from the enemy's centre.
      .At(30, kOpGetOtherEventVariable, kVarF2, kEnemy, kVarX)
      .At(31, kOpGetOtherEventVariable, kVarF3, kEnemy, kVarY)
      .At(32, kOpAddVariable, kVarF2, 0, 1600)
      .At(33, kOpAddVariable, kVarF3, 0, 1600)
      .At(34, kOpSetVariable, kVarF4, 0, 0)
      .At(35, kOpTriggerEmitterAtAngle, kSparks, 24, kVarF2, kVarF4)
      .At(36, kOpGoto, 2);
}

// F5 requests a save to slot 1 and F9 a load of it; a note shows for two
// seconds. The save is written after the frame's event pass, with this
// event's b0 (a save is pending) set; in the next frame g20 := 1 is written
// into the file alone, so that the first frame of a loaded game finds g20 set
// and shows "LOADED" where the frame after a save shows "SAVED". b1 counts
// the note's frames, f1 and f2 keep F5 and F9 held.
ScriptWriter SaveKeysScript() {
  return ScriptWriter()
      .At(0, kOpIfTrue, kVarLoadedMark, 30, 0)
      .At(1, kOpIfTrue, kVarB0, 25, 0)
      .At(2, kOpIfGreater, kVarB1, 0, 0, 20)
      .At(3, kOpGetPressedKey, kVarF0, kKeyF5, kKeyF5, kVarF1)
      .At(4, kOpIfTrue, kVarRetVal, 10, 0)
      .At(5, kOpGetPressedKey, kVarF0, kKeyF9, kKeyF9, kVarF2)
      .At(6, kOpIfTrue, kVarRetVal, 13, 0)
      .At(7, kOpEndScript)
      .At(10, kOpSetVariable, kVarB0, 0, 100)
      .At(11, kOpRequestSave, kSaveSlot)
      .At(12, kOpEndScript)
      // A slot without a scene save loads nothing.
      .At(13, kOpRequestLoad, kSaveSlot)
      .At(14, kOpEndScript)
      // The note's countdown.
      .At(20, kOpAddVariable, kVarB1, 0, -100)
      .At(21, kOpIfGreater, kVarB1, 0, 0, 3)
      .At(22, kOpStopEvent, kSavedText)
      .At(23, kOpStopEvent, kLoadedText)
      .At(24, kOpGoto, 3)
      // The frame after the save: mark the file.
      .At(25, kOpWriteGlobalToSave, kSaveSlot, 0, kVarLoadedMark, kVarB0)
      .At(26, kOpSetVariable, kVarB0, 0, 0)
      .At(27, kOpStartEvent, kSavedText)
      .At(28, kOpStopEvent, kLoadedText)
      .At(29, kOpGoto, 35)
      // The first frame of a loaded game; F9 still held is no new press.
      .At(30, kOpSetVariable, kVarLoadedMark, 0, 0)
      .At(31, kOpSetVariable, kVarB0, 0, 0)
      .At(32, kOpSetVariable, kVarF2, 0, kKeyF9 * 100)
      .At(33, kOpStartEvent, kLoadedText)
      .At(34, kOpStopEvent, kSavedText)
      .At(35, kOpSetVariable, kVarB1, 0, kNoteFrames * 100)
      .At(36, kOpEndScript);
}

// Enter requests `scene`. An Enter still held when the scene starts (the
// press that brought the game here) is no new press: f1 keeps the key held.
ScriptWriter SceneKeyScript(int32_t scene) {
  return ScriptWriter()
      .At(0, kOpBranchOnFirstRun, 6, 0)
      .At(1, kOpGetPressedKey, kVarF0, kKeyEnter, kKeyEnter, kVarF1)
      .At(2, kOpIfTrue, kVarRetVal, 4, 0)
      .At(3, kOpEndScript)
      .At(4, kOpRequestScene, scene)
      .At(5, kOpEndScript)
      .At(6, kOpSetVariable, kVarF1, 0, kKeyEnter * 100)
      .At(7, kOpGoto, 1);
}

// Scene 2's F9: loads slot 1 like scene 1's SaveKeysScript. f1 keeps F9 held.
ScriptWriter LoadKeyScript() {
  return ScriptWriter()
      .At(0, kOpGetPressedKey, kVarF0, kKeyF9, kKeyF9, kVarF1)
      .At(1, kOpIfTrue, kVarRetVal, 3, 0)
      .At(2, kOpEndScript)
      .At(3, kOpRequestLoad, kSaveSlot);
}

// A text in the image font `image` at (x, y), in screen space.
EventRecord FontText(int32_t image, int32_t x, int32_t y, const char* text, int32_t state = kStateRunning) {
  const SampleCel fontCel = {0, 0, kFontCelSize, kFontCelSize};
  EventRecord r = Sprite(kDrawText, image, fontCel, x, y, kMoveScriptOnly, state);
  r.celsPerRow = kFontColumns;
  SetText(r, text);
  return r;
}

// Scene 1's events behind the world layer.
template <typename Put>
void PutEffectsAndKeys(Put& put) {
  const ScriptWriter trail = TrailScript(), sparks = SparkScript(), saveKeys = SaveKeysScript(),
                     sceneKey = SceneKeyScript(2);
  put(kTrailControl, Controller(), &trail);
  put(kSparkControl, Controller(), &sparks);
  put(kSaveKeys, Controller(), &saveKeys);
  put(kSceneKey, Controller(), &sceneKey);

  static constexpr Colour kBurstColours[kRocketCount] = {{255, 220, 60}, {80, 255, 200}, {255, 90, 230}};
  static constexpr int32_t kIntervals[kRocketCount] = {79, 97, 113};
  static constexpr int32_t kFirstTimers[kRocketCount] = {40, 0, 70};
  for (int32_t k = 0; k < kRocketCount; ++k) {
    put(kFirstRocket + k, Rocket(kFirstBurst + k, kIntervals[k], kFirstTimers[k]), nullptr);
    put(kFirstBurst + k, Burst(kBurstColours[k]), nullptr);
  }
  put(kTrail, Trail(), nullptr);
  put(kSparks, Sparks(), nullptr);

  for (int32_t e : {kSavedText, kLoadedText}) {
    EventRecord note = FontText(kImageFont, 4, 24, e == kSavedText ? "SAVED" : "LOADED", kStateStopped);
    note.dLayer = kLayerNotes;
    put(e, note, nullptr);
  }
  put(kNoteLayer, SpriteLayer(kLayerNotes), nullptr);
}

// Scene 2: the background, a fountain of particles and two lines of text;
// Enter goes back to scene 1, F9 loads the save. Its images: the background,
// the font.
std::vector<uint8_t> Stage2() {
  constexpr int32_t kImage2Background = 0;
  constexpr int32_t kImage2Font = 1;
  EventFileWriter events;
  events.Add(Sprite(kDrawOpaque, kImage2Background, {0, 0, kWidth, kHeight}, 0, 0, kMoveScriptOnly));

  EventRecord fountain = EmitterEvent(256, 4, 70);
  EmitterRecord& em = AsEmitter(fountain);
  em.burstCount = 3;
  em.emitX = kWidth / 2;
  em.emitY = 184;
  Spray(em, 0, 48, 350, 100);
  em.accelY = 10;
  em.particleMotion = kMotionAccel;
  em.particleRenderer = kStyleAddAgeLines;
  SetColours(em, {80, 160, 255}, {0, 0, 0});
  events.Add(fountain);

  events.Add(FontText(kImage2Font, (kWidth - 7 * kFontCelSize) / 2, 40, "SCENE 2"));
  events.Add(FontText(kImage2Font, (kWidth - 11 * kFontCelSize) / 2, 200, "ENTER: BACK"));
  const int32_t sceneKey = events.Add(Controller());
  const int32_t loadKey = events.Add(Controller());
  events.passCount = events.Count();
  events[sceneKey].scriptEvent = events.Add(SceneKeyScript(1).Record());
  events[loadKey].scriptEvent = events.Add(LoadKeyScript().Record());
  events.viewClip[2] = kWidth;
  events.viewClip[3] = kHeight;
  return events.Bytes();
}

// The cloud layer scrolls half as fast again as the camera (it is nearer)
// and drifts half a pixel a frame, wrapping after one period of the map:
// x := 1.5 camera + b1 / 2, b1 := (b1 + 1) mod two periods (b0 is the map).
ScriptWriter CloudScript() {
  const int32_t wrap = 2 * kCloudPeriod * kCloudTileSize * 100;
  return ScriptWriter()
      .Line(kOpGetOtherEventVariable, kVarF0, kMapLayer, kVarX)
      .Line(kOpSetVariable, kVarF1, 0, 150)
      .Line(kOpMultiplyAddVariable, kVarF0, 0, 0, kVarF1)
      .Line(kOpAddVariable, kVarB1, 0, 100)
      .Line(kOpModVariable, kVarB1, kVarB1, 0, wrap)
      .Line(kOpSetVariable, kVarX, kVarB1)
      .Line(kOpMultiplyVariable, kVarX, 0, 50)
      .Line(kOpAddVariable, kVarX, kVarF0);
}

// The star circles the ship 40 pixels out, b0 steps of 256 a turn, 5 a
// frame, and spins 16 steps a frame: fast enough for its trail to show.
ScriptWriter StarScript() {
  return ScriptWriter()
      .Line(kOpGetOtherEventVariable, kVarB2, kShip, kVarX)
      .Line(kOpGetOtherEventVariable, kVarB3, kShip, kVarY)
      .Line(kOpAddVariable, kVarB0, 0, 500)
      .Line(kOpAddVariable, kVarAngle, 0, 1600)
      .Line(kOpSetVariable, kVarF2, 0, 4000)
      .Line(kOpCosVariable256, kVarF0, kVarB0)
      .Line(kOpMultiplyAddVariable, kVarF0, kVarB2, 0, kVarF2)
      .Line(kOpSinVariable256, kVarF1, kVarB0)
      .Line(kOpMultiplyAddVariable, kVarF1, kVarB3, 0, kVarF2)
      .Line(kOpSetVariable, kVarX, kVarF0)
      .Line(kOpSetVariable, kVarY, kVarF1);
}

// The halo rides on the enemy, its tint cycling from pink to violet
// (red 100, green 40 + 30 sin b0, blue 70 + 30 cos b0 percent) and its zoom
// pulsing 150 +- 30.
ScriptWriter HaloScript() {
  return ScriptWriter()
      .Line(kOpGetOtherEventVariable, kVarX, kEnemy, kVarX)
      .Line(kOpGetOtherEventVariable, kVarY, kEnemy, kVarY)
      .Line(kOpAddVariable, kVarB0, 0, 200)
      .Line(kOpSetVariable, kVarF2, 0, 3000)
      .Line(kOpSetVariable, kVarF0, 0, 10000)
      .Line(kOpSinVariable256, kVarF1, kVarB0)
      .Line(kOpMultiplyAddVariable, kVarF1, 0, 4000, kVarF2)
      .Line(kOpCosVariable256, kVarF3, kVarB0)
      .Line(kOpMultiplyAddVariable, kVarF3, 0, 7000, kVarF2)
      .Line(kOpSetEventQuadColorVar, kVarF0, kVarF1, kVarF3, 0)
      .Line(kOpSinVariable256, kVarF4, kVarB0)
      .Line(kOpMultiplyAddVariable, kVarF4, 0, 15000, kVarF2)
      .Line(kOpSetVariable, kVarZoom, kVarF4);
}

// The glow layer scrolls with the camera.
ScriptWriter GlowLayerScript() { return ScriptWriter().Line(kOpGetOtherEventVariable, kVarX, kMapLayer, kVarX); }

// The screen flashes bright while the enemy blinks after a hit: sScrOut :=
// 2 x the enemy's b1 (48 at the hit, down to 0). D switches the debug
// overlay (b2) on and off: the ship's cXnpos and cYnpos and the bits of the
// frame counter g0, at the foot of the screen.
ScriptWriter EffectsScript() {
  return ScriptWriter()
      .At(0, kOpGetOtherEventVariable, kVarF0, kEnemy, kVarB1)
      .At(1, kOpMultiplyVariable, kVarF0, 0, 200)
      .At(2, kOpSetVariable, kVarScreenTint, kVarF0)
      .At(3, kOpGetPressedKey, kVarB0, kKeyD, kKeyD, kVarB1)
      .At(4, kOpIfTrue, kVarB0, 6, 0)
      .At(5, kOpGoto, 7)
      .At(6, kOpXorVariable, kVarB2, kVarB2, 1)
      .At(7, kOpIfTrue, kVarB2, 9, 0)
      .At(8, kOpEndScript)
      .At(9, kOpPrintEventVariable, kVarX, 4, kHeight - 34, kShip)
      .At(10, kOpPrintEventVariable, kVarY, 4, kHeight - 24, kShip)
      .At(11, kOpPrintVariableBits, kVarG0, 4, kHeight - 14, kCounter);
}

std::vector<uint8_t> Stage1() {
  // Fixed slots first, the path and the scripts appended behind them.
  std::vector<EventRecord> fixed(kLastFixed + 1, NewEvent(kKindSprite, kStateErased));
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

  const ScriptWriter counter = CounterScript(), recorder = RecorderScript(), camera = CameraScript(),
                     ship = ShipScript(), crate = CrateScript(), enemy = EnemyScript(), bullet = BulletScript(),
                     marker = MarkerScript(), orb = OrbScript(), seconds = SecondsScript(), music = MusicScript();
  const ScriptWriter clouds = CloudScript(), star = StarScript(), halo = HaloScript(), glow = GlowLayerScript(),
                     effects = EffectsScript();

  // --- Main pass: screen space ---
  put(kCounter, Controller(), &counter);
  const SampleCel fontCel = {0, 0, kFontCelSize, kFontCelSize};
  EventRecord recording = Sprite(kDrawText, kImageFont, fontCel, 4, 4, kMoveScriptOnly);
  recording.celsPerRow = kFontColumns;
  SetText(recording, "RECORDING");
  put(kRecordingText, recording, nullptr);
  EventRecord replaying = recording;
  replaying.cNowSt = kStateStopped;
  SetText(replaying, "REPLAYING");
  put(kReplayingText, replaying, nullptr);

  EventRecord digits = Sprite(kDrawNumber, kImageSprites, {0, kDigitRowY, kDigitCelSize, kDigitRowY + kDigitCelSize},
                              kWidth - 4 - kDigitCelSize, 4);
  digits.celsPerRow = 16;
  digits.dGapSz = 0;
  put(kDigits, digits, &seconds);
  put(kMusic, Controller(), &music);

  constexpr int32_t kWindowX = (kWidth - kMessageWidth) / 2, kWindowY = kHeight - kMessageHeight - 4;
  const ScriptWriter message = MessageWindowScript(kMessageWindow, kChoiceCursor, kWindowX, kWindowY);
  put(kMessageWindow, MessageWindowEvent(kImageWindow, kWindowX, kWindowY), &message);
  put(kChoiceCursor, ChoiceCursorEvent(kImageSprites, kBulletCel), nullptr);

  // --- Layer range: background, map and world ---
  EventRecord background = Sprite(kDrawOpaque, kImageBackground, {0, 0, kWidth, kHeight}, 0, 0, kMoveScriptOnly);
  background.dLayer = kLayerBackground;
  put(kBackground, background, nullptr);
  put(kBackgroundLayer, SpriteLayer(kLayerBackground), nullptr);
  put(kRecorder, Controller(), &recorder);

  EventRecord mapLayer = NewEvent(kKindMapLayer);
  mapLayer.moveType = kMoveScriptOnly;
  mapLayer.dDrawFn = kMapDrawKeyed;
  mapLayer.dZoom = 100.0f;
  mapLayer.b[0] = kMapStage;
  put(kMapLayer, mapLayer, &camera);

  // A banner over the tower, and the orbs in the sky over the ledge.
  auto inWorld = [](EventRecord r) {
    r.dLayer = kLayerWorld;
    return r;
  };
  EventRecord flag = inWorld(Sprite(kDrawWave, kImageSprites, kFlagCel, 280, 28));
  flag.dWaveWt = 8;    // amplitude in pixels
  flag.dWaveSz = 0;    // one degree of the wave per row
  flag.dWaveSp = 180;  // degrees per second
  put(kFlag, flag, nullptr);
  put(kOrb, inWorld(Sprite(kDrawRotoZoom, kImageSprites, kOrbCel, 590, 60)), &orb);
  put(kHalfOrb, inWorld(Sprite(kDrawHalf, kImageSprites, kOrbCel, 410, 60)), nullptr);
  put(kAddOrb, inWorld(Sprite(kDrawAdd, kImageSprites, kOrbCel, 470, 60)), nullptr);
  EventRecord alphaOrb = inWorld(Sprite(kDrawAlpha, kImageSprites, kOrbCel, 530, 60));
  alphaOrb.dBlend = 30;
  put(kAlphaOrb, alphaOrb, nullptr);

  EventRecord shipSprite = WorldSprite(kShipCel, kShipStartX, kShipStartY, 4);
  shipSprite.cHitY2 = 30;  // down to the flame
  put(kShip, shipSprite, &ship);

  EventRecord markerSprite = Sprite(kDrawMarker, kImageSprites, kShipCel, kShipStartX, kShipStartY, kMoveScriptOnly);
  markerSprite.dLayer = kLayerWorld;
  markerSprite.dSXsiz = markerSprite.dSYsiz = 32;
  markerSprite.cHitX1 = markerSprite.cHitY1 = 6;
  markerSprite.cHitX2 = markerSprite.cHitY2 = 26;
  markerSprite.cHitRan = 14;
  markerSprite.cCentX = markerSprite.cCentY = 16;
  SetText(markerSprite, "SHIP");
  put(kMarker, markerSprite, &marker);

  // The crates start on the ground (its top at y 208), one on each side of
  // the tower.
  const int32_t crateY = 13 * kTileSize - (kCrateCel.y2 - kCrateCel.y1);
  put(kFirstCrate, WorldSprite(kCrateCel, 150, crateY, 0), &crate);
  put(kLastCrate, WorldSprite(kCrateCel, 370, crateY, 0), &crate);

  EventRecord enemySprite = WorldSprite(kEnemyCel, 100, 50, 4);
  enemySprite.cPthEvt = kEnemyPath;
  put(kEnemy, enemySprite, &enemy);

  EventRecord bulletSprite = WorldSprite(kBulletCel, 0, 0, 0, kStateStopped);
  bulletSprite.cHitX1 = 2;
  bulletSprite.cHitX2 = 5;
  for (int32_t e = kFirstBullet; e <= kLastBullet; ++e) put(e, bulletSprite, &bullet);

  put(kWorldLayer, SpriteLayer(kLayerWorld), nullptr);
  PutEffectsAndKeys(put);

  // --- 3D effects over the world ---
  EventRecord cloudLayer = NewEvent(kKindMapLayer);
  cloudLayer.moveType = kMoveScriptOnly;
  cloudLayer.dDrawFn = kMapDraw3DAlpha;
  cloudLayer.dZoom = 100.0f;
  cloudLayer.dBlend = 55;
  cloudLayer.b[0] = kMapClouds;
  put(kCloudLayer, cloudLayer, &clouds);

  auto inGlow = [](EventRecord r) {
    r.dLayer = kLayerGlow;
    return r;
  };
  EventRecord starSprite = inGlow(Sprite(kDrawSprite3DAdd, kImageGlow, kStarCel, kShipStartX + 40, kShipStartY));
  starSprite.dBlend = 100;
  starSprite.dWaveMd = 6;  // afterimages
  put(kStar, starSprite, &star);
  EventRecord haloSprite = inGlow(Sprite(kDrawSprite3DAlpha, kImageGlow, kHaloCel, 100, 50));
  haloSprite.dBlend = 80;
  haloSprite.dWaveMd = 4;
  haloSprite.dZoom = 150.0f;
  put(kHalo, haloSprite, &halo);
  EventRecord glowLayer = SpriteLayer(kLayerGlow);
  glowLayer.dWaveWt = glowLayer.dWaveSz = 1;  // linear filters
  put(kGlowLayer, glowLayer, &glow);

  put(kEffects, Controller(), &effects);

  EventFileWriter events;
  for (const EventRecord& r : fixed) events.Add(r);
  static_assert(kEnemyPath == kLastFixed + 1, "the path is the first record behind the fixed slots");
  events.Add(EnemyPath());
  for (size_t e = 0; e < fixed.size(); ++e)
    if (hasScript[e]) events[static_cast<int32_t>(e)].scriptEvent = events.Add(scripts[e].Record());
  events.passCount = kPassCount;
  events.layerFirst = kBackground;
  events.layerCount = kLayerCount;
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
                       WriteFile(folder / "stage1.map", StageMap()) &&
                       WriteFile(folder / "stage2.evt", Stage2()) &&
                       WriteFile(folder / "back.bmp", BackgroundBmp(kWidth, kHeight)) &&
                       WriteFile(folder / "sprites.png", SpriteSheetPng()) &&
                       WriteFile(folder / "font.png", FontSheetPng()) &&
                       WriteFile(folder / "tiles.png", TileSheetPng()) &&
                       WriteFile(folder / "clouds.map", CloudMap()) && WriteFile(folder / "glow.png", GlowSheetPng()) &&
                       WriteFile(folder / "laser.wav", LaserWav()) && WriteFile(folder / "thud.wav", ThudWav()) &&
                       WriteFile(folder / "music.ogg", MusicOgg()) && WriteFile(folder / "music1.mid", TuneMidi()) &&
                       WriteFile(folder / "window.bmp", MessagePanelBmp()) &&
                       WriteFile(folder / "message.txt", MessageTextFile()) &&
                       WriteClipMpeg((folder / "clip.mpg").string());
  if (!written) {
    std::fprintf(stderr, "korvel_sample_writer: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
