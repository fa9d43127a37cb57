/*
 * Checks how names written in game data are matched to files on disk, and how those files are read
 * and replaced. The tests of FilesTest work in a temporary folder: they write files with known
 * names and bytes, then ask for them with other letter case, backslashes or CP932 bytes. The tests
 * of replacing writes also install a hook in place of the flush, which records what the target
 * held at each flush and can make one fail. RecordSync and those tests share a few globals, which
 * must be set before the write under test. The later tests check which names may leave the game
 * folder and where that folder is.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "support/address_limit.h"
#include "support/current_dir.h"
#include "support/temp_dir.h"

namespace {

// A literal is taken up to its first zero byte, so this suits text and raw CP932 bytes but not
// data that contains zeros.
std::vector<uint8_t> B(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class FilesTest : public ::testing::Test {
 protected:
  std::string Base() const { return dir.path().string(); }
  // std::filesystem::relative also normalises, so "data/./Stage1.MAP" comes back without the dot.
  // The expected names are normalised in the same way before they are compared.
  std::string Rel(const std::string& resolved) const {
    return std::filesystem::relative(resolved, dir.path()).string();
  }
  TempDir dir;
};

TEST_F(FilesTest, ResolvesNamesFromGameData) {
  dir.Write("data/Stage1.MAP", B("m"));
  dir.Write("表/a.txt", B("t"));          // 表 is 0x95 0x5C in CP932: its second byte is a backslash
  dir.Write("\x83\x65.bin", B("raw"));    // a name stored as CP932 bytes on disk
  dir.Write("plain.evt", B("p"));
  struct Case {
    std::string name;
    std::string expected;  // relative to the base; empty: not found
  };
  // The name with bytes 0x95 0x5C 0x5C holds one character and then a separator, so splitting at
  // each backslash byte would cut the character in half. The name 0x83 0x65 must be found as raw
  // bytes, since that is how it is stored. Missing files, missing folders and the empty name all
  // give an empty result.
  for (const Case& c : std::vector<Case>{
           {"plain.evt", "plain.evt"},
           {"data\\Stage1.MAP", "data/Stage1.MAP"},
           {"DATA\\stage1.map", "data/Stage1.MAP"},
           {"data/./STAGE1.map", "data/./Stage1.MAP"},
           {"\x95\x5C\\a.txt", "表/a.txt"},
           {"\x95\x5C\\A.TXT", "表/a.txt"},
           {"\x83\x65.bin", "\x83\x65.bin"},
           {"missing.evt", ""},
           {"data\\missing.map", ""},
           {"nodir\\Stage1.MAP", ""},
           {"", ""},
       }) {
    SCOPED_TRACE(c.name);
    std::string resolved = ResolveGameFileName(c.name, Base());
    if (c.expected.empty()) {
      EXPECT_EQ(resolved, "");
    } else {
      ASSERT_NE(resolved, "");
      EXPECT_EQ(Rel(resolved), std::filesystem::path(c.expected).lexically_normal().string());
    }
  }
}

TEST_F(FilesTest, RelativeNamesUseTheCurrentDirectoryAndAbsoluteNamesStand) {
  dir.Write("Sub/File.dat", B("abc"));
  ScopedCurrentDirectory cwd(dir.path());
  // Without a base the result stays relative to the current directory, spelled as on disk.
  EXPECT_EQ(ResolveGameFileName("sub\\file.DAT"), "Sub/File.dat");
  EXPECT_EQ(ReadGameFile("SUB\\FILE.DAT").bytes, B("abc"));
  std::string absolute = (dir / "sub" / "file.dat").string();
  // An absolute name keeps its place, but the case of its parts is still corrected.
  EXPECT_EQ(ResolveGameFileName(absolute), (dir / "Sub" / "File.dat").string());
}

TEST_F(FilesTest, ReadsWholeFilesAndFailsClearly) {
  std::vector<uint8_t> big(200000);
  // A pattern that changes from byte to byte, so pieces joined at a wrong place would show as well
  // as a wrong length.
  for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<uint8_t>(k * 31);
  dir.Write("big.bin", big);
  dir.Write("empty.bin", {});
  FileReadResult r = ReadFileBytes((dir / "big.bin").string());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.bytes, big);
  r = ReadFileBytes((dir / "empty.bin").string());
  // An empty file is a success with no bytes; only ok tells it from a missing one.
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_FALSE(ReadFileBytes((dir / "none.bin").string()).ok);
  // A directory can often be opened for reading on POSIX systems, with the error coming only at
  // the read, so it needs its own check.
  EXPECT_FALSE(ReadFileBytes(Base()).ok);  // a directory
  EXPECT_FALSE(ReadGameFile("none.bin", Base()).ok);
}

// A file larger than a whole read may take (a sparse file here, which claims
// its size without holding it) is refused at once, before any memory is
// taken or byte read.
TEST_F(FilesTest, FilesTooLargeToReadWholeAreRefused) {
  dir.Write("huge.bmp", B("BM"));
  std::error_code error;
  std::filesystem::resize_file(dir / "huge.bmp", uintmax_t{3} << 30, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  EXPECT_FALSE(ReadFileBytes((dir / "huge.bmp").string()).ok);
  EXPECT_FALSE(ReadGameFile("HUGE.BMP", Base()).ok);

  // The limit lies below the 3 GiB refused above, so this size is no larger than the one the file
  // system has already accepted.
  std::filesystem::resize_file(dir / "huge.bmp", static_cast<uintmax_t>(kMaxWholeFileBytes) + 1, error);
  ASSERT_FALSE(error);
  EXPECT_FALSE(ReadFileBytes((dir / "huge.bmp").string()).ok) << "one byte past the limit";
}

// A reader that uses at most n bytes gets the first n of a longer file, and
// a shorter file whole; a refused name or a missing file reads nothing.
TEST_F(FilesTest, AFileStartIsReadUpToItsLimit) {
  ScopedCurrentDirectory cwd(dir.path());
  dir.Write("rec.dat", B("0123456789"));
  struct Case {
    int64_t limit;
    std::string bytes;
  } cases[] = {{4, "0123"}, {10, "0123456789"}, {100, "0123456789"}, {0, ""}, {-5, ""}};
  for (const Case& c : cases) {
    const FileReadResult r = ReadGameFileStart("REC.DAT", c.limit);
    EXPECT_TRUE(r.ok) << c.limit;
    EXPECT_EQ(r.bytes, B(c.bytes)) << c.limit;
  }
  EXPECT_FALSE(ReadGameFileStart("none.dat", 4).ok);
  EXPECT_FALSE(ReadGameFileStart("..\\rec.dat", 4).ok);
}

TEST_F(FilesTest, UnderAnAddressLimitAFileWhoseMemoryCannotBeHadIsRefused) {
  if (!kAddressLimitWorks) GTEST_SKIP() << "the sanitizers reserve the address space";
  dir.Write("big.bin", std::vector<uint8_t>(size_t{48} << 20, 7));
  const std::string big = (dir / "big.bin").string();
  // The file is 48 MiB and the limit passed is 16 MiB. The result 0 means that the read returned
  // with ok false, so a failed allocation must be turned into an ordinary refusal.
  EXPECT_EQ(RunUnderAddressLimit(int64_t{16} << 20, [&] { return ReadFileBytes(big).ok ? 1 : 0; }), 0);
}

TEST_F(FilesTest, WritesReplaceWholeFiles) {
  std::string path = (dir / "save1.dat").string();
  EXPECT_TRUE(WriteFileReplacing(path, B("first version")));
  EXPECT_TRUE(WriteFileReplacing(path, B("2nd")));
  // The second text is shorter than the first, so a write over the old bytes without replacing
  // them would leave a tail.
  EXPECT_EQ(dir.Read("save1.dat"), B("2nd"));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // Missing folders are not created; the write fails.
  EXPECT_FALSE(WriteFileReplacing((dir / "no" / "such" / "dir.dat").string(), B("x")));
  dir.Write("Save2.DAT", B("old"));
  // An existing file is found whatever its case, so the write replaces it instead of adding a
  // second file beside it.
  EXPECT_EQ(GameFileNameForWriting("save2.dat", Base()), (dir / "Save2.DAT").string());
  // With no such file the name is made for the disk: the backslash becomes a slash and the CP932
  // bytes become UTF-8.
  EXPECT_EQ(GameFileNameForWriting("saves\\\x83\x65.dat", Base()), (dir / "saves" / "テ.dat").string());
}

// What the flushes of a replacing write saw: for each, a folder or a file, and
// the bytes the target held at that moment.
struct SyncSeen {
  bool directory;
  std::vector<uint8_t> target;
};
// The hook receives only a descriptor and a flag, so the target's path, the errors to inject and
// the record are kept here.
std::vector<SyncSeen> Syncs;
std::string SyncTarget;
int FailFileErrno = 0;  // 0: the file's flush succeeds
int FailFolderErrno = 0;

// Reads the target before flushing, so the entry shows its state when the flush was requested. A
// target that does not exist gives an empty entry. An injected failure looks like that of fsync:
// -1 with errno set.
int RecordSync(int fd, bool directory) {
  std::ifstream in(SyncTarget, std::ios::binary);
  Syncs.push_back({directory, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
  const int fail = directory ? FailFolderErrno : FailFileErrno;
  if (fail != 0) {
    errno = fail;
    return -1;
  }
  return ::fsync(fd);
}

class ReplacingWriteTest : public FilesTest {
 protected:
  void SetUp() override {
    Syncs.clear();
    FailFileErrno = FailFolderErrno = 0;
    SyncTarget = (dir / "save1.dat").string();
    SetFileSyncHook(RecordSync);
  }
  // The hook outlives the fixture unless it is removed, and later tests would then write through
  // RecordSync.
  void TearDown() override { SetFileSyncHook(nullptr); }
};

TEST_F(ReplacingWriteTest, TheFileReachesTheDiskBeforeTheRenameAndTheFolderAfterIt) {
  dir.Write("save1.dat", B("old"));
  EXPECT_TRUE(WriteFileReplacing(SyncTarget, B("new")));
  // The order matters if the machine stops midway: a rename that reached the disk before the data
  // could leave the name on an incomplete file. The second flush makes the rename itself last.
  ASSERT_EQ(Syncs.size(), 2u);
  EXPECT_FALSE(Syncs[0].directory);
  EXPECT_EQ(Syncs[0].target, B("old"));  // the temporary is flushed while the old file stands
  EXPECT_TRUE(Syncs[1].directory);
  EXPECT_EQ(Syncs[1].target, B("new"));  // the folder once the rename is done
  EXPECT_EQ(dir.Read("save1.dat"), B("new"));
}

TEST_F(ReplacingWriteTest, FailedFlushes) {
  struct Case {
    const char* what;
    int fileErrno, folderErrno;
    bool ok;
    // A failure before the rename keeps the old bytes. After it the new ones are already in place,
    // so EIO from the folder reports false with "new" on disk. EINVAL means that the folder cannot
    // be flushed at all, and the write still counts as done.
    std::string after;  // the target's bytes after the write
  } cases[] = {
      {"the file's flush fails", EIO, 0, false, "old"},
      {"the disk is full at the flush", ENOSPC, 0, false, "old"},
      {"the folder's flush fails after the rename", 0, EIO, false, "new"},
      {"the file system cannot flush a folder", 0, EINVAL, true, "new"},
  };
  for (const Case& c : cases) {
    // The old content is put back for each case, because a case that got past the rename leaves
    // "new" behind.
    dir.Write("save1.dat", B("old"));
    FailFileErrno = c.fileErrno;
    FailFolderErrno = c.folderErrno;
    EXPECT_EQ(WriteFileReplacing(SyncTarget, B("new")), c.ok) << c.what;
    EXPECT_EQ(dir.Read("save1.dat"), B(c.after)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(SyncTarget + ".tmp")) << c.what;
  }
  // A bare name flushes the current folder.
  ScopedCurrentDirectory here(dir.path());
  FailFileErrno = FailFolderErrno = 0;
  // The cases above left their entries, which would spoil the count below.
  Syncs.clear();
  EXPECT_TRUE(WriteFileReplacing("save1.dat", B("bare")));
  ASSERT_EQ(Syncs.size(), 2u);
  EXPECT_EQ(Syncs[1].target, B("bare"));
}

TEST_F(FilesTest, NamesFromGameDataStayInsideTheGameFolder) {
  struct Case {
    std::string name;
    bool inside;
  };
  // Only a whole part named ".." is refused, so "a..b" and "..a/b.." pass. "a/../b" is refused
  // although it would end inside, and so are absolute names and drive prefixes, even "c:x.dat"
  // without a slash.
  const std::vector<Case> cases = {
      {"plain.dat", true},       {"sub/x.dat", true},      {"sub\\x.dat", true},     {"a..b", true},
      {"..a/b..", true},         {".hidden", true},        {"./x.dat", true},         {"", true},
      {"/etc/passwd", false},    {"\\x.dat", false},      {"..", false},             {"../x.dat", false},
      {"a/../b", false},         {"sub\\..\\x", false},   {"sub/..", false},         {"C:\\x", false},
      {"c:x.dat", false},        {"sub//../x", false},
  };
  dir.Write("game/sub/x.dat", B("in"));
  // This file lies beside the game folder, so "../outside.dat" really leads to something.
  dir.Write("outside.dat", B("out"));
  const std::string game = (dir / "game").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsNameInsideGameFolder(c.name), c.inside);
    if (!c.inside) {
      EXPECT_EQ(ResolveGameDataName(c.name, game), "");
      EXPECT_FALSE(ReadGameFile(c.name, game).ok);
      EXPECT_EQ(GameFileNameForWriting(c.name, game), "");
    }
  }
  // The refused names would have found a file; the names inside still do.
  EXPECT_NE(ResolveGameFileName("../outside.dat", game), "");
  EXPECT_FALSE(ReadGameFile("..\\outside.dat", game).ok);
  EXPECT_FALSE(ReadGameFile((dir / "outside.dat").string(), game).ok);
  EXPECT_EQ(ReadGameFile("SUB\\x.dat", game).bytes, B("in"));
  // ReadHostFile takes the absolute path that ReadGameFile refuses, and still matches without
  // regard to case.
  EXPECT_EQ(ReadHostFile(game + "/SUB/X.DAT").bytes, B("in"));
  // The refused name comes back empty, and writing to an empty name must fail too.
  EXPECT_FALSE(WriteFileReplacing(GameFileNameForWriting("../outside.dat", game), B("x")));
  EXPECT_EQ(dir.Read("outside.dat"), B("out"));
}

TEST_F(FilesTest, GameFolderIsTheCurrentDirectoryWithoutASceneFileBesideTheProgram) {
  // A scene.scn beside the test program would change which folder is chosen, so the test stops
  // here if there is one. ExecutableFolder ends in a slash, so the name can simply be appended.
  ASSERT_FALSE(std::filesystem::exists(ExecutableFolder() + "scene.scn"));
  ScopedCurrentDirectory cwd(dir.path());
  std::string folder = GameFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The folders are compared as places on disk, not as text, since the temporary path may go
  // through a symbolic link.
  EXPECT_TRUE(std::filesystem::equivalent(folder, dir.path()));
  EXPECT_EQ(ExecutableFolder().back(), '/');
}

}  // namespace
