// Opening, editing and saving an image from the console, as the scripts of
// docs/device-image.md do: a save replaces the file whole or not at all, and
// says which.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "tests/editor/device_harness.h"
#include "tests/support/file_faults.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/forth_run.h"

namespace tarn::test::device {
namespace {

RunResult runScript(const std::string& script, const std::string& file,
                    PosixFileCalls files = {}) {
  RunOptions o;
  o.arguments = {file};
  o.files = std::move(files);
  return runImage(editorCoreExe(), script, o);
}

std::string cycleScript() { return readAll(sourceDir() + "/bench/hex/cycle.fs"); }

// The file the writer makes of an image, for comparison.
std::string saved(const std::string& hex) { return runJob({hex, "", true, ""}).output; }

// The cycle script on an accepted image, also at a path with spaces, which
// reaches the script as one argument.
TEST(Headless, CycleScriptRewritesTheImage) {
  const std::string script = cycleScript();
  ASSERT_FALSE(script.empty());
  for (const char* name : {"t5100-1840.hex", "t5100-classic.hex"}) {
    for (const char* folder : {"", "a folder/with two spaces"}) {
      SCOPED_TRACE(std::string(name) + " in '" + folder + "'");
      TempDir dir;
      std::string path = dir.file(std::string(folder) + (*folder ? "/an image.hex" : "image.hex"));
      if (*folder) {
        mkdir(dir.file("a folder").c_str(), 0755);
        mkdir(dir.file(folder).c_str(), 0755);
      }
      std::string in = fixture(name);
      writeAll(path, in);
      RunResult r = runScript(script, path);
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_NE(r.out.find("ARG HEX-OPEN DUP .\r\n1  Ok"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("EXIT-CODE BYE\r\n0 "), std::string::npos) << r.out;
      EXPECT_EQ(readAll(path), saved(in));
    }
  }
}

TEST(Headless, RefusedMissingOrEmptyFilesAreLeftAlone) {
  const std::string script = cycleScript();
  TempDir dir;
  const std::string other = ":0400000001020304F2\n:00000001FF\n";
  writeAll(dir.file("other.hex"), other);
  writeAll(dir.file("empty.hex"), "");
  for (const char* name : {"other.hex", "empty.hex", "missing.hex"}) {
    SCOPED_TRACE(name);
    RunResult r = runScript(script, dir.file(name));
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("ARG HEX-OPEN DUP .\r\n0  Ok"), std::string::npos) << r.out;
  }
  EXPECT_EQ(readAll(dir.file("other.hex")), other);
  EXPECT_EQ(readAll(dir.file("empty.hex")), "");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"empty.hex", "other.hex"}));
}

// HEX-SAVE tells its outcome: 0 for a file written, ERROR_INVALID_HANDLE (6)
// with no image open: before any HEX-OPEN, after a refused one, and after
// the one save that an open allows.
TEST(Headless, SaveTellsWhetherItWrote) {
  TempDir dir;
  std::string a = dir.file("a.hex"), other = dir.file("other.hex");
  writeAll(a, fixture("t5100-1840.hex"));
  writeAll(other, ":00000001FF\n");
  std::vector<std::string> r = sayEach({
      "HEX-SAVE .",
      "\" " + a + "\" HEX-OPEN . HEX-SAVE . HEX-SAVE .",
      "\" " + a + "\" HEX-OPEN . \" " + other + "\" HEX-OPEN . HEX-SAVE .",
  });
  EXPECT_EQ(r, (std::vector<std::string>{"6 ", "1 0 6 ", "1 0 6 "}));
  EXPECT_EQ(readAll(a), saved(fixture("t5100-1840.hex")));
  EXPECT_EQ(readAll(other), ":00000001FF\n");
}

// HEX-OPEN locks the image against other Tarn processes until HEX-SAVE has
// written it back; a second HEX-OPEN, a refused file and a failed open let
// the lock go. The lock is tried here by a LOCK of the same file in the same
// process, which waits for it as another process would (for 100 ms here)
// and then answers ERROR_SHARING_VIOLATION (32).
TEST(Headless, OpenLocksTheFileUntilItIsSaved) {
  TempDir dir;
  std::string a = dir.file("a.hex"), b = dir.file("b.hex"), other = dir.file("other.hex");
  writeAll(a, fixture("t5100-1840.hex"));
  writeAll(b, fixture("t5100-classic.hex"));
  writeAll(other, ":00000001FF\n");
  auto str = [](const std::string& path) { return "\" " + path + "\" "; };
  const std::string tryLock = str(a) + "TRY";
  const std::string script = "DECIMAL : TRY ( addr -- )  LOCK DUP . IF ELSE CLOSE . THEN ;\n" +
                             str(a) + "HEX-OPEN .\n" + tryLock + "\nHEX-SAVE .\n" + tryLock + "\n" +
                             str(a) + "HEX-OPEN . " + str(b) + "HEX-OPEN .\n" + tryLock + "\n" +
                             str(other) + "HEX-OPEN . " + str(other) + "TRY\n";
  RunOptions o;
  o.lockWait = std::chrono::milliseconds(100);
  RunResult r = runImage(editorCoreExe(), script, o);
  std::vector<std::string> said;  // each line's output, before its " Ok"
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() >= 4 && line.compare(line.size() - 4, 4, " Ok\r") == 0)
      said.push_back(line.substr(0, line.size() - 4));
  }
  EXPECT_EQ(said, (std::vector<std::string>{"", "1 ", "32 ", "0 ", "0 0 ", "1 1 ", "0 0 ",
                                           "0 0 0 "}))
      << r.out;
}

