// Writes the sample game into a folder: korvel_sample_writer <folder>.
//
// Scene 1 holds one scripted sprite whose script counts the frames in b0 and
// copies the count into g0.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_data_writer.h"

namespace {

constexpr int32_t kOpSetVariable = 6;
constexpr int32_t kOpAddVariable = 14;
constexpr int32_t kSlotB0 = 100;
constexpr int32_t kSlotG0 = 500;
constexpr int32_t kMoveScriptOnly = 3;
constexpr int32_t kDrawNothing = 37;

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<uint8_t> SceneFile() {
  SceneFileWriter scene;
  scene.Setting(kSettingWindowTitle, "Korvel sample")
      .Setting(kSettingGameWidth, 320)
      .Setting(kSettingGameHeight, 240)
      .Setting(kSettingStartMode, 2)
      .EventFile(1, "stage1.evt");
  return scene.Bytes();
}

std::vector<uint8_t> Stage1() {
  EventFileWriter events;
  EventRecord counter = NewEvent(kKindSprite);
  counter.moveType = kMoveScriptOnly;
  counter.dDrawFn = kDrawNothing;
  counter.dLayer = -1;
  int32_t self = events.Add(counter);
  // b0 += 1; g0 := b0
  EventRecord script = ScriptWriter()
                           .Line(kOpAddVariable, kSlotB0, 0, 100, 0)
                           .Line(kOpSetVariable, kSlotG0, kSlotB0, 0, 0)
                           .Record();
  events[self].scriptEvent = events.Add(script);
  events.viewClip[2] = 320;
  events.viewClip[3] = 240;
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
  if (!WriteFile(folder / "scene.scn", SceneFile()) || !WriteFile(folder / "stage1.evt", Stage1())) {
    std::fprintf(stderr, "korvel_sample_writer: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
