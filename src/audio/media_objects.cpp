/*
 * Plays media files through a fixed table of objects, each opening its file once per instance so
 * that one file can sound several times at once. A call turns its id into a table entry, then
 * makes a player call for the instance or instances named. The flags `playing`, `looping` and
 * `paused` are this code's own record; PumpMediaEvents updates them when a player reports its end,
 * so it has to be called regularly for loops to rewind. Load and Release keep `count`, the open
 * players and the memory reservation in step.
 */
#include "audio/media_objects.h"

#include <string>

#include "platform/files.h"
#include "platform/media_player.h"
#include "system/memory_account.h"
#include "system/system_functions.h"
#include "system/system_state.h"
#include "system/trace.h"


namespace {

// Keeps the low 16 bits of the id, so -1 becomes 65535 and yields null, as does 128, the id a
// failed CreateMediaObject returns. 65536 would wrap to object 0.
MediaObject* ObjectOf(int32_t id) {
  uint16_t index = static_cast<uint16_t>(id);
  return index < kMediaObjectCount ? &MediaObjectTable[index] : nullptr;
}

// Calls `op` for each instance the argument names.
template <typename Op>
void ForInstances(MediaObject& m, int32_t instance, Op op) {
  if (instance >= m.count) return;
  if (instance >= 0) {
    op(instance);
    return;
  }
  for (int32_t i = 0; i < m.count; ++i) op(i);
}

// The players of instances 0..count - 1 are open; the others are not used.
void Release(MediaObject& m) {
  // Closing goes by `count`, so it has to come before the reset below. A free object has a count
  // of 0, which makes a second release harmless.
  for (int32_t i = 0; i < m.count && i < kMediaInstanceMax; ++i) MediaPlayerClose(m.player[i]);
  ReleaseMemory(MemoryKind::Streams, m.memoryBytes);
  m.memoryBytes = 0;
  m.loaded = 0;
  m.count = 0;
  for (int32_t i = 0; i < kMediaInstanceMax; ++i) {
    m.playing[i] = m.looping[i] = m.paused[i] = 0;
    m.player[i] = -1;
  }
}

void Rewind(MediaObject& m, int32_t i) { MediaPlayerSetPosition(m.player[i], m.earliest); }

void Stop(MediaObject& m, int32_t i) {
  // A paused instance still has `playing` set, so it is stopped and rewound too.
  if (!m.playing[i]) return;
  MediaPlayerStop(m.player[i]);
  Rewind(m, i);
  m.playing[i] = m.looping[i] = m.paused[i] = 0;
}

void Play(int32_t id, int32_t instance, uint8_t loop) {
  MediaObject* m = ObjectOf(id);
  if (!m || !m->loaded) return;
  ForInstances(*m, instance, [m, loop](int32_t i) {
    // Covers paused instances as well: Play leaves them paused, and PauseMediaObject is the call
    // that runs them again.
    if (m->playing[i]) return;
    MediaPlayerRun(m->player[i]);
    m->playing[i] = 1;
    m->looping[i] = loop;
    m->paused[i] = 0;
  });
}

// The music master as a level factor.
double MusicMaster() { return static_cast<double>(MusicMasterVolume); }

void Load(MediaObject& m, const char* path, int32_t n) {
  if (n <= 0) return;
  if (n > kMediaInstanceMax) n = kMediaInstanceMax;
  Release(m);
  std::string host = path ? ResolveGameDataName(path, voSystem::GetExeDirectory()) : std::string();
  if (host.empty()) return;
  for (int32_t i = 0; i < n; ++i) {
    m.player[i] = MediaPlayerOpen(host);
    if (m.player[i] < 0) {
      TraceLine("media file %s cannot be played", path);
      Release(m);
      return;
    }
    // Counted before the reservation is tried, so that a refusal lets Release close this player
    // too. `memoryBytes` grows only after a reservation succeeded, so Release gives back exactly
    // what was taken.
    m.count = i + 1;
    // The decoder's buffers follow the file's video size and audio rate; an
    // instance past the account's bound is a file that cannot be played.
    const int64_t bytes = MediaPlayerMemory(m.player[i]);
    if (!ReserveMemory(MemoryKind::Streams, bytes)) {
      TraceLine("media file %s: no memory for instance %d", path, i);
      Release(m);
      return;
    }
    m.memoryBytes += bytes;
  }
  m.earliest = 0;
  m.duration = m.latest = MediaPlayerDuration(m.player[0]);
  for (int32_t i = 0; i < n; ++i) Rewind(m, i);
  m.loaded = 1;
}

}  // namespace

