// Replacing a file through Kernel32: the old file survives every failure
// byte for byte, and a success keeps what the old file was (mode, owner, a
// link that led to it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "kernel32/kernel32.h"
#include "win32/errors.h"
#include "tests/support/file_faults.h"
#include "tests/support/forth_run.h"
#include "vm/image_layout.h"

namespace tarn::test {
namespace {

using namespace win32;

// A Kernel32 over a small memory, with the file calls given.
class Host {
 public:
  static constexpr uint32_t kBuf = 0x100000;
  explicit Host(PosixFileCalls calls = {})
      : k32_(std::in_place, memory_, libraries_, streams(std::move(calls))) {
    // The memory is mapped after k32_ has been built over it, so a Kernel32 must not touch these
    // ranges while it is being constructed.
    memory_.map(kBuf, 0x10000, Access::readWrite);
    memory_.map(layout::kHostData, layout::kHostDataSize, Access::readWrite);
  }
  Kernel32& k32() { return *k32_; }
  // Writes bytes through the handle: whether all went out.
  bool write(uint32_t h, const std::string& bytes) {
    uint32_t put = 0;
    return k32_->writeFile(h, bytes.data(), static_cast<uint32_t>(bytes.size()), put) &&
           put == bytes.size();
  }
  // Destroys the Kernel32 while the Host stays, so that a test can see what its end leaves in the
  // folder. k32() and write() must not be called afterwards, because the optional is then empty.
  void end() { k32_.reset(); }

 private:
  static ProcessStreams streams(PosixFileCalls calls) {
    ProcessStreams s;
    s.console.clear();
    s.files = std::move(calls);
    return s;
  }
  GuestMemory memory_;
  HostLibraries libraries_;
  // Declared last: members are built in this order and destroyed in reverse, so the memory and
  // libraries exist before the Kernel32 and outlive it.
  std::optional<Kernel32> k32_;
};

struct Failure {
  const char* name;
  FileFault fault;
  bool writeFails;  // the write itself reports the failure
  uint32_t error;   // the last error after the commit (or the begin)
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

const Failure kFailures[] = {
    {"CreateDiskFull", {FileCall::create, ENOSPC}, false, ERROR_DISK_FULL},
    // The folder does not take the new file: the code says so.
    {"CreateDenied", {FileCall::create, EACCES}, false, ERROR_CANNOT_MAKE},
    {"WriteFullAfter5", {FileCall::write, ENOSPC, 5}, true, ERROR_DISK_FULL},
    {"WriteDeviceError", {FileCall::write, EIO, 0}, true, ERROR_IO_DEVICE},
    {"FsyncDeviceError", {FileCall::fsync, EIO}, false, ERROR_IO_DEVICE},
    {"FsyncDiskFull", {FileCall::fsync, ENOSPC}, false, ERROR_DISK_FULL},
    {"CloseDiskFull", {FileCall::close, ENOSPC}, false, ERROR_DISK_FULL},
    {"RenameDenied", {FileCall::rename, EACCES}, false, ERROR_ACCESS_DENIED},
    {"RenameDeviceError", {FileCall::rename, EIO}, false, ERROR_IO_DEVICE},
    // The unnamed file cannot be given its name.
    {"LinkDiskFull", {FileCall::link, ENOSPC}, false, ERROR_DISK_FULL},
};

class ReplaceFailure : public testing::TestWithParam<Failure> {};

TEST_P(ReplaceFailure, LeavesTheOldFileOrNoneAndNoTemporaryFile) {
  const Failure& f = GetParam();
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing file" : "new file");
    TempDir dir;
    std::string target = dir.file("t.bin");
    // The explicit length 10 keeps the NUL inside the literal; without it the string would stop
    // after "old". With the 3000 letters the old file is 3010 bytes, longer than the new content,
    // so a partly overwritten file would show as a difference.
    const std::string old = std::string("old\0bytes\n", 10) + std::string(3000, 'o');
    if (existing) writeAll(target, old);
    Host host(f.fault.calls());
    uint32_t h = host.k32().beginReplacement(target);
    if (f.fault.call == FileCall::create) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    } else {
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      // The text is 35 bytes, well past the 5 in the WriteFullAfter5 row, so that row's write
      // cannot go out whole.
      EXPECT_EQ(host.write(h, "new content, longer than five bytes"), !f.writeFails);
      // After a failed write the commit has to fail too, or a cut-off file would take the old
      // one's place.
      EXPECT_FALSE(host.k32().commitReplacement(h));
      // The handle is gone with the failed commit.
      EXPECT_FALSE(host.k32().closeHandle(h));
    }
    // The Kernel32 ends before the folder is read, so the checks see what remains once everything
    // it held is gone.
    host.end();
    if (existing) {
      EXPECT_EQ(readAll(target), old);
      EXPECT_EQ(dir.names(), std::vector<std::string>{"t.bin"});
    } else {
      EXPECT_EQ(dir.names(), std::vector<std::string>{});
    }
  }
}

TEST_P(ReplaceFailure, ReportsTheSystemsReason) {
  const Failure& f = GetParam();
  TempDir dir;
  Host host(f.fault.calls());
  uint32_t h = host.k32().beginReplacement(dir.file("t.bin"));
  // With a create fault the last error comes from the begin, otherwise from the commit. Nothing
  // may be called between that and lastError(): closing the dead handle, as the test above does,
  // could put another code in its place.
  if (h != INVALID_HANDLE_VALUE) {
    host.write(h, "new content");
    host.k32().commitReplacement(h);
  }
  EXPECT_EQ(host.k32().lastError(), f.error);
}

INSTANTIATE_TEST_SUITE_P(Replace, ReplaceFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Replace, KeepsModeAndOwnerAndUsesTheUmaskForNewFiles) {
  TempDir dir;
  std::string kept = dir.file("kept"), fresh = dir.file("fresh");
  writeAll(kept, "old");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  // Another owner can be kept only where the system lets this process give it.
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(kept.c_str(), 1234, 5678), 0);
  }
  // The umask belongs to the whole process, so it is changed only around the two begins and put
  // back before any assertion can leave the test. The commits run under the old mask, so the new
  // file's mode must come from the mask in force at its begin.
  mode_t oldMask = umask(027);
  Host host;
  uint32_t a = host.k32().beginReplacement(kept);
  uint32_t b = host.k32().beginReplacement(fresh);
  umask(oldMask);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(host.write(a, "new"));
  EXPECT_TRUE(host.k32().commitReplacement(a));
  // Nothing was written through b: a replacement without content can be committed as well.
  EXPECT_TRUE(host.k32().commitReplacement(b));
  EXPECT_EQ(readAll(kept), "new");
  EXPECT_EQ(modeOf(kept), 0640u);
  EXPECT_EQ(modeOf(fresh), 0640u);  // 0666 less the umask 027
  struct stat st;
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  } else {
    EXPECT_EQ(st.st_uid, geteuid());
  }
}

