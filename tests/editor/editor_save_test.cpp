// The Save command as a person uses it: an invalid field is named and keeps
// its text and nothing is written; a valid image is written back into the
// same file (both layouts), cutting off a longer old tail, and the editing
// goes on; a save that fails at any step names the file and the reason,
// leaves the old file as it was and editing goes on, so that Save can be
// tried again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "window_system/system.h"
#include "tests/editor/editor_driver.h"
#include "tests/support/file_faults.h"
#include "tests/support/forth_run.h"
#include "tests/support/qt_dialogs.h"
#include "tests/support/tarn_process.h"

namespace tarn::test {
namespace {

std::string newKey7() {
  // Key bytes j * 3 + 0x20, typed with spaces between bytes and groups.
  uint8_t b[32];
  for (int j = 0; j < 32; ++j) b[j] = static_cast<uint8_t>(j * 3 + 0x20);
  return keyText(b);
}

std::string spaced(const std::string& k) {
  std::string s = "  ";
  for (size_t i = 0; i < k.size(); i += 2) s += k.substr(i, 2) + (i % 8 == 6 ? "  " : " ");
  return s;
}

TEST(EditorSave, FieldOf63DigitsIsNamedKeptAndNothingIsWritten) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  std::string original = readAll(fixture("t5100-1840.hex"));
  writeAll(path, original);
  Editor e;
  e.ready();
  e.open(path);
  e.expect([&] { return e.editing(); }, "the editing state");
  retype(e, [&] { return e.key(0); }, fixtureKeyText(0).substr(1));
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.message("Incorrect UA or key !\nKey 0: 63 digits, 64 needed");
  e.then([&] {
    EXPECT_EQ(e.text(e.key(0)), fixtureKeyText(0).substr(1));
    EXPECT_EQ(e.text(e.key(3)), fixtureKeyText(3));
    EXPECT_EQ(e.text(e.key(1)), zeros());
    EXPECT_EQ(e.text(e.ua()), "12345678");
    EXPECT_TRUE(e.editing());
    EXPECT_EQ(readAll(path), original);
  });
  // Corrected, with spaces between the bytes, and saved from the menu.
  retype(e, [&] { return e.key(0); }, spaced(fixtureKeyText(0)));
  e.then([&] { e.run().choose("&File", "&Save"); });
  e.expect([&] { return readAll(path) != original; }, "the save");
  e.then([&] {
    EXPECT_EQ(e.text(e.key(0)), fixtureKeyText(0));  // shown without the spaces
    EXPECT_TRUE(e.editing());                        // and the editing goes on
    EXPECT_TRUE(e.enabled(e.check(0)));
    EXPECT_FALSE(e.readOnly(e.key(0)));
  });
  EXPECT_EQ(e.end(), 0);
  EXPECT_TRUE(srecAccepts(path));
  EXPECT_EQ(bytesAt(path, 0x400, 0x800), bytesAt(fixture("t5100-1840.hex"), 0x400, 0x800));
}

struct Layout {
  const char* name;
  const char* fixture;
  uint32_t ua;  // HEX address of EEPROM byte 10
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class EditorSaveLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(EditorSaveLayout, WritesTheEditsBackAndCutsOffTheOldTail) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  std::string original = readAll(fixture(GetParam().fixture));
  // A longer old content: blank program words at the end of the program
  // memory, which the save leaves out, before the end record.
  std::string blank = ":020000040000FA\n";
  for (uint32_t a = 0x3000; a < 0x4000; a += 16) {
    char r[64];
    unsigned sum = 16 + (a >> 8) + (a & 0xFF) + 8 * (0xFF + 0x3F);
    std::snprintf(r, sizeof r, ":10%04X00%s%02X\n", a,
                  "FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3F", (0x100 - sum % 0x100) % 0x100);
    blank += r;
  }
  std::string longer = original;
  longer.insert(longer.rfind(":00000001FF"), blank);
  writeAll(path, longer);
  Editor e;
  e.ready();
  e.open(path);
  e.expect([&] { return e.editing(); }, "the editing state");
  retype(e, [&] { return e.key(7); }, spaced(newKey7()));
  retype(e, [&] { return e.ua(); }, "abcdef01");
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.expect([&] { return readAll(path) != longer; }, "the save");
  e.then([&] {
    EXPECT_TRUE(e.editing());
    EXPECT_EQ(e.text(e.ua()), "ABCDEF01");
    EXPECT_EQ(e.text(e.key(7)), newKey7());
  });
  // Read back by the editor itself.
  e.open(path);
  e.expect([&] { return e.editing(); }, "the editing state again");
  e.then([&] {
    EXPECT_EQ(e.text(e.key(7)), newKey7());
    EXPECT_EQ(e.text(e.ua()), "ABCDEF01");
    EXPECT_EQ(e.text(e.key(3)), fixtureKeyText(3));
    EXPECT_TRUE(e.checked(7));
    EXPECT_FALSE(e.checked(8));
  });
  EXPECT_EQ(e.end(), 0);
  std::string saved = readAll(path);
  EXPECT_LT(saved.size(), longer.size());
  EXPECT_EQ(saved.substr(saved.size() - 13), "\r\n:00000001FF");
  EXPECT_EQ(saved.find(":00000001FF"), saved.size() - 11);  // one end record, nothing after
  ASSERT_TRUE(srecAccepts(path));
  EXPECT_EQ(bytesAt(path, 0x3000, 0x4000), "");
  // Slot 7 (program words 0x2E0-0x2FF): RETLW with the new key bytes.
  std::string slot7;
  char w[5];
  for (int j = 0; j < 32; ++j) {
    std::snprintf(w, sizeof w, "%02X34", j * 3 + 0x20);
    slot7 += w;
  }
  EXPECT_EQ(bytesAt(path, 0x5C0, 0x600), slot7);
  EXPECT_EQ(bytesAt(path, GetParam().ua, GetParam().ua + 8), "AB00CD00EF000100");
  // Everything else in the key table is as it was.
  EXPECT_EQ(bytesAt(path, 0x400, 0x5C0), bytesAt(fixture(GetParam().fixture), 0x400, 0x5C0));
  EXPECT_EQ(bytesAt(path, 0x600, 0x800), bytesAt(fixture(GetParam().fixture), 0x600, 0x800));
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditorSaveLayout,
                         ::testing::Values(Layout{"Layout1840", "t5100-1840.hex", 0x1E014},
                                           Layout{"Classic", "t5100-classic.hex", 0x4214}),
                         [](const auto& info) { return std::string(info.param.name); });

// While it lives, no file of this process may grow past `bytes`: a write
// beyond fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_ = signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_ = SIG_DFL;
};

