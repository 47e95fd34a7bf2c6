// The editor's window as a person meets it: the no-file state at start, the
// Open command with accepted, refused and unopenable files, the slot check
// boxes and the Tab order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <memory>
#include <vector>

#include "window_system/system.h"
#include "tests/editor/editor_driver.h"
#include "tests/support/forth_run.h"
#include "tests/support/without_override.h"

namespace tarn::test {
namespace {

TEST(EditorStart, NoFileStateWithZerosEverythingDisabledAndNoTabStops) {
  Editor e;
  e.ready();
  e.then([&] {
    EXPECT_EQ(e.run().frame()->windowTitle().toStdString(), "Tarn-5100 Key Editor");
    EXPECT_EQ(e.run().windows().window(e.run().main())->className, "Tarn-5100");
    const char* captions = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
      SCOPED_TRACE("slot " + std::to_string(i));
      auto* box = qobject_cast<QAbstractButton*>(e.run().widget(e.check(i)));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text().toStdString(), std::string(1, captions[i]));
      EXPECT_FALSE(e.enabled(e.check(i)));
      EXPECT_FALSE(e.checked(i));
      EXPECT_EQ(e.text(e.key(i)), zeros());
      EXPECT_TRUE(e.readOnly(e.key(i)));
      EXPECT_FALSE(e.tabStop(e.key(i)));
    }
    EXPECT_EQ(e.text(e.ua()), "00000000");
    EXPECT_TRUE(e.readOnly(e.ua()));
    EXPECT_FALSE(e.tabStop(e.ua()));
    EXPECT_FALSE(e.enabled(e.save()));
    EXPECT_FALSE(e.saveItemEnabled());
  });
  // Tab finds no stop: the focus goes to no control.
  for (int i = 0; i < 3; ++i) e.then([&] { e.run().key(Qt::Key_Tab, Qt::NoModifier, "\t"); });
  e.settle();
  e.then([&] {
    uint32_t f = e.run().windows().focus();
    for (int i = 0; i < 36; ++i) EXPECT_NE(f, e.run().control(i)) << "control " << i;
  });
  EXPECT_EQ(e.end(), 0);
}

class EditorOpen : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    path_ = dir_.file("image.hex");
    writeAll(path_, readAll(fixture(GetParam())));
  }
  TempDir dir_;
  std::string path_;
};

TEST_P(EditorOpen, ShowsKeysChecksAndUaAndEntersEditing) {
  Editor e;
  e.ready();
  e.open(path_);
  e.expect([&] { return e.editing(); }, "the editing state");
  e.then([&] {
    for (int i = 0; i < 16; ++i) {
      SCOPED_TRACE("slot " + std::to_string(i));
      bool on = fixtureSlotOn(i);
      EXPECT_EQ(e.text(e.key(i)), on ? fixtureKeyText(i) : zeros());
      EXPECT_EQ(e.checked(i), on);
      EXPECT_TRUE(e.enabled(e.check(i)));
      EXPECT_EQ(e.readOnly(e.key(i)), !on);
      EXPECT_EQ(e.tabStop(e.key(i)), on);
    }
    // Slot 0's key bytes are 01 06 0B 10 15 ... 9C: counting from 1, byte 0
    // is at characters 7-8, byte 3 at 1-2, byte 4 at 15-16, byte 31 at 57-58.
    std::string k = e.text(e.key(0));
    EXPECT_EQ(k.substr(0, 8), "100B0601");
    EXPECT_EQ(k.substr(6, 2), "01");
    EXPECT_EQ(k.substr(0, 2), "10");
    EXPECT_EQ(k.substr(14, 2), "15");
    EXPECT_EQ(k.substr(56, 2), "9C");
    EXPECT_EQ(e.text(e.ua()), "12345678");
    EXPECT_FALSE(e.readOnly(e.ua()));
    EXPECT_TRUE(e.tabStop(e.ua()));
    EXPECT_TRUE(e.enabled(e.save()));
    EXPECT_TRUE(e.saveItemEnabled());
  });
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(readAll(path_), readAll(fixture(GetParam())));  // opening writes nothing
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditorOpen,
                         ::testing::Values("t5100-1840.hex", "t5100-classic.hex"),
                         [](const auto& info) {
                           return std::string(info.param).find("1840") != std::string::npos
                                      ? "Layout1840"
                                      : "Classic";
                         });