// HEX-OPEN reads the whole file, also past 64 KiB: here the fixture's
// records twenty-five times over before its end record.
TEST(Headless, OpenReadsALargeFileWhole) {
  const std::string in = fixture("t5100-classic.hex");
  const size_t end = in.rfind(":00000001FF");
  std::string large;
  for (int i = 0; i < 25; ++i) large += in.substr(0, end);
  large += in.substr(end);
  ASSERT_GT(large.size(), 0x10000u);
  TempDir dir;
  writeAll(dir.file("large.hex"), large);
  EXPECT_EQ(say("\" " + dir.file("large.hex") + "\" HEX-OPEN . fSize @ . HEX-SAVE ."),
            "1 " + std::to_string(large.size()) + " 0 ");
  EXPECT_EQ(readAll(dir.file("large.hex")), saved(in));
}

// A second HEX-OPEN ends the first file's editing unwritten; HEX-SAVE writes
// only the file that is open, and only once.
TEST(Headless, OpenClosesTheEarlierFile) {
  TempDir dir;
  std::string a = fixture("t5100-1840.hex");
  std::string b = fixture("t5100-classic.hex");
  writeAll(dir.file("a.hex"), a);
  writeAll(dir.file("b.hex"), b);
  std::string script = "\" " + dir.file("a.hex") + "\" HEX-OPEN .\n\" " + dir.file("b.hex") +
                       "\" HEX-OPEN .\nHEX-SAVE hFile ? HEX-SAVE\n";
  RunResult r = runImage(editorCoreExe(), script);
  EXPECT_NE(r.out.find("HEX-OPEN .\r\n1  Ok\r\n\" "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("HEX-SAVE hFile ? HEX-SAVE\r\n0  Ok"), std::string::npos) << r.out;
  EXPECT_EQ(readAll(dir.file("a.hex")), a);
  EXPECT_EQ(readAll(dir.file("b.hex")), saved(b));
}

// How the save of the cycle script fails, and what HEX-SAVE then answers
// (decimal, as the script prints it).
struct SaveFault {
  const char* name;
  std::optional<FileFault> fault;  // none: a real tmpfs with no room left
  const char* code;
};

void PrintTo(const SaveFault& f, std::ostream* os) { *os << f.name; }

class HeadlessSaveFault : public ::testing::TestWithParam<SaveFault> {};

TEST_P(HeadlessSaveFault, CycleScriptFailsAndTheFileIsAsItWas) {
  const SaveFault& f = GetParam();
  TempDir dir;
  std::optional<SmallTmpfs> disk;  // on dir itself, unmounted before dir goes
  std::vector<std::string> left = {"image.hex"};
  if (!f.fault) {
    disk.emplace(dir.path(), 16384);
    if (!disk->mounted())
      GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(disk->error());
  }
  std::string path = dir.file("image.hex");
  const std::string old = fixture("t5100-classic.hex");
  writeAll(path, old);
  if (!f.fault) {
    ASSERT_TRUE(fill(dir.file("filler"))) << "the tmpfs does not fill up";
    left.insert(left.begin(), "filler");
  }
  RunResult r = runScript(cycleScript(), path, f.fault ? f.fault->calls() : PosixFileCalls{});
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("ARG HEX-OPEN DUP .\r\n1  Ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(std::string("EXIT-CODE BYE\r\n") + f.code + " "), std::string::npos)
      << r.out;
  EXPECT_EQ(readAll(path), old);
  EXPECT_EQ(dir.names(), left);  // no new file left behind
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HeadlessSaveFault,
    ::testing::Values(SaveFault{"FullTmpfs", std::nullopt, "112"},
                      SaveFault{"NoRoomAtAll", FileFault{FileCall::write, ENOSPC, 0}, "112"},
                      SaveFault{"NoRoomAfter1000Bytes", FileFault{FileCall::write, ENOSPC, 1000},
                                "112"},
                      SaveFault{"WriteError", FileFault{FileCall::write, EIO, 4096}, "1117"},
                      SaveFault{"NoNewFile", FileFault{FileCall::create, EACCES}, "82"},
                      SaveFault{"RenameFails", FileFault{FileCall::rename, EBUSY}, "32"}),
    [](const auto& info) { return std::string(info.param.name); });

// The unit address and a key byte changed by a script.
TEST(Headless, ScriptedEdit) {
  const std::string script =
      "HEX\n"
      ": UA! ( b0 b1 b2 b3 -- )  EEPROM 1A + C!  EEPROM 18 + C!  EEPROM 16 + C!  EEPROM 14 + C! ;\n"
      ": .UA ( -- )  4 0 DO EEPROM 14 + I 2 * + C@ >H 2 TYPE LOOP ;\n"
      ": KEY! ( b slot j -- )  2 * SWAP 40 * + ROM 400 + + C! ;\n"
      "ARG HEX-OPEN DUP .\n"
      ".UA 0A 0B 0C 0D UA! .UA\n"
      "5A 1 0 KEY!\n"
      "HEX-SAVE BYE\n";
  TempDir dir;
  writeAll(dir.file("image.hex"), fixture("t5100-classic.hex"));
  RunResult r = runScript(script, dir.file("image.hex"));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("UA! .UA\r\n123456780A0B0C0D Ok"), std::string::npos) << r.out;
  DeviceImage im = parse(readAll(dir.file("image.hex")));
  EXPECT_EQ(im.flag, 1);
  EXPECT_EQ(im.unitAddress(), "\x0A\x0B\x0C\x0D");
  EXPECT_EQ(im.keyByte(1, 0), 0x5A);
  EXPECT_EQ(im.keyByte(0, 0), 0x01);
}

}  // namespace
}  // namespace tarn::test::device