int32_t CreateMediaObject(const char* path, int32_t instances) {
  for (int32_t id = 0; id < kMediaObjectCount; ++id) {
    MediaObject& m = MediaObjectTable[id];
    if (m.loaded) continue;
    Load(m, path, instances);
    // An object whose file could not be played is no live id: it stays free.
    return m.loaded ? id : kMediaObjectCount;
  }
  return kMediaObjectCount;
}

void ReleaseMediaObject(int32_t id) {
  if (MediaObject* m = ObjectOf(id)) Release(*m);
}

void PlayMediaObject(int32_t id, int32_t instance) { Play(id, instance, 0); }
void PlayMediaObjectLoop(int32_t id, int32_t instance) { Play(id, instance, 1); }

void StopMediaObject(int32_t id, int32_t instance) {
  MediaObject* m = ObjectOf(id);
  if (!m) return;
  ForInstances(*m, instance, [m](int32_t i) { Stop(*m, i); });
}

void PauseMediaObject(int32_t id, int32_t instance) {
  MediaObject* m = ObjectOf(id);
  if (!m) return;
  ForInstances(*m, instance, [m](int32_t i) {
    if (!m->playing[i]) return;
    if (!m->paused[i]) {
      MediaPlayerPause(m->player[i]);
      m->paused[i] = 1;
    } else {
      MediaPlayerRun(m->player[i]);
      m->paused[i] = 0;
    }
  });
}

void SetMediaObjectRate(int32_t id, int32_t value, int32_t instance) {
  MediaObject* m = ObjectOf(id);
  if (!m || !m->loaded) return;
  double rate = value / 10000.0;
  if (rate <= 0.0) rate = 1.0 / 10000.0;
  ForInstances(*m, instance, [m, rate](int32_t i) { MediaPlayerSetRate(m->player[i], rate); });
}

void SetMediaObjectBalance(int32_t id, int32_t value, int32_t instance) {
  MediaObject* m = ObjectOf(id);
  if (!m || !m->loaded) return;
  int32_t balance = value < -10000 ? -10000 : value > 10000 ? 10000 : value;
  ForInstances(*m, instance, [m, balance](int32_t i) { MediaPlayerSetBalance(m->player[i], balance); });
}

void SetMediaObjectVolume(int32_t id, int32_t value, int32_t instance) {
  MediaObject* m = ObjectOf(id);
  if (!m || !m->loaded) return;
  if (value < 0) value = 0;
  if (value > 10000) value = 10000;
  // Shifts the scaled level down by 10000 for the player: with a master of 0.5, value 8000 gives
  // 4000 - 10000 = -6000.
  int32_t volume = static_cast<int32_t>(value * MusicMaster()) - 10000;
  ForInstances(*m, instance, [m, volume](int32_t i) { MediaPlayerSetVolume(m->player[i], volume); });
}

void SeekMediaObject(int32_t id, int32_t value, int32_t instance) {
  MediaObject* m = ObjectOf(id);
  if (!m) return;
  if (value < 0) value = 0;
  if (value > 10000) value = 10000;
  // Multiplied before dividing to keep the fraction: 2500 in a 60 s file is 600000000 * 2500 /
  // 10000 = 150000000, or 15 s in 100 ns units. An unloaded object has a count of 0, so no
  // instance is sought.
  int64_t position = m->duration * value / 10000;
  ForInstances(*m, instance, [m, position](int32_t i) { MediaPlayerSetPosition(m->player[i], position); });
}

void ResetMediaObjectVolume(int32_t id, int32_t instance) {
  MediaObject* m = ObjectOf(id);
  if (!m || !m->loaded) return;
  int32_t volume = static_cast<int32_t>(MusicMaster() * 10000.0) - 10000;
  ForInstances(*m, instance, [m, volume](int32_t i) { MediaPlayerSetVolume(m->player[i], volume); });
}

void PumpMediaEvents() {
  for (MediaObject& m : MediaObjectTable) {
    if (!m.loaded) continue;
    for (int32_t i = 0; i < m.count; ++i) {
      // Drains the player's queue in one pass. A completed loop is only rewound and keeps
      // `playing` set; an abort stops even a looping instance.
      for (int32_t e = MediaPlayerTakeEvent(m.player[i]); e != kMediaEventNone; e = MediaPlayerTakeEvent(m.player[i])) {
        if (e == kMediaEventComplete && m.looping[i]) Rewind(m, i);
        else if (e == kMediaEventComplete || e == kMediaEventUserAbort) Stop(m, i);
      }
    }
  }
}

void ResetMediaObjects() {
  for (MediaObject& m : MediaObjectTable) Release(m);
}