TEST(Replace, LinksStayLinksAndTheirEndGetsTheContent) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  writeAll(dir.file("sub/real"), "old");
  // A relative link to an absolute link to the file in another folder.
  ASSERT_EQ(symlink(dir.file("sub/real").c_str(), dir.file("sub/abs").c_str()), 0);
  // A relative link is resolved from the folder that holds it, not from the current directory. The
  // chain is rel, then sub/abs, then sub/real, and the new content has to land in sub/real.
  ASSERT_EQ(symlink("sub/abs", dir.file("rel").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.file("dangling").c_str()), 0);
  Host host;
  uint32_t h = host.k32().beginReplacement(dir.file("rel"));
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(host.write(h, "through two links"));
  EXPECT_TRUE(host.k32().commitReplacement(h));
  EXPECT_EQ(readAll(dir.file("sub/real")), "through two links");
  struct stat st;
  for (const char* link : {"rel", "sub/abs"}) {
    // lstat looks at the link itself. stat would follow it and report a regular file even if the
    // link were intact.
    ASSERT_EQ(lstat(dir.file(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  // A link that leads nowhere: the new file takes the link's own place.
  h = host.k32().beginReplacement(dir.file("dangling"));
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(host.write(h, "in place of the link"));
  EXPECT_TRUE(host.k32().commitReplacement(h));
  ASSERT_EQ(lstat(dir.file("dangling").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(readAll(dir.file("dangling")), "in place of the link");
  // The list shows that no file called "nowhere" was created and that no temporary file was left
  // beside the links.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"dangling", "rel", "sub"}));
  // A loop of links has no end to write to.
  ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
  EXPECT_EQ(host.k32().beginReplacement(dir.file("loop")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(host.k32().lastError(), ERROR_CANT_RESOLVE_FILENAME);
}

// The calls of a file system without unnamed files (O_TMPFILE refused, as
// on a FAT stick or an old NFS): the temporary files have names from the
// start.
PosixFileCalls withoutUnnamedFiles() {
  PosixFileCalls c;
  c.open = [real = c.open](const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) != O_TMPFILE) return real(path, flags, mode);
    errno = EOPNOTSUPP;
    return -1;
  };
  return c;
}

// Whether the temporary files have names while they are written.
struct Naming {
  const char* name;
  bool named;
  PosixFileCalls (*calls)();
};

void PrintTo(const Naming& n, std::ostream* os) { *os << n.name; }

class ReplaceNaming : public testing::TestWithParam<Naming> {};

// Two replacements of one file at once each have a file of their own: an
// unnamed one, or a hidden name of 255 bytes for a name near the longest
// there is. Each commit puts its own content in place, and no other file
// is left.
TEST_P(ReplaceNaming, TwoAtOnceHaveTheirOwnFiles) {
  TempDir dir;
  const std::string name(250, 'n');
  std::string target = dir.file(name);
  writeAll(target, "old");
  Host host(GetParam().calls());
  uint32_t first = host.k32().beginReplacement(target);
  uint32_t second = host.k32().beginReplacement(target);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  std::vector<std::string> names = dir.names();
  if (GetParam().named) {
    ASSERT_EQ(names.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(names[i].size(), 255u);
      EXPECT_EQ(names[i].compare(0, 1, "."), 0) << names[i];
      EXPECT_NE(names[i].find(".tarn-"), std::string::npos) << names[i];
    }
  } else {
    EXPECT_EQ(names, std::vector<std::string>{name});
  }
  EXPECT_TRUE(host.write(first, "first"));
  EXPECT_TRUE(host.write(second, "second"));
  EXPECT_TRUE(host.k32().commitReplacement(second));
  EXPECT_EQ(readAll(target), "second");
  EXPECT_TRUE(host.k32().commitReplacement(first));
  EXPECT_EQ(readAll(target), "first");
  EXPECT_EQ(dir.names(), std::vector<std::string>{name});
}

TEST_P(ReplaceNaming, UncommittedIsDiscardedByCloseAndAtTheEnd) {
  TempDir dir;
  std::string target = dir.file("t");
  writeAll(target, "old");
  Host host(GetParam().calls());
  uint32_t closed = host.k32().beginReplacement(target);
  uint32_t left = host.k32().beginReplacement(target);
  EXPECT_TRUE(host.write(closed, "discarded"));
  EXPECT_TRUE(host.write(left, "left open"));
  EXPECT_TRUE(host.k32().closeHandle(closed));
  EXPECT_FALSE(host.k32().commitReplacement(closed));
  EXPECT_EQ(host.k32().lastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(dir.names().size(), GetParam().named ? 2u : 1u);
  host.end();
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
  EXPECT_EQ(readAll(target), "old");
}

// Leftovers of replacements whose process died, beside the image: the next
// replacement of the image removes those of its own name that no running
// replacement holds, and nothing else.
TEST_P(ReplaceNaming, RemovesTheLeftoversOfItsFileOnly) {
  TempDir dir;
  std::string target = dir.file("unit.hex");
  writeAll(target, "old");
  const std::vector<std::string> left = {".unit.hex.tarn-Ab3xYz", ".unit.hex.tarn-000000"};
  const std::vector<std::string> kept = {
      ".unit.hex.tarn-Held01",   // a running replacement holds it
      ".other.hex.tarn-Ab3xYz",  // another image's
      ".unit.hex.tarn-Ab3xY",    // not of the pattern: five letters
      ".unit.hex.tarn-Ab3xYzz",  // seven
      ".unit.hex.tarn-Ab3x.z",   // a character no name of it has
      "unit.hex.tarn-Ab3xYz",    // not hidden
  };
  for (const std::string& n : left) writeAll(dir.file(n), "stale");
  for (const std::string& n : kept) writeAll(dir.file(n), "kept");
  ASSERT_EQ(mkdir(dir.file(".unit.hex.tarn-Folder").c_str(), 0755), 0);  // a folder stays
  ASSERT_EQ(symlink("unit.hex", dir.file(".unit.hex.tarn-LinkTo").c_str()), 0);  // a link too
  int held = open(dir.file(".unit.hex.tarn-Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_SH), 0);
  Host host(GetParam().calls());
  uint32_t h = host.k32().beginReplacement(target);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(host.write(h, "new"));
  EXPECT_TRUE(host.k32().commitReplacement(h));
  close(held);
  std::vector<std::string> want = kept;
  want.push_back(".unit.hex.tarn-Folder");
  want.push_back(".unit.hex.tarn-LinkTo");
  want.push_back("unit.hex");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(dir.names(), want);
  EXPECT_EQ(readAll(target), "new");
  EXPECT_EQ(readAll(dir.file(".other.hex.tarn-Ab3xYz")), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplaceNaming,
    testing::Values(Naming{"Unnamed", false, [] { return PosixFileCalls{}; }},
                    Naming{"Named", true, withoutUnnamedFiles}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replace, DevicesAreWrittenDirectlyAndFoldersRefused) {
  TempDir dir;
  Host host;
  uint32_t h = host.k32().beginReplacement("/dev/null");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(host.write(h, "gone"));
  // A rename here would put a regular file where the device was, so the commit must leave the path
  // alone.
  EXPECT_TRUE(host.k32().commitReplacement(h));
  h = host.k32().beginReplacement("/dev/full");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // On Linux every write to /dev/full fails with ENOSPC. The commit then fails as well, and the
  // last error still names the full disk.
  EXPECT_FALSE(host.write(h, "full"));
  EXPECT_FALSE(host.k32().commitReplacement(h));
  EXPECT_EQ(host.k32().lastError(), ERROR_DISK_FULL);
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  // Still a character device, so the failed replacement did not put a file in its place.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // With and without a trailing slash, since the slash leaves an empty last name when the path is
  // split.
  for (const std::string& folder : {dir.path(), dir.path() + "/"}) {
    EXPECT_EQ(host.k32().beginReplacement(folder), INVALID_HANDLE_VALUE) << folder;
    EXPECT_EQ(host.k32().lastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(host.k32().beginReplacement(dir.file("no/such")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(host.k32().lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarn::test