// An Intel HEX record.
std::string record(uint16_t address, uint8_t type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b{static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                         static_cast<uint8_t>(address), type};
  b.insert(b.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t x : b) sum += x;
  b.push_back(static_cast<uint8_t>(-sum));
  std::string s = ":";
  char h[3];
  for (uint8_t x : b) {
    std::snprintf(h, sizeof h, "%02X", x);
    s += h;
  }
  return s + "\n";
}

TEST(EditorOpenRefused, FileOfAnotherDeviceIsNamedAndLeavesSaveDisabled) {
  TempDir dir;
  std::string good = dir.file("good.hex"), other = dir.file("other.hex");
  writeAll(good, readAll(fixture("t5100-1840.hex")));
  // Program words and a data EEPROM, but not the signature 22 72.
  writeAll(other, record(0, 0, {0x01, 0x28, 0x55, 0x30}) +
                      record(0x4200, 0, {0xAB, 0, 0xCD, 0, 0xEF, 0, 0x01, 0}) +
                      record(0, 1, {}));
  Editor e;
  e.ready();
  e.open(good);
  e.expect([&] { return e.editing(); }, "the editing state");
  e.open(other);
  e.message("It is not xxxx-5100 !\n" + other + ": no device signature");
  e.then([&] {
    EXPECT_FALSE(e.enabled(e.save()));
    EXPECT_FALSE(e.saveItemEnabled());
    EXPECT_FALSE(e.enabled(e.check(0)));
    EXPECT_TRUE(e.readOnly(e.key(0)));
    EXPECT_TRUE(e.readOnly(e.ua()));
    EXPECT_EQ(e.text(e.key(0)), fixtureKeyText(0));  // the earlier texts stay
    EXPECT_EQ(e.text(e.ua()), "12345678");
  });
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(readAll(good), readAll(fixture("t5100-1840.hex")));
}

// Opens that end in the no-file state without a word: a cancelled dialog and
// an empty file. An accepted image is open before, and closed unwritten.
enum class Quiet { cancelled, empty };

struct QuietCase {
  const char* name;
  Quiet kind;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class EditorOpenQuiet : public ::testing::TestWithParam<QuietCase> {};

// Opens the classic fixture as good.hex in dir into the editing state.
void openGood(Editor& e, const TempDir& dir) {
  writeAll(dir.file("good.hex"), readAll(fixture("t5100-classic.hex")));
  e.ready();
  e.open(dir.file("good.hex"));
  e.expect([&e] { return e.editing(); }, "the editing state");
}

// The no-file state, the fields still showing the classic fixture's texts.
void expectNoFileWithTheEarlierTexts(Editor& e) {
  e.expect([&e] { return !e.enabled(e.save()); }, "the no-file state");
  e.then([&e] {
    EXPECT_FALSE(e.saveItemEnabled());
    EXPECT_FALSE(e.enabled(e.check(3)));
    EXPECT_TRUE(e.readOnly(e.key(3)));
    EXPECT_FALSE(e.tabStop(e.key(3)));
    EXPECT_TRUE(e.readOnly(e.ua()));
    EXPECT_EQ(e.text(e.key(3)), fixtureKeyText(3));
    EXPECT_EQ(e.text(e.ua()), "12345678");
  });
}

TEST_P(EditorOpenQuiet, ShowsNothingAndEndsEditing) {
  TempDir dir;
  std::string second = dir.file("second.hex");
  writeAll(second, "");
  Editor e;
  openGood(e, dir);
  e.chooseOpen();
  if (GetParam().kind == Quiet::cancelled) {
    e.cancel();
  } else {
    e.answer(second);
  }
  expectNoFileWithTheEarlierTexts(e);
  e.expectNoMessageBox();
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(readAll(dir.file("good.hex")), readAll(fixture("t5100-classic.hex")));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorOpenQuiet,
                         ::testing::Values(QuietCase{"CancelledDialog", Quiet::cancelled},
                                           QuietCase{"EmptyFile", Quiet::empty}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened for writing is opened for reading: it is
// shown and can be edited, and Save says that the file is read-only, with
// the system's reason, and keeps the edits and the file as they were.
TEST(EditorOpenNamed, ReadOnlyFileIsShownAndItsSaveIsRefused) {
  TempDir dir;
  std::string second = dir.file("second.hex");
  writeAll(second, readAll(fixture("t5100-1840.hex")));
  chmod(second.c_str(), 0444);
  std::unique_ptr<WithoutOverride> lowered;
  Editor e;
  openGood(e, dir);
  e.chooseOpen();
  e.then([&] { lowered = std::make_unique<WithoutOverride>(); });
  e.answer(second);
  e.expect([&] { return e.editing() && e.text(e.key(0)) == fixtureKeyText(0); },
           "the read-only image shown");
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.message("Cannot write " + second + " !\nThe file is read-only: Access is denied.");
  e.then([&] {
    lowered.reset();
    EXPECT_TRUE(e.editing());
    EXPECT_EQ(e.text(e.ua()), "0000BEEF");
  });
  EXPECT_EQ(e.endDiscarding(), 0);
  EXPECT_EQ(readAll(dir.file("good.hex")), readAll(fixture("t5100-classic.hex")));
  EXPECT_EQ(readAll(second), readAll(fixture("t5100-1840.hex")));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"good.hex", "second.hex"}));
}

