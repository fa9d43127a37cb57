/*
 * Builds the game's data files as byte vectors in memory. Callers collect records through chained
 * calls, and a const method then lays them out, so a writer can be changed and written again. The
 * script and path writers and the free record functions produce single event records, which go
 * into an EventFileWriter. An event file is made in two steps, first the plain body, then its size
 * and the packed form of it.
 */
#include "support/game_data_writer.h"

#include <cstring>

#include "common/byte_io.h"

SceneFileWriter& SceneFileWriter::Add(int32_t scene, int32_t kind, std::string_view value) {
  // Zeroed first, so a short value is padded to the full field, which is written at its fixed
  // size.
  SceneRecord r{};
  r.scene = scene;
  r.kind = kind;
  std::memcpy(r.value, value.data(), value.size() < kSceneValueSize ? value.size() : kSceneValueSize);
  records.push_back(r);
  return *this;
}

std::vector<uint8_t> SceneFileWriter::Bytes(std::optional<int32_t> lastIndex) const {
  ByteWriter out;
  // The file starts with the last index, not the count: three records store 2, and an empty list
  // stores -1.
  out.WriteI32(lastIndex.value_or(static_cast<int32_t>(records.size()) - 1));
  for (const SceneRecord& r : records) {
    out.WriteI32(r.scene);
    out.WriteI32(r.kind);
    out.WriteBytes(r.value, kSceneValueSize);
  }
  return out.bytes();
}

std::vector<uint8_t> EncodeZeroRuns(const std::vector<uint8_t>& decoded) {
  std::vector<uint8_t> out;
  for (size_t k = 0; k < decoded.size();) {
    if (decoded[k] != 0) {
      out.push_back(decoded[k++]);
      continue;
    }
    size_t run = 0;
    // The length has to fit one byte, so a longer run is split: 300 zeros become 0, 255, 0, 45. A
    // single zero grows to the two bytes 0, 1.
    while (k < decoded.size() && decoded[k] == 0 && run < 255) {
      ++run;
      ++k;
    }
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(run));
  }
  return out;
}

EventRecord NewEvent(int32_t kind, int32_t state) {
  EventRecord r{};
  r.kind = kind;
  r.cNowSt = state;
  return r;
}

EventRecord SpriteRecord(int32_t drawType, int32_t image) {
  EventRecord r = NewEvent(kKindSprite);
  r.dDrawFn = drawType;
  r.dBMPID = image;
  return r;
}

EventRecord IncludeRecord(std::string_view file, int32_t first, int32_t count) {
  EventRecord r = NewEvent(kKindInclude, kStateStopped);
  IncludeEvent& inc = AsInclude(r);
  inc.includeFirst = first;
  inc.includeCount = count;
  // Unlike a scene value, the name is cut one byte short of its field, so the zeroed record always
  // leaves a terminator.
  std::memcpy(inc.includeFile, file.data(), file.size() < kIncludeFileSize ? file.size() : kIncludeFileSize - 1);
  return r;
}

EventRecord DataArrayRecord(const std::vector<float>& values, int32_t state) {
  EventRecord r = NewEvent(kKindDataArray, state);
  DataArrayEvent& a = AsDataArray(r);
  // Values beyond one record's capacity are dropped, and elements without a value stay 0.
  for (size_t k = 0; k < values.size() && k < kArrayElementsPerRecord; ++k) a.arrayElements[k] = values[k];
  return r;
}

EventRecord EmitterEvent(int32_t slots, int32_t trailLength, int32_t life, int32_t state) {
  EventRecord r = NewEvent(kKindEmitter, state);
  EmitterRecord& em = AsEmitter(r);
  em.ringSize = slots;
  em.trailLength = trailLength;
  em.particleLife = life;
  em.timeStepPercent = 100;
  return r;
}

ScriptWriter& ScriptWriter::Line(int32_t command, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  return At(next_, command, a1, a2, a3, a4);
}

ScriptWriter& ScriptWriter::At(int32_t line, int32_t command, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (line < 0 || line >= kScriptLineCount) return *this;
  lines_[line] = {command, a1, a2, a3, a4};
  next_ = line + 1;
  return *this;
}

EventRecord ScriptWriter::Record(int32_t state) const {
  EventRecord r = NewEvent(kKindScript, state);
  std::memcpy(AsScript(r).lines, lines_, sizeof lines_);
  return r;
}

PathWriter& PathWriter::Point(int16_t kind, int16_t x, int16_t y, int16_t param) {
  return At(next_, kind, x, y, param);
}

PathWriter& PathWriter::At(int32_t index, int16_t kind, int16_t x, int16_t y, int16_t param) {
  if (index < 0 || index >= kPathPointCount) return *this;
  // PathPoint holds param before the position, so the order here differs from the argument order.
  points_[index] = {kind, param, x, y};
  next_ = index + 1;
  return *this;
}

