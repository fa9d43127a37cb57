// Game files: the game folder, names from game data, whole-file reads and
// replacing writes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The folder of the game, with a trailing '/': the executable's directory when
// it holds "scene.scn", else the current directory.
std::string GameFolder();
// The executable's directory with a trailing '/' (empty when unknown).
std::string ExecutableFolder();

// A name from game data (CP932, '\' or '/' separators) as a host path. The
// separators are turned into '/' (never the second byte of a double-byte
// character), then the bytes as given are tried, then their UTF-8 conversion,
// then a case-insensitive match of each component in its directory. Relative
// names are taken relative to `baseDir` (the current directory when empty).
// Returns the existing path, or an empty string when nothing matches.
std::string ResolveGameFileName(std::string_view name, std::string_view baseDir = {});

// True when a name from game data stays inside the folder it is taken in:
// after the '\' -> '/' conversion it is neither absolute ("/x") nor a
// drive-letter name ("C:x") and has no ".." component ("a..b" is a plain name).
// Games name their files relative to their folder.
bool IsNameInsideGameFolder(std::string_view name);
// ResolveGameFileName for a name from game data: empty (nothing matches) for a
// name that IsNameInsideGameFolder refuses.
std::string ResolveGameDataName(std::string_view name, std::string_view baseDir = {});
// The path to write a file of that name from game data to: an existing match,
// else the UTF-8 form of the name; empty for a refused name.
std::string GameFileNameForWriting(std::string_view name, std::string_view baseDir = {});

struct FileReadResult {
  // false: missing, not a regular file, larger than kMaxWholeFileBytes, the
  // memory for it not to be had, or a read error
  bool ok = false;
  std::vector<uint8_t> bytes;
};
// The largest file read whole: the game's formats address their bytes in 32
// bits, and a program of 32 bits could not hold more.
constexpr int64_t kMaxWholeFileBytes = INT32_MAX;
// Reads a whole file given by a host path. The buffer is taken at the file's
// size; a file larger than kMaxWholeFileBytes, or whose memory cannot be had,
// is not read (a sparse file claiming terabytes neither aborts nor reads for
// minutes).
FileReadResult ReadFileBytes(const std::string& path);
// Reads the file at a host path (such as the game folder followed by a name
// from game data), matching its components as ResolveGameFileName does.
FileReadResult ReadHostFile(std::string_view path);
// Resolves a name from game data (ResolveGameDataName) and reads the file.
FileReadResult ReadGameFile(std::string_view name, std::string_view baseDir = {});
// The same for a reader that uses at most `limit` bytes: a longer file gives
// its first `limit` bytes, so that no more is read or held.
FileReadResult ReadGameFileStart(std::string_view name, int64_t limit);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, then flushes the folder, so that neither a failed
// write nor a power failure leaves a torn file. Returns false on any failure
// (an empty path included); a failure before the rename removes the temporary
// and leaves the old file untouched.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

// Test hook: flushes to disk go through `hook` (fd, true for a folder; 0 on
// success, else -1 with errno set) instead of fsync; nullptr restores fsync.
using FileSyncHook = int (*)(int fd, bool directory);
void SetFileSyncHook(FileSyncHook hook);
