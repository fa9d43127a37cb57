#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "common/sjis.h"

namespace {

// Directories count as existing too; ReadFileBytes is where they are turned away.
bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsAbsolute(std::string_view p) { return !p.empty() && p[0] == '/'; }

// An empty folder stays empty: adding a slash would turn a relative path into one from the root.
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string CurrentFolder() {
  std::string buf(4096, '\0');
  if (!::getcwd(buf.data(), buf.size())) return "./";
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return WithSlash(buf);
}

std::string Join(std::string_view baseDir, std::string_view name) {
  if (IsAbsolute(name)) return std::string(name);
  std::string base = baseDir.empty() ? std::string() : WithSlash(std::string(baseDir));
  return base + std::string(name);
}

// '\' becomes '/', except as the second byte of a double-byte character.
std::string ToSlashes(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t k = 0; k < name.size(); ++k) {
    uint8_t b = static_cast<uint8_t>(name[k]);
    // The second byte of a CP932 character can be 0x5C, the code of '\', so pairs are copied
    // whole. A lead byte at the very end has no partner and is copied alone.
    if (IsSjisLeadByte(b) && k + 1 < name.size()) {
      out.push_back(name[k]);
      out.push_back(name[++k]);
    } else {
      out.push_back(b == '\\' ? '/' : name[k]);
    }
  }
  return out;
}

// Only A to Z are folded, independent of the locale; other bytes, such as those of UTF-8
// characters, must be equal.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Walks `relative` component by component from `root`, taking each component
// as it stands or else the first directory entry equal to it ignoring case.
std::string MatchIgnoringCase(const std::string& root, std::string_view relative) {
  std::string path = root;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    // Advanced before the empty-part test, since the continue below would otherwise loop forever
    // on "a//b".
    start = end + 1;
    if (part.empty()) continue;
    std::string exact = path + std::string(part);
    // An exact match is preferred, so the directory is searched only when the spelling differs. A
    // choice made for one component isn't revisited if a later one fails.
    if (part == "." || part == ".." || Exists(exact)) {
      path = exact;
    } else {
      DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
      if (!dir) return {};
      std::string found;
      while (dirent* entry = ::readdir(dir)) {
        if (EqualIgnoringAsciiCase(entry->d_name, part)) {
          found = entry->d_name;
          break;
        }
      }
      ::closedir(dir);
      if (found.empty()) return {};
      path += found;
    }
    // The separator is put back only where the name had one, so "data/" keeps its slash and "data"
    // gains none.
    if (end < relative.size()) path.push_back('/');
  }
  return Exists(path) ? path : std::string();
}

std::string MatchNameIgnoringCase(std::string_view baseDir, const std::string& name) {
  if (IsAbsolute(name)) return MatchIgnoringCase("/", std::string_view(name).substr(1));
  std::string root = baseDir.empty() ? std::string() : WithSlash(std::string(baseDir));
  return MatchIgnoringCase(root, name);
}

}  // namespace

std::string ExecutableFolder() {
  std::string buf(4096, '\0');
  // readlink returns a length and writes no terminator, so the buffer is cut to n.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  size_t slash = buf.rfind('/');
  if (slash == std::string::npos) return {};
  return buf.substr(0, slash + 1);
}

std::string GameFolder() {
  std::string exe = ExecutableFolder();
  if (!exe.empty() && Exists(exe + "scene.scn")) return exe;
  return CurrentFolder();
}

std::string ResolveGameFileName(std::string_view name, std::string_view baseDir) {
  if (name.empty()) return {};
  std::string raw = ToSlashes(name);
  std::string utf8 = Cp932ToUtf8(raw);
  if (std::string p = Join(baseDir, raw); Exists(p)) return p;
  // A plain ASCII name is the same in both encodings, so the second round of lookups is skipped.
  if (utf8 != raw) {
    if (std::string p = Join(baseDir, utf8); Exists(p)) return p;
  }
  // The UTF-8 spelling is matched before the raw bytes, so it wins if both would find a file.
  if (std::string p = MatchNameIgnoringCase(baseDir, utf8); !p.empty()) return p;
  if (utf8 != raw) return MatchNameIgnoringCase(baseDir, raw);
  return {};
}