TEST(EditorSave, FailingWritesAreNamedAndEditingGoesOnUntilASaveSucceeds) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  writeAll(path, readAll(fixture("t5100-classic.hex")));
  std::unique_ptr<FileSizeLimit> limit;
  Editor e;
  e.ready();
  e.open(path);
  e.expect([&] { return e.editing(); }, "the editing state");
  retype(e, [&] { return e.ua(); }, "0000BEEF");
  e.then([&] {
    limit = std::make_unique<FileSizeLimit>(200);
    e.run().click(e.run().widget(e.save()));
  });
  e.message("Cannot write " + path + " !\nThere is not enough space on the disk.");
  e.then([&] {
    limit.reset();
    EXPECT_EQ(readAll(path), readAll(fixture("t5100-classic.hex")));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"image.hex"});
    EXPECT_TRUE(e.editing());
    EXPECT_TRUE(e.enabled(e.check(0)));
    EXPECT_FALSE(e.readOnly(e.ua()));
    EXPECT_FALSE(e.readOnly(e.key(0)));
    EXPECT_TRUE(e.readOnly(e.key(1)));
    EXPECT_EQ(e.text(e.ua()), "0000BEEF");
    EXPECT_EQ(e.text(e.key(0)), fixtureKeyText(0));
  });
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.expect([&] { return readAll(path) != readAll(fixture("t5100-classic.hex")); },
           "the second Save");
  e.expectNoMessageBox();
  e.then([&] { EXPECT_TRUE(e.editing()); });
  EXPECT_EQ(e.end(), 0);
  ASSERT_TRUE(srecAccepts(path));
  EXPECT_EQ(bytesAt(path, 0x4214, 0x421C), "00000000BE00EF00");
  EXPECT_EQ(bytesAt(path, 0x400, 0x800), bytesAt(fixture("t5100-classic.hex"), 0x400, 0x800));
}

// A step of the save that fails, and what the user is told: "@" stands for
// the image's path, "#" for its folder.
struct SaveFault {
  const char* name;
  FileFault fault;
  const char* message;
};