EventRecord PathWriter::Record(int32_t state) const {
  EventRecord r = NewEvent(kKindPath, state);
  PathEvent& path = AsPath(r);
  path.startSpeed = startSpeed;
  path.pathAccel = pathAccel;
  path.pathDecel = pathDecel;
  path.curveEndMode = curveEndMode;
  std::memcpy(path.pathPoints, points_, sizeof points_);
  return r;
}

// The index returned is how other records refer to this one, so a record must be added before its
// index can be stored elsewhere.
int32_t EventFileWriter::Add(const EventRecord& record) {
  events.push_back(record);
  return static_cast<int32_t>(events.size()) - 1;
}

std::vector<uint8_t> EventFileWriter::Body() const {
  ByteWriter out;
  // An override changes only the stored number; the loop below still writes every record held.
  out.WriteI32(eventCount.value_or(Count()));
  out.WriteI32(passCount.value_or(Count()));
  out.WriteI32(keptWord1);
  out.WriteI32(keptWord2);
  out.WriteI32(layerFirst);
  out.WriteI32(layerCount);
  for (const EventRecord& r : events) out.WriteBytes(RecordBytes(r), kEventRecordSize);
  for (int32_t v : viewClip) out.WriteI32(v);
  out.WriteI32(colorKeyWord);
  return out.bytes();
}

std::vector<uint8_t> EventFileWriter::Bytes() const {
  std::vector<uint8_t> body = Body();
  ByteWriter out;
  out.WriteI32(static_cast<int32_t>(body.size()));
  std::vector<uint8_t> encoded = EncodeZeroRuns(body);
  out.WriteBytes(encoded.data(), encoded.size());
  return out.bytes();
}

// A width or height of zero or less gives no cells, yet the header still stores the numbers as
// passed. The area starts out as the whole map.
MapFileWriter::MapFileWriter(int32_t w, int32_t h)
    : width(w), height(h), areaWidth(w), areaHeight(h), cells(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), 0) {}

MapFileWriter& MapFileWriter::Cell(int32_t x, int32_t y, uint8_t value) {
  // Cells lie row by row: in a map 10 wide, cell (3, 2) is number 23. Positions outside are
  // ignored, which also keeps x from running into the next row.
  if (x >= 0 && y >= 0 && x < width && y < height) cells[static_cast<size_t>(y * width + x)] = value;
  return *this;
}

MapFileWriter& MapFileWriter::Attribute(uint8_t value, int32_t kind, int32_t numerator, int32_t denominator,
                                        float offset) {
  attributes[value] = {kind, numerator, denominator, offset};
  flag = 1;
  return *this;
}

std::vector<uint8_t> MapFileWriter::Bytes() const {
  ByteWriter out;
  for (int32_t v : {width, height, tileSize, tileImage, tilesPerRow, borderCell, areaWidth, areaHeight}) out.WriteI32(v);
  out.WriteBytes(cells.data(), cells.size());
  if (flag) {
    out.WriteI32(*flag);
    if (*flag == 1) {
      for (const MapAttribute& a : attributes) {
        out.WriteI32(a.kind);
        out.WriteI32(a.numerator);
        out.WriteI32(a.denominator);
        out.WriteF32(a.offset);
      }
    }
  }
  return out.bytes();
}

std::vector<uint8_t> RawTextFileBytes(std::string_view text, bool inverted) {
  std::vector<uint8_t> out;
  // The marker itself is not inverted; of the bytes after it, 0x41 for example becomes 0xBE.
  if (inverted) out.push_back(0xFF);
  for (char c : text) {
    uint8_t b = static_cast<uint8_t>(c);
    out.push_back(inverted ? static_cast<uint8_t>(~b) : b);
  }
  return out;
}

std::vector<uint8_t> TextFileBytes(const std::vector<std::string>& texts, bool inverted) {
  std::string all;
  // The last text gets its mark too, and because the marks are joined on before the inversion they
  // are inverted with the text.
  for (const std::string& t : texts) all += t + "%%";
  return RawTextFileBytes(all, inverted);
}

std::string FirstLevelKanji(int32_t count) {
  std::string text;
  // Each lead byte gives 188 characters, so 200 are 188 from 0x89 and 12 from 0x8A, and the text
  // ends at 4324 whatever the count. Every byte is 0x40 or higher, so no "%" can appear and be
  // taken for an end mark.
  for (int32_t lead = 0x89; lead <= 0x9F && count > 0; ++lead)
    for (int32_t trail = 0x40; trail <= 0xFC && count > 0; ++trail) {
      // 0x7F is not a valid second byte in CP932.
      if (trail == 0x7F) continue;
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
      --count;
    }
  return text;
}