// A file at a path of exactly `length` characters, in folders made for it
// below dir.
std::string pathOfLength(const TempDir& dir, size_t length) {
  std::string path = dir.path();
  while (length - path.size() > 200) {
    path.append(1, '/').append(150, 'd');
    mkdir(path.c_str(), 0755);
  }
  const size_t name = length - path.size() - 5;  // "/", the name and ".hex"
  return path.append(1, '/').append(name, 'f').append(".hex");
}

// The dialog's buffer holds a path of 259 characters and its NUL: a longer
// one is not opened, and the user is told.
TEST(EditorOpenNamed, PathLongerThanTheDialogTakesIsTold) {
  TempDir dir;
  std::string fits = pathOfLength(dir, 259), longer = pathOfLength(dir, 260);
  writeAll(fits, readAll(fixture("t5100-1840.hex")));
  writeAll(longer, readAll(fixture("t5100-1840.hex")));
  Editor e;
  openGood(e, dir);
  e.open(longer);
  e.message(
      "Cannot open the chosen file: its path is too long !\n"
      "It has 260 characters; at most 259 can be opened.");
  expectNoFileWithTheEarlierTexts(e);
  e.open(fits);
  e.expect([&] { return e.editing(); }, "the editing state with 259 characters");
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.expect([&] { return readAll(fits) != readAll(fixture("t5100-1840.hex")); }, "the Save");
  e.expectNoMessageBox();
  e.then([&] { EXPECT_TRUE(e.editing()); });  // and the editing goes on
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(readAll(longer), readAll(fixture("t5100-1840.hex")));
  std::string saved = readAll(fits);  // written by the save, in its own form
  ASSERT_GT(saved.size(), 13u);
  EXPECT_EQ(saved.substr(saved.size() - 13), "\r\n:00000001FF");
}

// A file named on the command line is opened at start as File > Open opens
// the path chosen in its dialog: an image to edit, or the same messages
// and the no-file state.
struct Named {
  const char* name;
  std::string (*make)(const TempDir& dir);  // writes the file; its path
  std::string (*message)(const std::string& path);  // empty: no message
  bool editing;
};

void PrintTo(const Named& c, std::ostream* os) { *os << c.name; }

std::string none(const std::string&) { return {}; }

const Named kNamed[] = {
    {"ImageInAFolderWithASpace",
     [](const TempDir& dir) {
       std::string folder = dir.file("with space");
       mkdir(folder.c_str(), 0755);
       writeAll(folder + "/image.hex", readAll(fixture("t5100-1840.hex")));
       return folder + "/image.hex";
     },
     none, true},
    {"FileOfAnotherDevice",
     [](const TempDir& dir) {
       writeAll(dir.file("other.hex"), record(0, 0, {0x01, 0x28}) + record(0, 1, {}));
       return dir.file("other.hex");
     },
     [](const std::string& path) { return "It is not xxxx-5100 !\n" + path + ": no device signature"; },
     false},
    {"MissingFile", [](const TempDir& dir) { return dir.file("missing.hex"); },
     [](const std::string& path) {
       return "Cannot open " + path + " !\nThe system cannot find the file specified.";
     },
     false},
    {"EmptyFile",
     [](const TempDir& dir) {
       writeAll(dir.file("empty.hex"), "");
       return dir.file("empty.hex");
     },
     none, false},
    {"PathLongerThanTheDialogTakes",
     [](const TempDir& dir) {
       std::string path = pathOfLength(dir, 260);
       writeAll(path, readAll(fixture("t5100-1840.hex")));
       return path;
     },
     [](const std::string&) {
       return std::string(
           "Cannot open the chosen file: its path is too long !\n"
           "It has 260 characters; at most 259 can be opened.");
     },
     false},
};

