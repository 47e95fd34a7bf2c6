// KERNEL32's folder and file-name functions through its export table:
// GetCurrentDirectoryA, SetCurrentDirectoryA, CreateDirectoryA,
// RemoveDirectoryA, DeleteFileA, MoveFileA, CopyFileA, GetFileAttributesA
// and FlushFileBuffers, with the codes Windows gives for each failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/file_faults.h"
#include "tests/support/forth_run.h"
#include "tests/support/kernel32_host.h"
#include "tests/support/small_tmpfs.h"
#include "win32/constants.h"
#include "win32/errors.h"

namespace tarn::test {
namespace {

using namespace win32;

// Calls KERNEL32's folder and file functions by their exported names and checks the value
// returned, the last error and what became of real files in a temporary folder. The fixture's
// call() puts the names into the host's memory and passes their addresses, followed by plain
// cells. Successful calls have tests of their own, while refusals are rows of one table, each run
// against the same prepared folder and compared with a snapshot taken before. The current folder
// belongs to the whole process, so the fixture saves it and puts it back.
constexpr uint32_t kGenericRead = 0x80000000, kGenericWrite = 0x40000000;
constexpr uint32_t kCreateNew = 1, kOpenExisting = 3;

// Every file and folder under a folder, with the bytes of each file.
std::map<std::string, std::string> contents(const std::string& folder) {
  // Ordered by name, so two snapshots compare equal whatever order the iterator delivers the
  // entries in.
  std::map<std::string, std::string> all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = e.path().lexically_relative(folder).string();
    // A folder gets a marker in place of bytes, so an empty folder that appears or vanishes
    // changes the snapshot too.
    all[name] = e.is_directory() ? "<folder>" : readAll(e.path().string());
  }
  return all;
}

// A folder of files to work on, the process's current folder put back after.
class Folders : public testing::Test {
 protected:
  Folders() : was_(std::filesystem::current_path()) {}
  // Runs before the members are destroyed, so the process has left the temporary folder by the
  // time dir goes.
  ~Folders() override { std::filesystem::current_path(was_); }

  // Calls function with the names as its first arguments (%D in a name
  // stands for the folder), then the cells.
  uint32_t call(const char* function, const std::vector<std::string>& names,
                const std::vector<uint32_t>& cells = {}) {
    return call(k, function, names, cells);
  }
  // Takes the host as a parameter so that a test can use one built on other streams, as the
  // failing copy does. Names go into memory 0x1000 apart, so each must fit in that with its NUL.
  uint32_t call(Kernel32Host& host, const char* function, const std::vector<std::string>& names,
                const std::vector<uint32_t>& cells = {}) {
    std::vector<uint32_t> args;
    addr_t at = Kernel32Host::kBuffer;
    for (std::string name : names) {
      // Works on a copy of the name, so the table row keeps its %D, and repeats until no %D is
      // left.
      for (size_t p; (p = name.find("%D")) != std::string::npos;) name.replace(p, 2, dir.path());
      args.push_back(host.put(at, name));
      at += 0x1000;
    }
    // The cells come after all the names, so a function is callable this way if its string
    // arguments come first.
    args.insert(args.end(), cells.begin(), cells.end());
    return host.call(function, args);
  }
  std::string path(const std::string& name) const { return dir.file(name); }

  TempDir dir;
  Kernel32Host k;

 private:
  std::filesystem::path was_;
};

TEST_F(Folders, CurrentFolderAndARelativeName) {
  // Well past the one name that call() places at the start of the buffer.
  constexpr addr_t kOut = Kernel32Host::kBuffer + 0x8000;
  // The system reports the current folder with symbolic links resolved, so the expected path has
  // to be resolved as well.
  std::string real = std::filesystem::canonical(dir.path()).string();
  ASSERT_EQ(call("SetCurrentDirectoryA", {"%D"}), 1u);
  uint32_t n = static_cast<uint32_t>(real.size());
  // The result has two meanings: when the buffer is too small it is the size needed with the NUL,
  // and on success the length without it. A path of 10 characters gives 11 for sizes 0 and 10, and
  // 10 for size 11.
  EXPECT_EQ(k.call("GetCurrentDirectoryA", {0, 0}), n + 1);
  k.put(kOut, "untouched");
  EXPECT_EQ(k.call("GetCurrentDirectoryA", {n, kOut}), n + 1) << "no room for the NUL";
  EXPECT_EQ(k.text(kOut), "untouched");
  EXPECT_EQ(k.call("GetCurrentDirectoryA", {n + 1, kOut}), n);
  EXPECT_EQ(k.text(kOut), real);

  uint32_t h = call("CreateFileA", {"made.txt"}, {kGenericWrite, 0, 0, kCreateNew, 0, 0});
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(k.kernel32().closeHandle(h));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"made.txt"});
  ASSERT_EQ(call("CreateDirectoryA", {"sub"}, {0}), 1u);
  ASSERT_EQ(call("SetCurrentDirectoryA", {"sub"}), 1u);
  // Both names are relative to the folder just entered, so the file moves down from the parent
  // into sub.
  EXPECT_EQ(call("MoveFileA", {"../made.txt", "here.txt"}), 1u);
  EXPECT_TRUE(std::filesystem::exists(path("sub/here.txt")));
}

