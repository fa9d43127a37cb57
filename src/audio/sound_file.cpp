// Sound files read whole, their size counted before the bytes are allocated.
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "audio/sound_slot_support.h"
#include "platform/files.h"

// Resolves the name, asks for the file's size, and reserves that many bytes in `held` before it
// allocates or reads anything. Each failure after the reservation drops it again, so on return
// `held` has grown only for Ok. An empty file gives Ok with no bytes.
voSound::SoundFileRead voSound::ReadSoundFile(const std::string& path, HeldMemory& held, std::vector<uint8_t>* bytes) {
  bytes->clear();
  const std::string resolved = ResolveGameFileName(path);
  if (resolved.empty()) return SoundFileRead::Missing;
  std::error_code error;
  if (!std::filesystem::is_regular_file(resolved, error)) return SoundFileRead::Missing;
  const uintmax_t size = std::filesystem::file_size(resolved, error);
  if (error) return SoundFileRead::Missing;
  if (size > static_cast<uintmax_t>(INT64_MAX) || !held.Add(static_cast<int64_t>(size))) return SoundFileRead::NoMemory;
  std::FILE* f = std::fopen(resolved.c_str(), "rb");
  if (!f) {
    held.Drop(static_cast<int64_t>(size));
    return SoundFileRead::Missing;
  }
  try {
    bytes->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    held.Drop(static_cast<int64_t>(size));
    return SoundFileRead::NoMemory;
  }
  // A file that shrank since its size was read keeps what was there.
  const size_t got = std::fread(bytes->data(), 1, bytes->size(), f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    // The swap frees the block, which clear() would keep, before its bytes leave the account.
    std::vector<uint8_t>().swap(*bytes);
    held.Drop(static_cast<int64_t>(size));
    return SoundFileRead::Missing;
  }
  // Shrinking keeps the vector's capacity, so `size` remains the right count for the block.
  bytes->resize(got);
  return SoundFileRead::Ok;
}