class EditorCommandLine : public ::testing::TestWithParam<Named> {};

TEST_P(EditorCommandLine, OpensTheFileAsOpenWould) {
  TempDir dir;
  const std::string path = GetParam().make(dir);
  const std::string before = readAll(path);
  Editor e({}, {path});
  e.ready();
  if (std::string text = GetParam().message(path); !text.empty()) {
    e.message(text);
  } else {
    e.expectNoMessageBox();
  }
  e.expect([&] { return e.editing() == GetParam().editing; }, "the state after the start");
  e.then([&] {
    if (GetParam().editing) {
      EXPECT_EQ(e.text(e.key(0)), fixtureKeyText(0));
      EXPECT_EQ(e.text(e.ua()), "12345678");
      EXPECT_TRUE(e.checked(3));
      EXPECT_FALSE(e.readOnly(e.ua()));
    } else {
      EXPECT_EQ(e.text(e.key(0)), zeros());
      EXPECT_EQ(e.text(e.ua()), "00000000");
      EXPECT_TRUE(e.readOnly(e.ua()));
      EXPECT_FALSE(e.enabled(e.save()));
    }
  });
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(readAll(path), before);
}

INSTANTIATE_TEST_SUITE_P(Files, EditorCommandLine, ::testing::ValuesIn(kNamed),
                         [](const auto& info) { return std::string(info.param.name); });

