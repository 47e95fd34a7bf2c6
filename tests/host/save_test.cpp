// SAVE: the image file it writes, and the image starting again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "tests/support/file_faults.h"
#include "tests/support/forth_run.h"
#include "vm/pe_format.h"

namespace tarn::test {
namespace {

// The tests here run Forth lines that SAVE the running system as a PE image, then read the file's
// bytes, start it again with runImage, or make the save fail. Two tables drive parameterized
// tests: one pairs a HERE, resource and subsystem with the header fields expected, the other lists
// file calls that are made to fail. Other failures come from the system itself: /dev/full, a
// file-size limit and a small tmpfs. A failed save is judged by the interpreter's report and by
// what is left on disk, since an older image must survive it.
std::vector<uint8_t> bytesOf(const std::string& path) {
  std::string s = readAll(path);
  return {s.begin(), s.end()};
}

// Every number is rounded in its own way. For Delivered, HERE 40A2A8 less 401000 is 92A8, rounded
// up to a multiple of 0x200 as sizeOfCode 0x9400; fileLength is 0x200 more. The resource size A8
// stays as it is in resourceRaw but becomes 0x1000 in resourceVirtual, and sizeOfImage is 0x101000
// plus that.
struct Shape {
  const char* name;
  const char* setup;   // hexadecimal: HERE, the resource, the subsystem
  uint32_t fileLength;
  uint32_t sizeOfCode;
  uint32_t resourceVirtual;
  uint32_t resourceRaw;
  // The resource's address less 400E00, rounded up to a multiple of 0x200: 40A200 gives 0x9400,
  // while 40A210 gives 0x9410 and so 0x9600.
  uint32_t resourcePointer;
  uint32_t sizeOfImage;
  uint8_t subsystem;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape;
// without it a failing case is printed as raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class SaveShape : public testing::TestWithParam<Shape> {};

TEST_P(SaveShape, HeaderFields) {
  const Shape& s = GetParam();
  TempDir dir;
  std::string out = dir.file("x.exe");
  RunResult r = runForth(std::string("HEX ") + s.setup + " DECIMAL SAVE " + out + "\n");
  ASSERT_NE(r.out.find(" Ok"), std::string::npos) << r.out;
  std::vector<uint8_t> f = bytesOf(out);
  // A wrong length ends the test here, because the reads below index into the file without
  // checking its size.
  ASSERT_EQ(f.size(), s.fileLength);
  EXPECT_EQ(pe::get32(f, 0x5C), s.sizeOfCode);
  EXPECT_EQ(pe::get32(f, 0x148), s.sizeOfCode);
  EXPECT_EQ(pe::get32(f, 0x168), s.resourceVirtual);
  EXPECT_EQ(pe::get32(f, 0x170), s.resourceRaw);
  EXPECT_EQ(pe::get32(f, 0xCC), s.resourceRaw);
  EXPECT_EQ(pe::get32(f, 0x174), s.resourcePointer);
  EXPECT_EQ(pe::get32(f, 0x90), s.sizeOfImage);
  EXPECT_EQ(f[0x9C], s.subsystem);
  // Everything else of the headers and the import area is the running image's.
  std::vector<uint8_t> kernel = bytesOf(forthExe());
  for (uint32_t at = 0; at < 0x3A0; ++at) {
    // These are the fields checked above; the last range covers two neighbours, resourceRaw and
    // resourcePointer. A further field that SAVE sets must be added here too, or its bytes are
    // compared with the kernel's.
    bool set = (at >= 0x5C && at < 0x60) || (at >= 0x90 && at < 0x94) || at == 0x9C ||
               (at >= 0xCC && at < 0xD0) || (at >= 0x148 && at < 0x14C) || (at >= 0x168 && at < 0x16C) ||
               (at >= 0x170 && at < 0x178);
    if (!set) {
      EXPECT_EQ(f[at], kernel[at]) << "byte 0x" << std::hex << at;
    }
  }
}

// The shapes of images of a few sizes, each HERE and resource block 0x4000
// above the kernel's end: the image a 1 MB application of this size would
// save (its headers counted from the file's start).
const Shape kShapes[] = {
    {"Delivered", "40A2A8 DP ! 40A200 A8 .rsrc GUI", 0x9600, 0x9400, 0x1000, 0xA8, 0x9400, 0x102000, 2},
    {"HereOnBoundary", "40A400 DP ! 40A200 A8 .rsrc", 0x9600, 0x9400, 0x1000, 0xA8, 0x9400, 0x102000, 3},
    {"NoResource", "40A000 DP ! 402E00 0 .rsrc", 0x9200, 0x9000, 0x1000, 0, 0x2000, 0x102000, 3},
    {"LargeResource", "40C000 DP ! 40A200 1001 .rsrc", 0xB200, 0xB000, 0x2000, 0x1001, 0x9400, 0x103000, 3},
    {"ResourceOffBoundary", "40C000 DP ! 40A210 20 .rsrc", 0xB200, 0xB000, 0x1000, 0x20, 0x9600, 0x102000, 3},
};
// GoogleTest needs these names to be unique within the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Save, SaveShape, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The cell at 72 +ORIGIN counts saves: it prints 1 before SAVE and 2 after, and the image greets
// with 2, so it is raised before the file is written. Storing START's CFA in the first cell of
// (MAIN) makes it the start word.
TEST(Save, RoundTrip) {
  TempDir dir;
  std::string out = dir.file("app.exe");
  RunResult r = runForth(
      "VOCABULARY TOOLS TOOLS DEFINITIONS : GREET .\" hello from \" 72 +ORIGIN ? ;\n"
      "FORTH DEFINITIONS : START TOOLS GREET ; 20 WIDTH !\n"
      "' START CFA ' (MAIN) ! 72 +ORIGIN ? SAVE " + out + " 72 +ORIGIN ?\n");
  EXPECT_NE(r.out.find("1 2  Ok"), std::string::npos) << r.out;
  RunResult again = runImage(out, "GREET DEPTH . WIDTH ? HERE 28 +ORIGIN @ = .\n");
  // The start word runs, then ABORT; the vocabulary and its words are there,
  // the stacks are fresh, and WIDTH comes from the boot table, not from the
  // running system's user variable.
  EXPECT_EQ(again.out,
            "hello from 2 \r\nTarn Forth 1.0\r\nGREET DEPTH . WIDTH ? HERE 28 +ORIGIN @ = .\r\n"
            "GREET? \r\n");
  // GREET is known only in TOOLS, so the line is repeated with that vocabulary chosen. After the
  // greeting, 0 is the depth, 31 is WIDTH despite the 20 stored before SAVE, and 1 says HERE
  // equals the cell at 28 +ORIGIN.
  RunResult tools = runImage(out, "TOOLS GREET DEPTH . WIDTH ? HERE 28 +ORIGIN @ = .\n");
  EXPECT_NE(tools.out.find("hello from 2 0 31 1  Ok"), std::string::npos) << tools.out;
}

// The word's second cell follows the save count. It is 0 and the first cell empty until a call,
// which makes it 1 and fills the first. SAVE raises the count to 2 but leaves the cell at 1; the
// next call makes it 2, both in the running system and in the saved image.
TEST(Save, KernelWordsRebindAfterSave) {
  TempDir dir;
  RunResult r = runForth(
      "KERNEL32: GetLastError ' GetLastError DUP 4 + ? @ 0= .\n"
      "GetLastError DROP ' GetLastError DUP 4 + ? @ 0= .\n"
      "SAVE " + dir.file("k.exe") + " ' GetLastError 4 + ? GetLastError DROP ' GetLastError 4 + ?\n");
  EXPECT_NE(r.out.find("0 1  Ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 0  Ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 2  Ok"), std::string::npos) << r.out;
  RunResult again = runImage(dir.file("k.exe"), "' GetLastError 4 + ? GetLastError DROP ' GetLastError 4 + ?\n");
  EXPECT_NE(again.out.find("1 2  Ok"), std::string::npos) << again.out;
}

TEST(Save, WithoutNameIsErrorThree) {
  // The length is given because the text starts with a zero character, where a plain literal would
  // end.
  EXPECT_EQ(said("SAVE"), std::string("\0? Name missed \r\n", 17));
}

TEST(Save, FailureReportsErrorAndLeavesNoFile) {
  TempDir dir;
  struct stat st;
  // The output cannot be created.
  RunResult r = runForth("SAVE /proc/no/such/x.exe\n1 .\n");
  EXPECT_NE(r.out.find("/proc/no/such/x.exe? Error \r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1  Ok"), std::string::npos);
  // The writes fail: the device is full; it is reported and left alone.
  r = runForth("SAVE /dev/full\n");
  EXPECT_NE(r.out.find("/dev/full? Error \r\n"), std::string::npos) << r.out;
  // SAVE must neither remove the device node nor put an ordinary file in its place.
  EXPECT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // The memory above HERE cannot hold the header copy: no file is made.
  // Only a HERE stored straight into DP gets there, above the dictionary's
  // region: the report prints no word and puts HERE back.
  std::string out = dir.file("late.exe");
  // 5242881 is 0x500001, so the 1 printed shows HERE at 0x500000 or below again, which 0x500F00 is
  // not.
  r = runForth("HEX 500F00 DP ! DECIMAL SAVE " + out + "\nHERE 5242881 U< .\n");
  EXPECT_NE(r.out.find("late.exe\r\n? Error \r\nHERE 5242881 U< .\r\n1  Ok"), std::string::npos)
      << r.out;
  EXPECT_NE(stat(out.c_str(), &st), 0);
}

TEST(Save, ShortWriteRemovesThePartialFile) {
  // A file-size limit below the image's size: the second write comes up short.
  TempDir dir;
  std::string out = dir.file("short.exe");
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process that exceeds the limit; ignored, it lets the write return
  // an error.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, since raising a hard limit again needs privilege.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  RunResult r = runForth("SAVE " + out + "\n");
  // Both settings are restored before the checks, so a failing check cannot leave them to later
  // tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_NE(r.out.find("short.exe? Error \r\n"), std::string::npos) << r.out;
  struct stat st;
  EXPECT_NE(stat(out.c_str(), &st), 0);
}

struct SaveFault {
  const char* name;
  FileFault fault;
};

void PrintTo(const SaveFault& f, std::ostream* os) { *os << f.name; }

class SaveFailure : public testing::TestWithParam<SaveFault> {};

TEST_P(SaveFailure, KeepsTheOldImageByteForByte) {
  RunOptions o;
  o.files = GetParam().fault.calls();
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an image" : "a new image");
    TempDir dir;
    std::string out = dir.file("app.exe");
    // The text after the kernel's bytes makes a cut or replaced file differ from the old one.
    const std::string old = readAll(forthExe()) + "an older image";
    if (existing) writeAll(out, old);
    RunResult r = runForth("SAVE " + out + "\n1 .\n", o);
    EXPECT_NE(r.out.find("app.exe? Error \r\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1  Ok"), std::string::npos) << r.out;
    if (existing) {
      EXPECT_EQ(readAll(out), old);
      // The exact list also shows that no temporary file stays beside the image.
      EXPECT_EQ(dir.names(), std::vector<std::string>{"app.exe"});
    } else {
      EXPECT_EQ(dir.names(), std::vector<std::string>{});
    }
  }
}

// The rows go through the steps of a save in order, up to the rename. Of the write rows, 100 lies
// inside the 0x3A0 bytes of headers and imports, the others at their end or 4096 beyond.
const SaveFault kSaveFaults[] = {
    {"CreateDiskFull", {FileCall::create, ENOSPC}},
    {"HeaderWriteDiskFull", {FileCall::write, ENOSPC, 100}},
    {"BodyWriteDiskFull", {FileCall::write, ENOSPC, 0x3A0 + 4096}},
    {"BodyWriteDeviceError", {FileCall::write, EIO, 0x3A0}},
    {"FsyncDeviceError", {FileCall::fsync, EIO}},
    {"CloseDiskFull", {FileCall::close, ENOSPC}},
    {"RenameDenied", {FileCall::rename, EACCES}},
};
INSTANTIATE_TEST_SUITE_P(Save, SaveFailure, testing::ValuesIn(kSaveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Save, OverAnImageKeepsItsModeAndTheLinkToIt) {
  TempDir dir;
  writeAll(dir.file("real.exe"), "an older image");
  ASSERT_EQ(chmod(dir.file("real.exe").c_str(), 0750), 0);
  ASSERT_EQ(symlink("real.exe", dir.file("app.exe").c_str()), 0);
  // A save under a new name gives the bytes to expect, as both runs start from the same kernel.
  RunResult fresh = runForth("SAVE " + dir.file("fresh.exe") + "\n");
  RunResult over = runForth("SAVE " + dir.file("app.exe") + "\n");
  ASSERT_NE(over.out.find(" Ok"), std::string::npos) << over.out;
  std::string image = readAll(dir.file("fresh.exe"));
  EXPECT_GT(image.size(), 0x3A0u);
  EXPECT_EQ(readAll(dir.file("real.exe")), image);
  EXPECT_EQ(modeOf(dir.file("real.exe")), 0750u);
  struct stat st;
  // lstat looks at the link itself, where stat would follow it to real.exe.
  ASSERT_EQ(lstat(dir.file("app.exe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"app.exe", "fresh.exe", "real.exe"}));
}

// A real full disk: a 64 KB tmpfs, where the system allows mounting one.
class SaveOnFullDisk : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    disk_ = dir_.file("disk");
    ASSERT_EQ(mkdir(disk_.c_str(), 0755), 0);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    mounted_ = true;
  }
  // GoogleTest calls this even when SetUp skipped, hence the flag. It runs before dir_ is
  // destroyed, so the mount is gone by then; MNT_DETACH works even while the disk is busy.
  void TearDown() override {
    if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
  }
  TempDir dir_;
  std::string disk_;
  bool mounted_ = false;
};

TEST_F(SaveOnFullDisk, KeepsTheOldImageByteForByte) {
  std::string out = disk_ + "/app.exe";
  ASSERT_NE(runForth("SAVE " + out + "\n").out.find(" Ok"), std::string::npos);
  const std::string old = readAll(out);
  // Fill what is left of the disk.
  std::string filler = disk_ + "/filler";
  int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // errno is read before close, which could change it.
  EXPECT_EQ(errno, ENOSPC);
  close(fd);
  // NEWER makes this image differ from the first, so the last check can tell that the file was
  // replaced. Each run starts from the kernel, so it is defined again below.
  RunResult r = runForth(": NEWER ; SAVE " + out + "\n");
  EXPECT_NE(r.out.find("app.exe? Error \r\n"), std::string::npos) << r.out;
  EXPECT_EQ(readAll(out), old);
  EXPECT_EQ(namesIn(disk_), (std::vector<std::string>{"app.exe", "filler"}));
  // With room again the same SAVE replaces it.
  unlink(filler.c_str());
  r = runForth(": NEWER ; SAVE " + out + "\n");
  EXPECT_NE(r.out.find(" Ok"), std::string::npos) << r.out;
  EXPECT_NE(readAll(out), old);
}

TEST(Save, WindowedImageHasNoConsole) {
  TempDir dir;
  std::string out = dir.file("gui.exe");
  // START reads address 0. In the windowed image the fault ends the process with its code and one
  // line on the error output, not with a report from the interpreter.
  runForth(": START 0 @ ; ' START CFA ' (MAIN) ! GUI SAVE " + out + "\n");
  RunResult r = runImage(out, "");
  EXPECT_EQ(static_cast<uint32_t>(r.exitCode), 0xC0000005u);
  EXPECT_EQ(r.err, "tarn: Access violation at 00000000\n");
  // No file has this name, so this is the exit code for an image that cannot be opened.
  RunResult quiet = runImage(out + "x", "");
  EXPECT_EQ(quiet.exitCode, 2);
}

}  // namespace
}  // namespace tarn::test
