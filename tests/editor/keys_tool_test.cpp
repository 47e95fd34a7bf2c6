// tarn-keys, the batch tool for the UA and the keys of device images: each
// command on the fixtures, each wrong input, refused files and failed saves
// (which leave the file byte for byte as it was, and no other file), and the
// command in the build folder run by a shell as a production line runs it.
// The images lie at a path with spaces.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <memory>
#include <thread>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/editor/device_harness.h"
#include "tests/support/file_faults.h"
#include "tests/support/fixture_keys.h"
#include "tests/support/forth_run.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/tarn_process.h"
#include "tests/support/without_override.h"
#include "win32/errors.h"

namespace tarn::test::device {
namespace {

using Key = std::array<uint8_t, 32>;

// One run of tarn-keys.exe in this process; "@" in an argument stands for
// the image's path.
RunResult keys(std::vector<std::string> args, const std::string& path,
               PosixFileCalls files = {},
               std::chrono::milliseconds lockWait = kLockWait) {
  for (std::string& a : args)
    for (size_t at; (at = a.find('@')) != std::string::npos;) a.replace(at, 1, path);
  RunOptions o;
  o.arguments = std::move(args);
  o.files = std::move(files);
  o.lockWait = lockWait;
  return runImage(buildDir() + "/tarn-keys.exe", "", o);
}

std::string withPath(std::string text, const std::string& path) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, path);
  return text;
}

// An image file in a folder of its own, both names with spaces.
class Bench {
 public:
  explicit Bench(const std::optional<std::string>& content) {
    mkdir(folder().c_str(), 0755);
    if (content) writeAll(path_, *content);
  }
  const std::string& path() const { return path_; }
  std::string folder() const { return dir_.file("a folder"); }
  std::vector<std::string> names() const { return namesIn(folder()); }

 private:
  TempDir dir_;
  std::string path_ = dir_.file("a folder/an image.hex");
};

const char kDigits[] = "0123456789ABCDEF";

// What show prints: the UA text, then each slot's key text or off; the
// fixtures' keys except for the slot `changed`, which shows `text`.
std::string shown(const std::string& ua, int changed = -1, const std::string& text = {}) {
  std::string s = "UA " + ua + "\n";
  for (int slot = 0; slot < 16; ++slot) {
    std::string t = slot == changed ? text : fixtureSlotOn(slot) ? fixtureKeyText(slot) : "off";
    s += std::string(1, kDigits[slot]) + " " + t + "\n";
  }
  return s;
}

std::string textOf(const Key& key) {
  uint8_t b[32];
  for (int j = 0; j < 32; ++j) b[j] = key[j];
  return keyText(b);
}

// A key whose bytes all differ from the fixtures'.
Key pattern(unsigned seed) {
  Key k;
  for (unsigned j = 0; j < 32; ++j) k[j] = static_cast<uint8_t>(seed * 29 + j * 11 + 7);
  return k;
}

// The text with a space after every pair of digits and two after each group.
std::string spaced(const std::string& text) {
  std::string s = " ";
  for (size_t i = 0; i < text.size(); i += 2) s += text.substr(i, 2) + (i % 8 == 6 ? "  " : " ");
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const char* const kFixtures[] = {"t5100-1840.hex", "t5100-classic.hex", "t5100-16f88.hex"};

TEST(Keys, ShowPrintsTheUaAndEverySlot) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const std::string in = fixture(name);
    Bench b(in);
    RunResult r = keys({"show", "@"}, b.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, shown(kFixtureUaText));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readAll(b.path()), in);
  }
}