bool IsNameInsideGameFolder(std::string_view name) {
  // Converting first makes "a\..\b" show its ".." component to the loop below.
  const std::string slashed = ToSlashes(name);
  const std::string_view path(slashed);
  if (IsAbsolute(path)) return false;
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    return false;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string ResolveGameDataName(std::string_view name, std::string_view baseDir) {
  if (!IsNameInsideGameFolder(name)) return {};
  return ResolveGameFileName(name, baseDir);
}

std::string GameFileNameForWriting(std::string_view name, std::string_view baseDir) {
  if (!IsNameInsideGameFolder(name)) return {};
  // Reusing an existing match means that writing "SAVE.DAT" replaces a present "save.dat" instead
  // of adding a second file differing only in case.
  std::string found = ResolveGameFileName(name, baseDir);
  if (!found.empty()) return found;
  return Join(baseDir, Cp932ToUtf8(ToSlashes(name)));
}

namespace {

// The bytes of a file up to `limit`: past it a file is refused (`refuseLonger`)
// or cut to its first `limit` bytes.
FileReadResult ReadFileUpTo(const std::string& path, int64_t limit, bool refuseLonger) {
  FileReadResult result;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return result;
  struct stat st;
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || (refuseLonger && st.st_size > limit)) {
    std::fclose(f);
    return result;
  }
  // Sized by the file, so that a large file is not copied as its buffer
  // doubles; a file that grows while it is read still reads whole, up to the
  // limit.
  bool failed = false;
  try {
    if (st.st_size > 0) result.bytes.reserve(static_cast<size_t>(std::min<int64_t>(st.st_size, limit)));
    uint8_t chunk[65536];
    for (;;) {
      const int64_t room = limit - static_cast<int64_t>(result.bytes.size());
      const size_t want = static_cast<size_t>(std::min<int64_t>(room + (refuseLonger ? 1 : 0), sizeof chunk));
      const size_t n = want > 0 ? std::fread(chunk, 1, want, f) : 0;
      result.bytes.insert(result.bytes.end(), chunk, chunk + n);
      if (static_cast<int64_t>(result.bytes.size()) > limit) {
        failed = true;  // grown past the limit while read
        break;
      }
      if (n < want || want == 0) {
        failed = std::ferror(f) != 0;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  std::fclose(f);
  if (failed) {
    std::vector<uint8_t>().swap(result.bytes);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

FileReadResult ReadFileBytes(const std::string& path) { return ReadFileUpTo(path, kMaxWholeFileBytes, true); }

FileReadResult ReadGameFileStart(std::string_view name, int64_t limit) {
  std::string path = ResolveGameDataName(name);
  if (path.empty()) return {};
  return ReadFileUpTo(path, std::clamp<int64_t>(limit, 0, kMaxWholeFileBytes), false);
}

FileReadResult ReadHostFile(std::string_view path) {
  std::string resolved = ResolveGameFileName(path);
  if (resolved.empty()) return {};
  return ReadFileBytes(resolved);
}

FileReadResult ReadGameFile(std::string_view name, std::string_view baseDir) {
  std::string path = ResolveGameDataName(name, baseDir);
  if (path.empty()) return {};
  return ReadFileBytes(path);
}

namespace {

FileSyncHook SyncHook = nullptr;

int SyncDescriptor(int fd, bool directory) {
  if (SyncHook) return SyncHook(fd, directory);
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The folder holding `path` ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

void SetFileSyncHook(FileSyncHook hook) { SyncHook = hook; }

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (path.empty()) return false;
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The bytes reach the disk before the name points at them, so that a power
  // failure leaves either the old file or the new one, never an empty or torn one.
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  ok = ok && SyncDescriptor(fd, false) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    return false;
  }
  // Then the rename itself. A file system that cannot flush a folder (EINVAL)
  // keeps its renames in order anyway; any other failure is reported, although
  // the new file already stands in place of the old one.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool synced = SyncDescriptor(dir, true) == 0 || errno == EINVAL;
  ::close(dir);
  return synced;
}