void PrintTo(const SaveFault& f, std::ostream* os) { *os << f.name; }

const SaveFault kSaveFaults[] = {
    {"NoNewFile", {FileCall::create, EACCES},
     "Cannot write @ !\nThe folder # does not let a new file be made in it."},
    {"NoRoomAtAll", {FileCall::write, ENOSPC, 0},
     "Cannot write @ !\nThere is not enough space on the disk."},
    {"NoRoomAfter4096Bytes", {FileCall::write, ENOSPC, 4096},
     "Cannot write @ !\nThere is not enough space on the disk."},
    {"WriteErrorAfter100Bytes", {FileCall::write, EIO, 100},
     "Cannot write @ !\nThe request could not be performed because of an I/O device error."},
    {"FlushFails", {FileCall::fsync, EIO},
     "Cannot write @ !\nThe request could not be performed because of an I/O device error."},
    {"CloseFails", {FileCall::close, ENOSPC},
     "Cannot write @ !\nThere is not enough space on the disk."},
    // The system's sharing violation: another program keeps the file.
    {"RenameFails", {FileCall::rename, EBUSY},
     "@ is in use by another program !\nNothing was saved; the edits stay. Save again once it is "
     "done."},
};

// The message with the path and the folder of path in it.
std::string told(std::string message, const std::string& path) {
  if (size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, path);
  if (size_t at = message.find('#'); at != std::string::npos)
    message.replace(at, 1, path.substr(0, path.rfind('/')));
  return message;
}

class EditorSaveFault : public ::testing::TestWithParam<SaveFault> {};

// Opens a copy of the classic fixture as image.hex in dir and changes its UA;
// the fault, armed for the Save only, makes the first click on SAVE fail.
void openAndFailASave(Editor& e, ArmedFault& fault, const std::string& path,
                      const std::string& message) {
  e.ready();
  e.open(path);
  e.expect([&e] { return e.editing(); }, "the editing state");
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
  e.then([&e, &fault] {
    fault.arm(true);
    e.run().click(e.run().widget(e.save()));
  });
  e.message(told(message, path));
  e.then([&fault] { fault.arm(false); });
}

TEST_P(EditorSaveFault, KeepsTheOldFileAndTheEditsAndASecondSaveWrites) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  const std::string old = readAll(fixture("t5100-classic.hex"));
  writeAll(path, old);
  ArmedFault fault(GetParam().fault);
  Editor e(fault.calls());
  openAndFailASave(e, fault, path, GetParam().message);
  e.then([&] {
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"image.hex"});  // no new file left
    EXPECT_TRUE(e.editing());
    EXPECT_FALSE(e.readOnly(e.ua()));
    EXPECT_FALSE(e.readOnly(e.key(0)));
    EXPECT_EQ(e.text(e.ua()), "0000BEEF");
    EXPECT_EQ(e.text(e.key(3)), fixtureKeyText(3));
  });
  e.then([&] { e.run().choose("&File", "&Save"); });
  e.expect([&] { return readAll(path) != old; }, "the second Save");
  e.expectNoMessageBox();
  e.then([&] { EXPECT_TRUE(e.editing()); });
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"image.hex"});
  ASSERT_TRUE(srecAccepts(path));
  EXPECT_EQ(bytesAt(path, 0x4214, 0x421C), "00000000BE00EF00");
  EXPECT_EQ(bytesAt(path, 0x400, 0x800), bytesAt(fixture("t5100-classic.hex"), 0x400, 0x800));
}

INSTANTIATE_TEST_SUITE_P(Steps, EditorSaveFault, ::testing::ValuesIn(kSaveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// After a failed save nothing has been written over the file, so ending the
// program or opening another file, once the question is answered with
// Discard, loses the edits but never the file.
TEST(EditorSave, ExitOrOpenAfterAFailedSaveLeaveTheOldFile) {
  for (bool openOther : {false, true}) {
    SCOPED_TRACE(openOther ? "Open, then Exit" : "Exit");
    TempDir dir;
    std::string path = dir.file("image.hex"), other = dir.file("other.hex");
    const std::string old = readAll(fixture("t5100-classic.hex"));
    writeAll(path, old);
    writeAll(other, readAll(fixture("t5100-1840.hex")));
    ArmedFault fault({FileCall::write, ENOSPC, 4096});
    Editor e(fault.calls());
    openAndFailASave(e, fault, path, "Cannot write @ !\nThere is not enough space on the disk.");
    if (openOther) {
      e.then([&] { e.run().choose("&File", "&Open"); });
      e.asked(path);
      e.then([&] { e.run().click(e.questionButton(kDiscardButton)); });
      e.until([] { return modal<QFileDialog>() != nullptr; });
      e.answer(other);
      e.expect([&] { return e.editing() && e.text(e.ua()) == "12345678"; }, "the other file");
      EXPECT_EQ(e.end(), 0);  // nothing changed in the other file: no question
    } else {
      EXPECT_EQ(e.endDiscarding(), 0);
    }
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(readAll(other), readAll(fixture("t5100-1840.hex")));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"image.hex", "other.hex"}));
  }
}