// The name has letters outside ASCII, and its bytes must reach the file system unchanged in each
// of the three calls.
TEST_F(Folders, MakeAndRemoveAFolderOfAnyName) {
  ASSERT_EQ(call("CreateDirectoryA", {"%D/Prüfung-ä"}, {0}), 1u);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"Prüfung-ä"});
  EXPECT_EQ(call("GetFileAttributesA", {"%D/Prüfung-ä"}), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(call("RemoveDirectoryA", {"%D/Prüfung-ä"}), 1u);
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(Folders, DeleteMoveAndCopyFiles) {
  writeAll(path("a.txt"), "bytes of a");
  chmod(path("a.txt").c_str(), 0640);
  // A time long past cannot be mistaken for the moment of the copy.
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001
  utimensat(AT_FDCWD, path("a.txt").c_str(), old, 0);
  writeAll(path("dest.txt"), "to be replaced");
  // Differs from the source's 0640, so the check after the replacing copy can tell whose
  // permissions were kept.
  chmod(path("dest.txt").c_str(), 0600);

  // The last cell is 1, which forbids replacing a file; the target is new, so the copy goes ahead.
  ASSERT_EQ(call("CopyFileA", {"%D/a.txt", "%D/Prüfung-ä.txt"}, {1}), 1u);
  EXPECT_EQ(readAll(path("Prüfung-ä.txt")), "bytes of a");
  // The mask can be read only by setting it, so it is set to 0 and put back at once. A new file
  // gets its mode less the mask: 0640 stays 0640 under 022 and becomes 0600 under 077.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(modeOf(path("Prüfung-ä.txt")), 0640u & ~mask) << "the source's permissions";
  struct stat st;
  ASSERT_EQ(stat(path("Prüfung-ä.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "the source's time of the last write";

  // With 0 as the last cell an existing target is replaced.
  ASSERT_EQ(call("CopyFileA", {"%D/a.txt", "%D/dest.txt"}, {0}), 1u);
  EXPECT_EQ(readAll(path("dest.txt")), "bytes of a");
  EXPECT_EQ(modeOf(path("dest.txt")), 0600u) << "a file replaced keeps its permissions";

  ASSERT_EQ(call("MoveFileA", {"%D/Prüfung-ä.txt", "%D/moved.txt"}), 1u);
  EXPECT_EQ(readAll(path("moved.txt")), "bytes of a");
  ASSERT_EQ(call("CreateDirectoryA", {"%D/sub"}, {0}), 1u);
  ASSERT_EQ(call("MoveFileA", {"%D/sub", "%D/folder"}), 1u) << "a folder moves too";
  ASSERT_EQ(call("DeleteFileA", {"%D/moved.txt"}), 1u);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "dest.txt", "folder"}));
}

// One call that must fail: the function, its names with %D for the folder, the cells after them
// and the last error expected.
struct Refusal {
  const char* function;
  std::vector<std::string> names;
  std::vector<uint32_t> cells;
  uint32_t error;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.function;
  for (const std::string& n : r.names) *os << " " << n;
}

// Folders is already a testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class FolderRefusal : public Folders, public testing::WithParamInterface<Refusal> {};

// Each refusal with Windows' code, and the folder as it was.
TEST_P(FolderRefusal, GivesWindowsCodeAndChangesNothing) {
  writeAll(path("file.txt"), "data");
  writeAll(path("taken.txt"), "taken");
  writeAll(path("ro.txt"), "read-only");
  // POSIX lets a read-only file be unlinked if its folder is writable, so the refusal expected
  // from DeleteFileA cannot be left to unlink.
  chmod(path("ro.txt").c_str(), 0444);
  std::filesystem::create_directory(path("empty"));
  std::filesystem::create_directory(path("full"));
  writeAll(path("full/inside.txt"), "inside");
  auto before = contents(dir.path());
  const Refusal& r = GetParam();
  // GetFileAttributesA reports failure with a value of its own, since its result is a set of bits;
  // the other functions in the table return 0.
  uint32_t failed = std::string(r.function) == "GetFileAttributesA" ? INVALID_FILE_ATTRIBUTES : 0;
  EXPECT_EQ(call(r.function, r.names, r.cells), failed);
  EXPECT_EQ(k.lastError(), r.error);
  EXPECT_EQ(contents(dir.path()), before);
}

// The code depends on which part of a path is missing: the last name alone gives
// ERROR_FILE_NOT_FOUND, a folder on the way to it ERROR_PATH_NOT_FOUND. A file where a folder is
// needed gives ERROR_DIRECTORY. For a target that is taken, MoveFileA gives ERROR_ALREADY_EXISTS,
// while CopyFileA told not to replace gives ERROR_FILE_EXISTS.
const Refusal kRefusals[] = {
    {"SetCurrentDirectoryA", {"%D/missing"}, {}, ERROR_FILE_NOT_FOUND},
    {"SetCurrentDirectoryA", {"%D/missing/sub"}, {}, ERROR_PATH_NOT_FOUND},
    {"SetCurrentDirectoryA", {"%D/file.txt"}, {}, ERROR_DIRECTORY},
    {"CreateDirectoryA", {"%D/empty"}, {0}, ERROR_ALREADY_EXISTS},
    {"CreateDirectoryA", {"%D/file.txt"}, {0}, ERROR_ALREADY_EXISTS},
    {"CreateDirectoryA", {"%D/missing/new"}, {0}, ERROR_PATH_NOT_FOUND},
    {"RemoveDirectoryA", {"%D/full"}, {}, ERROR_DIR_NOT_EMPTY},
    {"RemoveDirectoryA", {"%D/missing"}, {}, ERROR_FILE_NOT_FOUND},
    {"RemoveDirectoryA", {"%D/missing/sub"}, {}, ERROR_PATH_NOT_FOUND},
    {"RemoveDirectoryA", {"%D/file.txt"}, {}, ERROR_DIRECTORY},
    {"DeleteFileA", {"%D/missing"}, {}, ERROR_FILE_NOT_FOUND},
    {"DeleteFileA", {"%D/missing/file.txt"}, {}, ERROR_PATH_NOT_FOUND},
    {"DeleteFileA", {"%D/empty"}, {}, ERROR_ACCESS_DENIED},
    {"DeleteFileA", {"%D/ro.txt"}, {}, ERROR_ACCESS_DENIED},
    {"MoveFileA", {"%D/file.txt", "%D/taken.txt"}, {}, ERROR_ALREADY_EXISTS},
    {"MoveFileA", {"%D/file.txt", "%D/empty"}, {}, ERROR_ALREADY_EXISTS},
    {"MoveFileA", {"%D/empty", "%D/full"}, {}, ERROR_ALREADY_EXISTS},
    {"MoveFileA", {"%D/missing", "%D/new"}, {}, ERROR_FILE_NOT_FOUND},
    {"MoveFileA", {"%D/file.txt", "%D/missing/new"}, {}, ERROR_PATH_NOT_FOUND},
    {"CopyFileA", {"%D/file.txt", "%D/taken.txt"}, {1}, ERROR_FILE_EXISTS},
    {"CopyFileA", {"%D/missing", "%D/new"}, {0}, ERROR_FILE_NOT_FOUND},
    {"CopyFileA", {"%D/empty", "%D/new"}, {0}, ERROR_ACCESS_DENIED},
    {"CopyFileA", {"%D/file.txt", "%D/file.txt"}, {0}, ERROR_SHARING_VIOLATION},
    {"CopyFileA", {"%D/file.txt", "%D/ro.txt"}, {0}, ERROR_ACCESS_DENIED},
    {"CopyFileA", {"%D/file.txt", "%D/empty"}, {0}, ERROR_ACCESS_DENIED},
    {"CopyFileA", {"%D/file.txt", "%D/missing/new"}, {0}, ERROR_PATH_NOT_FOUND},
    {"GetFileAttributesA", {"%D/missing"}, {}, ERROR_FILE_NOT_FOUND},
    {"GetFileAttributesA", {"%D/missing/file.txt"}, {}, ERROR_PATH_NOT_FOUND},
};
// No name function is given, so the tests are numbered and PrintTo tells which call a number
// stands for.
INSTANTIATE_TEST_SUITE_P(Cases, FolderRefusal, testing::ValuesIn(kRefusals));

TEST_F(Folders, Attributes) {
  writeAll(path("file.txt"), "data");
  writeAll(path("ro.txt"), "data");
  chmod(path("ro.txt").c_str(), 0444);
  writeAll(path(".hidden"), "data");
  std::filesystem::create_directory(path("folder"));
  std::filesystem::create_directory(path(".hidden-folder"));
  // A link's target is taken relative to the folder the link is in, so to-folder leads to the
  // folder beside it, while this one leads to nothing.
  ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
  ASSERT_EQ(symlink("folder", path("to-folder").c_str()), 0);
  // A leading dot makes a name hidden, except for "." and "..", which are plain folders. A file
  // without write permission is read-only, and the bits add up.
  const std::pair<const char*, uint32_t> cases[] = {
      {"file.txt", FILE_ATTRIBUTE_ARCHIVE},
      {"ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
      {".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {"folder", FILE_ATTRIBUTE_DIRECTORY},
      {".hidden-folder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {".", FILE_ATTRIBUTE_DIRECTORY},
      {"folder/..", FILE_ATTRIBUTE_DIRECTORY},
      {"dangling", FILE_ATTRIBUTE_ARCHIVE},  // the link itself
      {"to-folder", FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const auto& [name, bits] : cases)
    EXPECT_EQ(call("GetFileAttributesA", {"%D/" + std::string(name)}), bits) << name;
}

// A copy that cannot be written in full leaves no file of its own, and a
// file it was to replace as it was.
TEST_F(Folders, ACopyThatFailsLeavesNothing) {
  // Longer than the 70000 given to the fault below, so the copy breaks off partway.
  writeAll(path("a.txt"), std::string(100000, 'a'));
  writeAll(path("dest.txt"), "kept");
  ProcessStreams streams = Kernel32Host::quietStreams();
  streams.files = FileFault{FileCall::write, ENOSPC, 70000}.calls();
  // The failing file calls come in through the streams given to the constructor, so this needs a
  // host besides k.
  Kernel32Host full(streams);
  EXPECT_EQ(call(full, "CopyFileA", {"%D/a.txt", "%D/new.txt"}, {0}), 0u);
  EXPECT_EQ(full.lastError(), ERROR_DISK_FULL);
  EXPECT_EQ(call(full, "CopyFileA", {"%D/a.txt", "%D/dest.txt"}, {0}), 0u);
  EXPECT_EQ(full.lastError(), ERROR_DISK_FULL);
  // Any partly written or temporary file would show up as an extra name here.
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.txt", "dest.txt"}));
  EXPECT_EQ(readAll(path("dest.txt")), "kept");
}

// A file moves to another file system as a copy and a delete; a folder
// does not move there.
TEST_F(Folders, MoveToAnotherFileSystem) {
  std::filesystem::create_directory(path("mnt"));
  SmallTmpfs other(path("mnt"), 1 << 20);
  // Mounting needs rights that the machine running the tests may not grant, so the test is skipped
  // there.
  if (!other.mounted()) GTEST_SKIP() << "no tmpfs to mount: " << other.error();
  writeAll(path("a.txt"), "bytes of a");
  std::filesystem::create_directory(path("folder"));
  // A rename cannot cross file systems, so the bytes have to be copied and the source removed
  // afterwards.
  EXPECT_EQ(call("MoveFileA", {"%D/a.txt", "%D/mnt/a.txt"}), 1u);
  EXPECT_EQ(readAll(path("mnt/a.txt")), "bytes of a");
  EXPECT_FALSE(std::filesystem::exists(path("a.txt")));
  EXPECT_EQ(call("MoveFileA", {"%D/folder", "%D/mnt/folder"}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
  writeAll(path("b.txt"), "b");
  writeAll(path("mnt/b.txt"), "there");
  // The copying way must refuse a taken target as a plain rename within one file system does, and
  // leave its bytes alone.
  EXPECT_EQ(call("MoveFileA", {"%D/b.txt", "%D/mnt/b.txt"}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(readAll(path("mnt/b.txt")), "there");
}

// FlushFileBuffers needs a handle open for writing, as on Windows.
TEST_F(Folders, FlushNeedsAHandleOpenForWriting) {
  writeAll(path("file.txt"), "data");
  uint32_t reading = call("CreateFileA", {"%D/file.txt"}, {kGenericRead, 0, 0, kOpenExisting, 0, 0});
  uint32_t writing = call("CreateFileA", {"%D/file.txt"}, {kGenericWrite, 0, 0, kOpenExisting, 0, 0});
  // The handle is valid but was opened for reading alone, hence access denied and not an invalid
  // handle.
  EXPECT_EQ(k.call("FlushFileBuffers", {reading}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(k.call("FlushFileBuffers", {writing}), 1u);
}

}  // namespace
}  // namespace tarn::test