// A command that changes the image: what it is given and what the image then
// holds. slot -1: no key changes; ua empty: the fixtures' UA stays.
struct Edit {
  const char* name;
  std::vector<std::string> args;
  int slot;
  Key key;
  std::string ua;
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

uint8_t hexByte(const std::string& two) { return static_cast<uint8_t>(std::stoul(two, nullptr, 16)); }

class KeysEdit : public testing::TestWithParam<Edit> {};

// The saved image holds exactly the change: every other byte of the ROM, the
// EEPROM and the ID and configuration words is as the fixture gave it; show
// reads the change back.
TEST_P(KeysEdit, ChangesOnlyWhatItSays) {
  const Edit& e = GetParam();
  for (const char* name : {"t5100-1840.hex", "t5100-classic.hex"}) {
    SCOPED_TRACE(name);
    const std::string in = fixture(name);
    Bench b(in);
    RunResult r = keys(e.args, b.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    DeviceImage want = parse(in);
    if (e.slot >= 0)
      for (unsigned j = 0; j < 32; ++j) want.rom[0x400 + 64 * e.slot + 2 * j] = static_cast<char>(e.key[j]);
    std::string ua = e.ua.empty() ? kFixtureUaText : e.ua;
    for (unsigned k = 0; k < 4; ++k) want.eeprom[20 + 2 * k] = static_cast<char>(hexByte(ua.substr(2 * k, 2)));
    DeviceImage got = parse(readAll(b.path()));
    EXPECT_EQ(got.flag, 1);
    EXPECT_EQ(got.rom, want.rom);
    EXPECT_EQ(got.eeprom, want.eeprom);
    EXPECT_EQ(got.ids, want.ids);
    EXPECT_EQ(b.names(), std::vector<std::string>{"an image.hex"});

    bool on = false;
    for (uint8_t byte : e.key) on |= byte != 0;
    std::string text = on ? textOf(e.key) : "off";
    EXPECT_EQ(keys({"show", "@"}, b.path()).out, shown(ua, e.slot, text));
  }
}

const Key kZero{};

INSTANTIATE_TEST_SUITE_P(
    Commands, KeysEdit,
    testing::Values(
        Edit{"SetUa", {"set-ua", "@", "0A0B0C0D"}, -1, {}, "0A0B0C0D"},
        Edit{"SetUaWithSpacesBetweenBytes", {"set-ua", "@", " AB CD  EF 01 "}, -1, {}, "ABCDEF01"},
        Edit{"SetKeyOfASlotThatIsOn", {"set-key", "@", "3", textOf(pattern(1))}, 3, pattern(1), ""},
        Edit{"SetKeySwitchesAnOffSlotOn", {"set-key", "@", "1", textOf(pattern(2))}, 1, pattern(2), ""},
        Edit{"SetKeyWithSpacesBetweenBytes", {"set-key", "@", "F", spaced(textOf(pattern(3)))}, 15,
             pattern(3), ""},
        // 256 characters: more than a count byte holds.
        Edit{"SetKeyOf256Characters", {"set-key", "@", "9", std::string(192, ' ') + textOf(pattern(4))}, 9,
             pattern(4), ""},
        Edit{"SetKeyOfZerosSwitchesTheSlotOff", {"set-key", "@", "0", std::string(64, '0')}, 0, kZero,
             ""},
        Edit{"ClearKey", {"clear-key", "@", "7"}, 7, kZero, ""},
        Edit{"ClearKeyOfASlotThatIsOff", {"clear-key", "@", "2"}, 2, kZero, ""},
        Edit{"ClearKeyOfSlotA", {"clear-key", "@", "A"}, 10, kZero, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A command that is refused: exit code and the exact message on standard
// error ("@" the path); nothing on standard output and the file, when there
// is one, left as it was with nothing beside it. content: the file's bytes
// (none: there is no file).
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  std::string err;
  std::optional<std::string> content = fixture("t5100-1840.hex");
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class KeysRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(KeysRefusal, SaysWhyAndLeavesTheFile) {
  const Refusal& c = GetParam();
  Bench b(c.content);
  const std::vector<std::string> before = b.names();
  RunResult r = keys(c.args, b.path());
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.err, withPath(c.err, b.path()));
  EXPECT_EQ(r.out, "");
  if (c.content) {
    EXPECT_EQ(readAll(b.path()), *c.content);
  }
  EXPECT_EQ(b.names(), before);
}

const std::string kKey = fixtureKeyText(0);  // 64 digits, letters among them
const char kUsage[] = "tarn-keys: wrong number of arguments\nusage: tarn-keys ";
const char kNotSlot[] = "not one digit 0-F";

// The message of a field that fails the check: which field, the argument,
// and why, as the window says it.
std::string bad(const std::string& field, const std::string& arg, const std::string& why) {
  return "Incorrect UA or key !\n" + field + " '" + arg + "': " + why + "\n";
}
const std::string kOther = ":0400000001020304F2\n:00000001FF\n";  // no signature

// The fixture with the checksum of its third line wrong.
std::string badChecksum() {
  std::string s = fixture("t5100-1840.hex");
  size_t end = s.find('\n', s.find('\n', s.find('\n') + 1) + 1);
  s[end - 1] = s[end - 1] == '0' ? '1' : '0';
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, KeysRefusal,
    testing::Values(
        Refusal{"UnknownCommand", {"frob", "@"}, 2,
                "tarn-keys: unknown command frob\nTry: tarn-keys --help\n"},
        Refusal{"CommandInUpperCase", {"SHOW", "@"}, 2,
                "tarn-keys: unknown command SHOW\nTry: tarn-keys --help\n"},
        Refusal{"ShowWithoutFile", {"show"}, 2, std::string(kUsage) + "show FILE\n"},
        Refusal{"ShowWithTwoFiles", {"show", "@", "@"}, 2, std::string(kUsage) + "show FILE\n"},
        Refusal{"SetUaWithoutUa", {"set-ua", "@"}, 2, std::string(kUsage) + "set-ua FILE UA\n"},
        Refusal{"SetUaEmpty", {"set-ua", "@", ""}, 2, std::string(kUsage) + "set-ua FILE UA\n"},
        Refusal{"SetKeyWithoutKey", {"set-key", "@", "3"}, 2,
                std::string(kUsage) + "set-key FILE SLOT KEY\n"},
        Refusal{"SetKeyWithOneTooMany", {"set-key", "@", "3", kKey, "00"}, 2,
                std::string(kUsage) + "set-key FILE SLOT KEY\n"},
        Refusal{"ClearKeyWithoutSlot", {"clear-key", "@"}, 2,
                std::string(kUsage) + "clear-key FILE SLOT\n"},
        Refusal{"UaOf7Digits", {"set-ua", "@", "0A0B0C0"}, 2, bad("UA", "0A0B0C0", "7 digits, 8 needed")},
        Refusal{"UaOf9Digits", {"set-ua", "@", "0A0B0C0D0"}, 2,
                bad("UA", "0A0B0C0D0", "9 digits, 8 needed")},
        Refusal{"UaInLowerCase", {"set-ua", "@", "0a0b0c0d"}, 2,
                bad("UA", "0a0b0c0d", "no digit 0-9 A-F at character 2")},
        Refusal{"UaWithANonDigit", {"set-ua", "@", "0A0B0C0G"}, 2,
                bad("UA", "0A0B0C0G", "no digit 0-9 A-F at character 8")},
        Refusal{"UaWithASpaceInsideAByte", {"set-ua", "@", "0 A0B0C0D"}, 2,
                bad("UA", "0 A0B0C0D", "a space inside a byte at character 2")},
        Refusal{"UaWithATab", {"set-ua", "@", "0A0B\t0C0D"}, 2,
                bad("UA", "0A0B\t0C0D", "no digit 0-9 A-F at character 5")},
        Refusal{"SlotG", {"set-key", "@", "G", kKey}, 2, bad("Slot", "G", kNotSlot)},
        Refusal{"Slot16", {"clear-key", "@", "16"}, 2, bad("Slot", "16", kNotSlot)},
        Refusal{"SlotInLowerCase", {"clear-key", "@", "a"}, 2, bad("Slot", "a", kNotSlot)},
        Refusal{"SlotMinus1", {"clear-key", "@", "-1"}, 2, bad("Slot", "-1", kNotSlot)},
        Refusal{"BadSlotBeforeBadKey", {"set-key", "@", "X", "00"}, 2, bad("Slot", "X", kNotSlot)},
        Refusal{"KeyOf63Digits", {"set-key", "@", "3", kKey.substr(1)}, 2,
                bad("Key 3", kKey.substr(1), "63 digits, 64 needed")},
        Refusal{"KeyOf65Digits", {"set-key", "@", "3", kKey + "0"}, 2,
                bad("Key 3", kKey + "0", "65 digits, 64 needed")},
        Refusal{"KeyInLowerCase", {"set-key", "@", "E", lower(kKey)}, 2,
                bad("Key E", lower(kKey),
                    "no digit 0-9 A-F at character " +
                        std::to_string(kKey.find_first_of("ABCDEF") + 1))},
        Refusal{"KeyWithASpaceInsideAByte", {"set-key", "@", "3", "1 " + kKey.substr(1)}, 2,
                bad("Key 3", "1 " + kKey.substr(1), "a space inside a byte at character 2")},
        // The message quotes as much of it as a path may have.
        Refusal{"KeyLongerThanAnyField", {"set-key", "@", "3", std::string(1100, '0')}, 2,
                bad("Key 3", std::string(1024, '0'), "too long")},
        Refusal{"BadUaBeforeARefusedFile", {"set-ua", "@", "XYZ"}, 2,
                bad("UA", "XYZ", "no digit 0-9 A-F at character 1"), kOther}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Files, KeysRefusal,
    testing::Values(
        Refusal{"ShowOfAnotherDevice", {"show", "@"}, 1,
                "It is not xxxx-5100 !\n@: no device signature\n", kOther},
        Refusal{"SetUaOfAnotherDevice", {"set-ua", "@", "0A0B0C0D"}, 1,
                "It is not xxxx-5100 !\n@: no device signature\n", kOther},
        Refusal{"SetKeyOnABadChecksum", {"set-key", "@", "3", kKey}, 1,
                "It is not xxxx-5100 !\n@: line 3: bad checksum\n", badChecksum()},
        Refusal{"ClearKeyOfAnEmptyFile", {"clear-key", "@", "3"}, 1,
                "It is not xxxx-5100 !\n@: empty file\n", ""},
        Refusal{"ShowOfAMissingFile", {"show", "@"}, 1,
                "Cannot open @ !\nThe system cannot find the file specified.\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

using win32::reason;

// How a save fails, and the error it reports. told: the message can reach
// standard error (a failing write fails that write too).
struct SaveFault {
  const char* name;
  std::optional<FileFault> fault;  // none: a real tmpfs with no room left
  uint32_t code;
  bool told = true;
  // What the message says after its first line, "#" the image's folder;
  // empty: the system's reason for code.
  std::string why = {};
};

void PrintTo(const SaveFault& f, std::ostream* os) { *os << f.name; }

class KeysSaveFault : public testing::TestWithParam<SaveFault> {};

TEST_P(KeysSaveFault, SaysWhyAndLeavesTheFile) {
  const SaveFault& f = GetParam();
  const std::string in = fixture("t5100-classic.hex");
  Bench b(in);
  std::optional<SmallTmpfs> disk;
  std::vector<std::string> left = {"an image.hex"};
  if (!f.fault) {
    disk.emplace(b.folder(), 16384);
    if (!disk->mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(disk->error());
    writeAll(b.path(), in);
    ASSERT_TRUE(fill(b.folder() + "/filler")) << "the tmpfs does not fill up";
    left.push_back("filler");
  }
  RunResult r = keys({"set-ua", "@", "0A0B0C0D"}, b.path(), f.fault ? f.fault->calls() : PosixFileCalls{});
  EXPECT_EQ(r.exitCode, 3);
  if (f.told) {
    std::string why = f.why.empty() ? reason(f.code) : f.why;
    if (size_t at = why.find('#'); at != std::string::npos) why.replace(at, 1, b.folder());
    EXPECT_EQ(r.err, "Cannot write " + b.path() + " !\n" + why + "\n");
  }
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readAll(b.path()), in);
  EXPECT_EQ(b.names(), left);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KeysSaveFault,
    testing::Values(SaveFault{"FullTmpfs", std::nullopt, win32::ERROR_DISK_FULL},
                    SaveFault{"NoNewFile", FileFault{FileCall::create, EACCES}, win32::ERROR_CANNOT_MAKE,
                              true, "The folder # does not let a new file be made in it."},
                    SaveFault{"FlushFails", FileFault{FileCall::fsync, EIO}, win32::ERROR_IO_DEVICE},
                    SaveFault{"RenameFails", FileFault{FileCall::rename, EBUSY},
                              win32::ERROR_SHARING_VIOLATION},
                    SaveFault{"NoRoomAfter1000Bytes", FileFault{FileCall::write, ENOSPC, 1000},
                              win32::ERROR_DISK_FULL, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keys, HelpAndNoArgumentsPrintTheUsage) {
  RunResult help = keys({"--help"}, "");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: tarn-keys COMMAND FILE [ARGUMENTS]\n", 0), 0u) << help.out;
  for (const char* line : {"\n  show FILE ", "\n  set-ua FILE UA ", "\n  set-key FILE SLOT KEY ",
                           "\n  clear-key FILE SLOT ", "\n  --help, -h ", "\n  --version ",
                           "\nExit codes: 0 done; 1 ", "; 4 another program kept the file",
                           "; 5 standard output could not be written."})
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  RunResult h = keys({"-h"}, "");
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_EQ(h.out, help.out);
  RunResult none = keys({}, "");
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, help.out);
  EXPECT_EQ(none.err, "");
  RunResult version = keys({"--version"}, "");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "tarn-keys " TARN_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// Output that cannot be written is no success: show to a full disk (and the
// usage) says so in one line on standard error and ends with exit code 5;
// a command that failed anyway keeps its own code.
TEST(KeysCommand, OutputThatCannotBeWrittenFailsTheCommand) {
  Bench b(fixture("t5100-1840.hex"));
  const std::string full =
      "tarn-keys: cannot write standard output: There is not enough space on the disk.\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  for (const Case& c : {Case{{"show", b.path()}, 5, full}, Case{{"--help"}, 5, full},
                        Case{{"show", b.folder() + "/missing.hex"}, 1, ""}}) {
    SCOPED_TRACE(c.args[0]);
    Process run(Program{buildDir() + "/tarn-keys"}, c.args, {}, "", "/dev/full");
    EXPECT_EQ(run.wait(), c.code);
    if (c.code == 5) {
      EXPECT_EQ(run.err(), c.err);
    } else {
      EXPECT_NE(run.err().find("Cannot open "), std::string::npos) << run.err();
    }
  }
  Process fine(Program{buildDir() + "/tarn-keys"}, {"show", b.path()}, {}, "", "/dev/null");
  EXPECT_EQ(fine.wait(), 0);
  EXPECT_EQ(fine.err(), "");
}

// Single quotes around a text for the shell.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The command build/tarn-keys in a shell loop, as docs/tarn-keys.md shows
// it: consecutive UAs for the images of a folder, then each one shown.
TEST(KeysCommand, ProductionLineGivesConsecutiveUas) {
  Bench b(std::nullopt);
  const std::string in = fixture("t5100-1840.hex");
  for (const char* name : {"unit 1.hex", "unit 2.hex", "unit 3.hex"}) writeAll(b.folder() + "/" + name, in);
  const std::string tool = quoted(buildDir() + "/tarn-keys");
  int status = -1;
  std::string out = runCommand(
      "( cd " + quoted(b.folder()) + " && ua=$((0x00A0FFFF)) && for f in *.hex; do " + tool +
          " set-ua \"$f\" \"$(printf '%08X' \"$ua\")\" || exit 1; ua=$((ua + 1)); done &&"
          " for f in *.hex; do " + tool + " show \"$f\" | head -n 1; done ) 2>&1",
      status);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(out, "UA 00A0FFFF\nUA 00A10000\nUA 00A10001\n");
  DeviceImage first = parse(readAll(b.folder() + "/unit 1.hex"));
  EXPECT_EQ(first.unitAddress(), std::string("\x00\xA0\xFF\xFF", 4));
}

// The command passes its exit code on, and its messages go to standard error.
TEST(KeysCommand, RefusalReachesTheShell) {
  Bench b(kOther);
  int status = -1;
  std::string out = runCommand(quoted(buildDir() + "/tarn-keys") + " set-ua " + quoted(b.path()) +
                                   " 0A0B0C0D 2>/dev/null; echo \"exit $?\"",
                               status);
  EXPECT_EQ(out, "exit 1\n");
  EXPECT_EQ(readAll(b.path()), kOther);
}

// The lock on a file as another program holds it: flock on the file, as
// every Tarn process takes it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << strerror(errno);
  }
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A command that would change a file whose lock another program keeps
// waits for it (here 200 ms), then gives up with exit code 4 and changes
// nothing; show needs no lock and shows the file meanwhile.
TEST(KeysLock, ChangeOfALockedFileGivesUpWithItsOwnCode) {
  const std::string in = fixture("t5100-1840.hex");
  Bench b(in);
  HeldLock held(b.path());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set-ua", "@", "0A0B0C0D"},
        std::vector<std::string>{"set-key", "@", "3", textOf(pattern(1))},
        std::vector<std::string>{"clear-key", "@", "0"}}) {
    SCOPED_TRACE(args[0]);
    auto start = std::chrono::steady_clock::now();
    RunResult r = keys(args, b.path(), {}, std::chrono::milliseconds(200));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, b.path() + " is in use by another program !\n"
                                "Nothing was changed; try again once it is done.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readAll(b.path()), in);
    EXPECT_EQ(b.names(), std::vector<std::string>{"an image.hex"});
  }
  RunResult shown = keys({"show", "@"}, b.path(), {}, std::chrono::milliseconds(200));
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out, keys({"show", "@"}, b.path()).out);
}

// The command in the build folder waits while the lock is held and makes its
// change once it is let go.
TEST(KeysLock, ChangeWaitsForTheLock) {
  Bench b(fixture("t5100-classic.hex"));
  auto held = std::make_unique<HeldLock>(b.path());
  Process run(Program{buildDir() + "/tarn-keys"}, {"set-ua", b.path(), "0A0B0C0D"}, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(parse(readAll(b.path())).unitAddress(), std::string("\x12\x34\x56\x78", 4));
  held.reset();
  EXPECT_EQ(run.wait(), 0) << run.err();
  EXPECT_EQ(run.err(), "");
  EXPECT_EQ(parse(readAll(b.path())).unitAddress(), "\x0A\x0B\x0C\x0D");
}

// Sixteen runs of the command on one file, each setting its own slot, all
// started at once (as xargs -P does it): every one succeeds, and the file
// then holds all sixteen keys and the fixture's UA, with no other file
// beside it. Three rounds, each on a fresh file.
TEST(KeysCommand, ParallelRunsKeepEveryKey) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Bench b(fixture(round == 1 ? "t5100-classic.hex" : "t5100-1840.hex"));
    std::vector<std::unique_ptr<Process>> runs;
    for (int slot = 0; slot < 16; ++slot)
      runs.push_back(std::make_unique<Process>(
          Program{buildDir() + "/tarn-keys"},
          std::vector<std::string>{"set-key", b.path(), std::string(1, kDigits[slot]),
                                   textOf(pattern(static_cast<unsigned>(slot + 16 * round)))},
          std::map<std::string, std::string>{}));
    for (int slot = 0; slot < 16; ++slot) {
      EXPECT_EQ(runs[slot]->wait(), 0) << "slot " << slot << ": " << runs[slot]->err();
      EXPECT_EQ(runs[slot]->err(), "");
    }
    DeviceImage got = parse(readAll(b.path()));
    EXPECT_EQ(got.flag, 1);
    EXPECT_EQ(got.unitAddress(), std::string("\x12\x34\x56\x78", 4));
    for (unsigned slot = 0; slot < 16; ++slot) {
      Key k = pattern(slot + 16 * static_cast<unsigned>(round));
      for (unsigned j = 0; j < 32; ++j)
        EXPECT_EQ(got.keyByte(slot, j), k[j]) << "slot " << slot << " byte " << j;
    }
    EXPECT_EQ(b.names(), std::vector<std::string>{"an image.hex"});
  }
}

// Saves killed at random moments (SIGKILL, 40 times, a console script that
// saves the image over and over) never leave the image damaged, and once
// one more save has run (a tarn-keys command) no temporary file is left
// beside it.
TEST(KeysCommand, KilledSavesLeaveNoTemporaryFile) {
  Bench b(fixture("t5100-1840.hex"));
  const std::string script =
      ": SAVES BEGIN \" " + b.path() + "\" HEX-OPEN DROP HEX-SAVE DROP AGAIN ;\nSAVES\n";
  std::minstd_rand random(20270102);
  std::set<ino_t> files;  // each save puts a new file in place
  for (int kill = 0; kill < 40; ++kill) {
    Process saves({"--no-console", editorCoreExe()}, {}, script);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
    saves.killHard();
    ASSERT_EQ(parse(readAll(b.path())).flag, 1) << "after kill " << kill;
    struct stat st{};
    ASSERT_EQ(stat(b.path().c_str(), &st), 0);
    files.insert(st.st_ino);
  }
  EXPECT_GT(files.size(), 1u) << "the script saved nothing before it was killed";
  Process last(Program{buildDir() + "/tarn-keys"}, {"set-ua", b.path(), "0A0B0C0D"}, {});
  EXPECT_EQ(last.wait(), 0) << last.err();
  EXPECT_EQ(b.names(), std::vector<std::string>{"an image.hex"});
  EXPECT_EQ(parse(readAll(b.path())).unitAddress(), "\x0A\x0B\x0C\x0D");
}

// Reading needs only read permission: show shows a read-only image (the
// user here holds no override of file modes, as any user but root); a
// change of it is refused before anything is read, and a folder that takes
// no new file is named.
TEST(KeysPermissions, ShowReadsAReadOnlyImageAndAChangeIsRefused) {
  const std::string in = fixture("t5100-1840.hex");
  Bench b(in);
  ASSERT_EQ(chmod(b.path().c_str(), 0444), 0);
  WithoutOverride lowered;
  RunResult view = keys({"show", "@"}, b.path());
  EXPECT_EQ(view.exitCode, 0) << view.err;
  EXPECT_EQ(view.out, shown(kFixtureUaText));
  RunResult set = keys({"set-ua", "@", "0A0B0C0D"}, b.path());
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_EQ(set.err, "Cannot open " + b.path() + " !\nAccess is denied.\n");
  EXPECT_EQ(readAll(b.path()), in);
  ASSERT_EQ(chmod(b.path().c_str(), 0644), 0);
  ASSERT_EQ(chmod(b.folder().c_str(), 0555), 0);
  RunResult folder = keys({"set-ua", "@", "0A0B0C0D"}, b.path());
  EXPECT_EQ(folder.exitCode, 3);
  EXPECT_EQ(folder.err, "Cannot write " + b.path() + " !\nThe folder " + b.folder() +
                            " does not let a new file be made in it.\n");
  ASSERT_EQ(chmod(b.folder().c_str(), 0755), 0);
  EXPECT_EQ(readAll(b.path()), in);
  EXPECT_EQ(b.names(), std::vector<std::string>{"an image.hex"});
}

}  // namespace
}  // namespace tarn::test::device