// tarn-keys, the batch tool, run on the image as another program while the
// editor has it open.
void runKeys(const std::vector<std::string>& args) {
  Process run(Program{buildDir() + "/tarn-keys"}, args, {});
  EXPECT_EQ(run.wait(), 0) << run.err();
}

// The steps that open the image at path and change its UA.
void openAndChangeTheUa(Editor& e, const std::string& path) {
  e.ready();
  e.open(path);
  e.expect([&e] { return e.editing(); }, "the editing state");
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
}

// A run of tarn-keys changes the image between Open and Save: Save asks
// before it writes over that change. Cancel, Return (Cancel is the default)
// and Escape keep the other program's change and the edits; Save anyway
// writes the edits over it, and the next Save asks no more.
TEST(EditorSave, FileChangedSinceOpenIsNotOverwrittenUnasked) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  writeAll(path, readAll(fixture("t5100-classic.hex")));
  std::string theirs;
  Editor e;
  openAndChangeTheUa(e, path);
  e.then([&] {
    runKeys({"set-key", path, "5", newKey7()});
    theirs = readAll(path);
  });
  for (int way = 0; way < 3; ++way) {
    e.then([&] { e.run().click(e.run().widget(e.save())); });
    e.askedOver(path);
    e.then([&e, way] {
      if (way == 0) e.run().click(e.questionButton(kCancelButton));
      if (way == 1) e.run().key(Qt::Key_Return, Qt::NoModifier, "\r");
      if (way == 2) e.run().key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    });
    e.questionGone();
    e.then([&] {
      EXPECT_EQ(readAll(path), theirs);
      EXPECT_TRUE(e.editing());
      EXPECT_EQ(e.text(e.ua()), "0000BEEF");
    });
  }
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.askedOver(path);
  e.then([&] { e.run().click(e.questionButton(kSaveAnywayButton)); });
  e.questionGone();
  e.expect([&] { return readAll(path) != theirs; }, "the save over their change");
  e.then([&] {
    EXPECT_EQ(bytesAt(path, 0x4214, 0x421C), "00000000BE00EF00");
    // The editor's own copy of slot 5 went back in: their key is gone.
    EXPECT_EQ(bytesAt(path, 0x400, 0x800), bytesAt(fixture("t5100-classic.hex"), 0x400, 0x800));
  });
  retype(e, [&e] { return e.ua(); }, "0000CAFE");
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.expect([&] { return bytesAt(path, 0x4214, 0x421C) == "00000000CA00FE00"; },
           "the second save, unasked");
  e.expectNoMessageBox();
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"image.hex"});
}

// A file that was written again with the same bytes (a new file under the
// name, a new time) holds what was read: Save asks nothing.
TEST(EditorSave, FileRewrittenWithTheSameBytesIsSavedUnasked) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  writeAll(path, readAll(fixture("t5100-classic.hex")));
  runKeys({"set-ua", path, "12345678"});  // the file as a save writes it
  Editor e;
  openAndChangeTheUa(e, path);
  e.then([&] {
    std::string before = readAll(path);
    runKeys({"set-ua", path, "12345678"});  // the UA the fixture has
    EXPECT_EQ(readAll(path), before);
    e.run().click(e.run().widget(e.save()));
  });
  e.expect([&] { return bytesAt(path, 0x4214, 0x421C) == "00000000BE00EF00"; }, "the save");
  e.then([&] { EXPECT_EQ(e.question(), 0u); });
  e.expectNoMessageBox();
  EXPECT_EQ(e.end(), 0);
}

}  // namespace
}  // namespace tarn::test