// Each refused file is shown with the reader's reason on a second line.
struct Refused {
  const char* name;
  std::string (*make)(const std::string& fixture);
  const char* reason;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

// Where line i (from 0) of a text with LF line ends starts, and its length.
std::pair<size_t, size_t> lineAt(const std::string& text, int i) {
  size_t at = 0;
  for (; i > 0; --i) at = text.find('\n', at) + 1;
  return {at, text.find('\n', at) - at};
}

const Refused kRefused[] = {
    {"BadChecksum",
     [](const std::string& f) {
       auto [at, n] = lineAt(f, 2);
       std::string s = f;
       s[at + n - 1] = s[at + n - 1] == '0' ? '1' : '0';
       return s;
     },
     "line 3: bad checksum"},
    {"LowerCaseDigit",
     [](const std::string& f) {
       auto [at, n] = lineAt(f, 1);
       std::string s = f;
       for (size_t k = at; k < at + n; ++k)
         s[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
       return s;
     },
     "line 2: lower-case digit"},
    {"NoEndRecord",
     [](const std::string& f) { return f.substr(0, f.rfind(":00000001FF")); },
     "missing end-of-file record"},
    {"LargerThan4MiB", [](const std::string&) { return std::string(0x400001, '\n'); },
     "too large"},
};

class EditorOpenRefusedReason : public ::testing::TestWithParam<Refused> {};

// The second line names the file and gives the reader's reason, as tarn-keys
// says it.
TEST_P(EditorOpenRefusedReason, IsShownOnTheSecondLine) {
  TempDir dir;
  std::string bad = dir.file("bad.hex");
  const std::string text = GetParam().make(readAll(fixture("t5100-classic.hex")));
  writeAll(bad, text);
  Editor e;
  openGood(e, dir);
  e.open(bad);
  e.message("It is not xxxx-5100 !\n" + bad + ": " + GetParam().reason);
  expectNoFileWithTheEarlierTexts(e);
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(readAll(bad), text);
}

INSTANTIATE_TEST_SUITE_P(Files, EditorOpenRefusedReason, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Presses Tab (or Shift+Tab) and expects the focus on `to` next.
void tab(Editor& e, bool back, std::function<uint32_t()> to, const std::string& what) {
  e.then([&e, back] { e.run().key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier, "\t"); });
  e.expect([&e, to] { return e.run().windows().focus() == to(); },
           std::string(back ? "Shift+Tab" : "Tab") + " to " + what);
}

TEST(EditorEditing, UncheckingASlotClearsItsKeyAndTakesItOutOfTheTabOrder) {
  TempDir dir;
  Editor e;
  std::string path = e.openCopy(dir, "t5100-1840.hex");
  e.then([&] { e.run().click(e.run().widget(e.check(3))); });
  e.expect([&] { return e.readOnly(e.key(3)); }, "key field 3 read-only");
  e.then([&] {
    EXPECT_FALSE(e.checked(3));
    EXPECT_EQ(e.text(e.key(3)), zeros());
    EXPECT_FALSE(e.tabStop(e.key(3)));
    EXPECT_EQ(e.text(e.key(0)), fixtureKeyText(0));  // the others stay
  });
  tab(e, false, [&] { return e.check(4); }, "check box 4, past key field 3");
  tab(e, true, [&] { return e.check(3); }, "check box 3");
  e.then([&] { e.run().click(e.run().widget(e.check(3))); });
  e.expect([&] { return !e.readOnly(e.key(3)); }, "key field 3 writable");
  e.then([&] {
    EXPECT_TRUE(e.checked(3));
    EXPECT_EQ(e.text(e.key(3)), zeros());
    EXPECT_TRUE(e.tabStop(e.key(3)));
  });
  tab(e, false, [&] { return e.key(3); }, "key field 3");
  // Tab selected the field's text, so typing replaces it; typed letters
  // come out in upper case.
  e.then([&] { e.run().type("ab12cdef"); });
  e.expect([&] { return e.text(e.key(3)) == "AB12CDEF"; }, "the typed text alone");
  e.then([&] {
    std::string k = e.text(e.key(3));
    EXPECT_EQ(k.find_first_of("abcdef"), std::string::npos) << k;
  });
  EXPECT_EQ(e.endDiscarding(), 0);  // the clicks and the typing are edits
}

TEST(EditorEditing, TabGoesThroughEveryStopInCreationOrderAndShiftTabBack) {
  TempDir dir;
  Editor e;
  std::string path = e.openCopy(dir, "t5100-classic.hex");
  // Every slot switched on, so every key field is a stop; the focus ends on
  // check box 15.
  for (int i = 0; i < 16; ++i) {
    if (fixtureSlotOn(i) && i != 15) continue;
    e.then([&e, i] { e.run().click(e.run().widget(e.check(i))); });
    e.expect([&e, i] { return e.checked(i) == (i != 15); }, "check box " + std::to_string(i));
    if (i == 15) {
      e.then([&e] { e.run().click(e.run().widget(e.check(15))); });
      e.expect([&e] { return e.checked(15); }, "check box 15 again");
    }
  }
  // The stops: check box i, key field i (i = 0..15), UA, SAVE.
  std::vector<std::pair<std::string, int>> stops;
  for (int i = 0; i < 16; ++i) {
    stops.push_back({"check box " + std::to_string(i), 2 * i});
    stops.push_back({"key field " + std::to_string(i), 2 * i + 1});
  }
  stops.push_back({"UA field", 34});
  stops.push_back({"SAVE", 35});
  int n = static_cast<int>(stops.size());
  int at = 30;  // check box 15
  for (int step = 0; step < n + 1; ++step) {
    at = (at + 1) % n;
    int c = stops[at].second;
    tab(e, false, [&e, c] { return e.run().control(c); }, stops[at].first);
  }
  for (int step = 0; step < 4; ++step) {
    at = (at + n - 1) % n;
    int c = stops[at].second;
    tab(e, true, [&e, c] { return e.run().control(c); }, stops[at].first);
  }
  EXPECT_EQ(e.endDiscarding(), 0);  // the clicks are edits
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// Exit from the menu and the close box both end the program, also with a
// file open, which is then not written.
TEST(EditorEnd, ExitAndTheCloseBoxEndTheProgramWithoutWriting) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Exit");
    TempDir dir;
    std::string path = dir.file("image.hex");
    writeAll(path, readAll(fixture("t5100-1840.hex")));
    Editor e;
    e.ready();
    e.open(path);
    e.expect([&] { return e.editing(); }, "the editing state");
    if (closeBox) {
      e.then([&] { e.run().frame()->close(); });
      e.run().run();
    } else {
      EXPECT_EQ(e.end(), 0);
    }
    EXPECT_EQ(readAll(path), readAll(fixture("t5100-1840.hex")));
  }
}

}  // namespace
}  // namespace tarn::test
