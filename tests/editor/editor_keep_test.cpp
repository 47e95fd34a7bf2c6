// The editor keeps the user's work: Exit, the close box and Open ask before
// edits that are not saved would be lost, and each answer does what it
// says; editing goes on after a Save; a field that fails the check keeps
// its text, gets the focus and is named; the keyboard focus shows on every
// kind of control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <cerrno>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "window_system/system.h"
#include "tests/editor/editor_driver.h"
#include "tests/support/file_faults.h"
#include "tests/support/forth_run.h"
#include "tests/support/qt_dialogs.h"

namespace tarn::test {
namespace {

constexpr uint32_t kUaAt = 0x4214;  // the UA's bytes in the classic layout
const char* kUaSaved = "00000000BE00EF00";

// Opens a copy of the classic fixture at path and changes its UA.
void openAndEdit(Editor& e, const std::string& path) {
  e.ready();
  e.open(path);
  e.expect([&e] { return e.editing(); }, "the editing state");
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
}

// What would end the editing.
enum class Trigger { exitItem, closeBox, openItem };

void trigger(Editor& e, Trigger t) {
  e.then([&e, t] {
    if (t == Trigger::exitItem) e.run().choose("&File", "&Exit");
    if (t == Trigger::closeBox) e.run().frame()->close();
    if (t == Trigger::openItem) e.run().choose("&File", "&Open");
  });
}

enum class Outcome { saved, discarded, cancelled };

// One way of answering the question, with the keys or the mouse: the steps
// up to the last key or click.
struct Answer {
  const char* name;
  std::function<void(Editor&)> steps;
  Outcome outcome;
};

void press(Editor& e, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
           const std::string& text = {}) {
  e.then([&e, key, mods, text] { e.run().key(key, mods, text); });
}

// Waits for the focus on a button of the question.
void focusedOn(Editor& e, const char* caption) {
  e.expect([&e, caption] { return e.questionButton(caption)->hasFocus(); },
           std::string("the focus on ") + caption);
}

void click(Editor& e, const char* caption) {
  e.then([&e, caption] { e.run().click(e.questionButton(caption)); });
}

const Answer kAnswers[] = {
    {"SaveButton", [](Editor& e) { click(e, kSaveButton); }, Outcome::saved},
    {"ReturnOnSave", [](Editor& e) { press(e, Qt::Key_Return, Qt::NoModifier, "\r"); },
     Outcome::saved},
    {"AltS", [](Editor& e) { press(e, Qt::Key_S, Qt::AltModifier, "s"); }, Outcome::saved},
    {"DiscardButton", [](Editor& e) { click(e, kDiscardButton); }, Outcome::discarded},
    {"AltD", [](Editor& e) { press(e, Qt::Key_D, Qt::AltModifier, "d"); }, Outcome::discarded},
    {"TabThenReturnOnDiscard",
     [](Editor& e) {
       press(e, Qt::Key_Tab, Qt::NoModifier, "\t");
       focusedOn(e, kDiscardButton);
       press(e, Qt::Key_Return, Qt::NoModifier, "\r");
     },
     Outcome::discarded},
    {"CancelButton", [](Editor& e) { click(e, kCancelButton); }, Outcome::cancelled},
    {"ShiftTabThenReturnOnCancel",
     [](Editor& e) {
       press(e, Qt::Key_Tab, Qt::ShiftModifier, "\t");
       focusedOn(e, kCancelButton);
       press(e, Qt::Key_Return, Qt::NoModifier, "\r");
     },
     Outcome::cancelled},
    {"Escape", [](Editor& e) { press(e, Qt::Key_Escape, Qt::NoModifier, "\x1b"); },
     Outcome::cancelled},
    {"ClosingTheQuestion", [](Editor& e) { e.then([&e] { e.questionFrame()->close(); }); },
     Outcome::cancelled},
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

struct TriggerCase {
  const char* name;
  Trigger trigger;
};

void PrintTo(const TriggerCase& t, std::ostream* os) { *os << t.name; }

const TriggerCase kTriggers[] = {
    {"Exit", Trigger::exitItem}, {"CloseBox", Trigger::closeBox}, {"Open", Trigger::openItem}};

class EditorQuestion
    : public ::testing::TestWithParam<std::tuple<TriggerCase, Answer>> {};

TEST_P(EditorQuestion, AnswerDoesWhatItSays) {
  const auto& [when, how] = GetParam();
  TempDir dir;
  std::string path = dir.file("image.hex");
  const std::string old = readAll(fixture("t5100-classic.hex"));
  writeAll(path, old);
  Editor e;
  openAndEdit(e, path);
  trigger(e, when.trigger);
  e.asked(path);
  how.steps(e);
  // Exit or closing the window with Save or Discard ends the program: no
  // step may follow then.
  bool ends = when.trigger != Trigger::openItem && how.outcome != Outcome::cancelled;
  if (!ends) e.questionGone();
  if (how.outcome == Outcome::cancelled) {
    // Everything as it was: the window, the edits, the focus; no dialog.
    e.settle();
    e.then([&] {
      EXPECT_EQ(modal<QFileDialog>(), nullptr);
      EXPECT_EQ(modal<QMessageBox>(), nullptr);
      EXPECT_TRUE(e.editing());
      EXPECT_EQ(e.text(e.ua()), "0000BEEF");
      EXPECT_FALSE(e.readOnly(e.ua()));
      EXPECT_TRUE(e.run().frame()->isVisible());
      EXPECT_EQ(readAll(path), old);
    });
    e.expect([&] { return e.run().windows().focus() == e.ua(); }, "the focus back on the UA");
  } else if (when.trigger == Trigger::openItem) {
    // Then Open goes on: its dialog, here cancelled, which ends the editing.
    e.until([] { return modal<QFileDialog>() != nullptr; });
    e.then([&] {
      EXPECT_EQ(readAll(path) != old, how.outcome == Outcome::saved);
      EXPECT_EQ(modal<QMessageBox>(), nullptr);
    });
    e.cancel();
    e.expect([&] { return !e.editing(); }, "the no-file state");
  }
  if (ends) {
    EXPECT_EQ(e.run().run(), 0);  // no step left: the program ended by itself
  } else if (how.outcome == Outcome::cancelled) {
    EXPECT_EQ(e.endDiscarding(), 0);
  } else {
    EXPECT_EQ(e.end(), 0);  // nothing left to save: no question
  }
  if (how.outcome == Outcome::saved) {
    EXPECT_EQ(bytesAt(path, kUaAt, kUaAt + 8), kUaSaved);
    EXPECT_EQ(bytesAt(path, 0x400, 0x800), bytesAt(fixture("t5100-classic.hex"), 0x400, 0x800));
  } else {
    EXPECT_EQ(readAll(path), old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EditorQuestion,
    ::testing::Combine(::testing::ValuesIn(kTriggers), ::testing::ValuesIn(kAnswers)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Save chosen in the question, and the save fails: the user is told why,
// and nothing else happens: the window stays, with the edits, and Open
// shows no dialog.
TEST(EditorQuestionSaveFails, KeepsTheWindowAndTheEdits) {
  for (const TriggerCase& when : kTriggers) {
    for (bool invalid : {true, false}) {
      SCOPED_TRACE(std::string(when.name) + (invalid ? ", an invalid field" : ", a failed write"));
      TempDir dir;
      std::string path = dir.file("image.hex");
      const std::string old = readAll(fixture("t5100-classic.hex"));
      writeAll(path, old);
      ArmedFault fault({FileCall::write, ENOSPC, 0});
      Editor e(fault.calls());
      openAndEdit(e, path);
      if (invalid) retype(e, [&] { return e.key(3); }, "123");
      trigger(e, when.trigger);
      e.asked(path);
      e.then([&] {
        fault.arm(true);
        e.run().click(e.questionButton(kSaveButton));
      });
      e.message(invalid ? "Incorrect UA or key !\nKey 3: 3 digits, 64 needed"
                        : "Cannot write " + path + " !\nThere is not enough space on the disk.");
      e.settle();
      e.then([&] {
        fault.arm(false);
        EXPECT_EQ(modal<QFileDialog>(), nullptr);
        EXPECT_EQ(e.question(), 0u);
        EXPECT_TRUE(e.run().frame()->isVisible());
        EXPECT_TRUE(e.editing());
        EXPECT_EQ(e.text(e.ua()), "0000BEEF");
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"image.hex"});
      });
      if (invalid) {
        e.expect([&] { return e.run().windows().focus() == e.key(3); }, "the focus on key 3");
      }
      EXPECT_EQ(e.endDiscarding(), 0);
      EXPECT_EQ(readAll(path), old);
    }
  }
}

// With nothing changed since the Open or the last Save, nothing asks:
// Exit and the close box end the program, Open shows its dialog at once.
TEST(EditorQuestionNotAsked, WithoutEditsOrAfterASave) {
  for (const TriggerCase& when : kTriggers) {
    for (bool saved : {false, true}) {
      SCOPED_TRACE(std::string(when.name) + (saved ? " after a Save" : " without edits"));
      TempDir dir;
      std::string path = dir.file("image.hex");
      writeAll(path, readAll(fixture("t5100-classic.hex")));
      Editor e;
      if (saved) {
        openAndEdit(e, path);
        e.then([&] { e.run().click(e.run().widget(e.save())); });
        e.expect([&] { return bytesAt(path, kUaAt, kUaAt + 8) == kUaSaved; }, "the save");
      } else {
        e.ready();
        e.open(path);
        e.expect([&] { return e.editing(); }, "the editing state");
      }
      trigger(e, when.trigger);
      if (when.trigger == Trigger::openItem) {
        e.until([&] { return modal<QFileDialog>() != nullptr || e.question(); });
        e.then([&] { EXPECT_EQ(e.question(), 0u); });
        e.cancel();
        EXPECT_EQ(e.end(), 0);
      } else {
        // No step follows: a question would keep the program waiting, a failure.
        EXPECT_EQ(e.run().run(), 0);
      }
    }
  }
}

// A click on a check box is an edit too, even when the slot's key text
// stays the same (a slot switched on keeps its zeros).
TEST(EditorQuestionNotAsked, ButACheckBoxClickAsks) {
  TempDir dir;
  Editor e;
  std::string path = e.openCopy(dir, "t5100-classic.hex");
  e.then([&] { e.run().click(e.run().widget(e.check(8))); });
  e.expect([&] { return e.checked(8); }, "slot 8 switched on");
  trigger(e, Trigger::exitItem);
  e.asked(path);
  click(e, kDiscardButton);
  EXPECT_EQ(e.run().run(), 0);
  EXPECT_EQ(readAll(path), readAll(fixture("t5100-classic.hex")));
}

// After a Save the image stays open: the controls of the editing state, and
// the next Save writes the same file again.
TEST(EditorSaveAgain, EditingGoesOnAndTheNextSaveWritesTheSameFile) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  writeAll(path, readAll(fixture("t5100-classic.hex")));
  Editor e;
  openAndEdit(e, path);
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.expect([&] { return bytesAt(path, kUaAt, kUaAt + 8) == kUaSaved; }, "the first save");
  e.expectNoMessageBox();
  e.then([&] {
    EXPECT_TRUE(e.editing());
    EXPECT_FALSE(e.readOnly(e.ua()));
    EXPECT_TRUE(e.tabStop(e.ua()));
    EXPECT_TRUE(e.enabled(e.check(0)));
    EXPECT_FALSE(e.readOnly(e.key(0)));
    EXPECT_TRUE(e.readOnly(e.key(1)));  // a switched-off slot as before
    EXPECT_EQ(dir.names(), std::vector<std::string>{"image.hex"});
  });
  // Key byte 28 (pair 31 of the text) AB, the others of slot 0 zero.
  retype(e, [&] { return e.key(0); }, zeros().substr(0, 62) + "AB");
  std::string slot0;
  for (int j = 0; j < 32; ++j) slot0 += j == 28 ? "AB34" : "0034";
  e.then([&] { e.run().choose("&File", "&Save"); });
  e.expect([&] { return bytesAt(path, 0x400, 0x440) == slot0; }, "the second save");
  e.expectNoMessageBox();
  e.then([&] { EXPECT_TRUE(e.editing()); });
  EXPECT_EQ(e.end(), 0);  // both saved: Exit asks nothing
  EXPECT_EQ(bytesAt(path, kUaAt, kUaAt + 8), kUaSaved);
  EXPECT_EQ(bytesAt(path, 0x400, 0x440), slot0);
  EXPECT_EQ(bytesAt(path, 0x440, 0x800), bytesAt(fixture("t5100-classic.hex"), 0x440, 0x800));
}


// A field that fails the check on Save keeps the text as typed; the first
// one in the order of the controls gets the focus with its text selected,
// and the message names it and says why.
struct Invalid {
  const char* name;
  std::vector<std::pair<int, std::string>> typed;  // field (slot, 16 the UA) and text
  int first;
  const char* why;
};

void PrintTo(const Invalid& c, std::ostream* os) { *os << c.name; }

std::string withCharacter(std::string text, size_t at, char c) {
  text[at] = c;
  return text;
}

const Invalid kInvalid[] = {
    {"KeyOf63Digits", {{0, fixtureKeyText(0).substr(1)}}, 0, "Key 0: 63 digits, 64 needed"},
    {"KeyOf65Digits", {{3, fixtureKeyText(3) + "1"}}, 3, "Key 3: 65 digits, 64 needed"},
    {"KeyWithALetterThatIsNoDigit", {{15, withCharacter(fixtureKeyText(15), 4, 'g')}}, 15,
     "Key F: no digit 0-9 A-F at character 5"},
    {"UaWithASpaceInsideAByte", {{16, "1 2345678"}}, 16,
     "UA: a space inside a byte at character 2"},
    {"UaWithPunctuation", {{16, "12.45678"}}, 16, "UA: no digit 0-9 A-F at character 3"},
    {"UaOf9Digits", {{16, "12 34 56 78 9"}}, 16, "UA: 9 digits, 8 needed"},
    {"EmptyUa", {{16, ""}}, 16, "UA: 0 digits, 8 needed"},
    {"FirstOfTwoInTheOrderOfTheControls", {{16, "12"}, {7, "00"}}, 7,
     "Key 7: 2 digits, 64 needed"},
};

class EditorInvalidField : public ::testing::TestWithParam<Invalid> {};

TEST_P(EditorInvalidField, KeepsItsTextTakesTheFocusAndIsNamed) {
  const Invalid& c = GetParam();
  TempDir dir;
  std::string path = dir.file("image.hex");
  const std::string old = readAll(fixture("t5100-1840.hex"));
  writeAll(path, old);
  Editor e;
  e.ready();
  e.open(path);
  e.expect([&] { return e.editing(); }, "the editing state");
  auto field = [&e](int i) { return i == 16 ? e.ua() : e.key(i); };
  for (const auto& [i, text] : c.typed) {
    if (text.empty()) {
      retype(e, [field, i = i] { return field(i); }, "0");
      e.then([&e] { e.run().key(Qt::Key_Backspace); });
      e.expect([&e, field, i = i] { return e.text(field(i)).empty(); }, "the field emptied");
    } else {
      retype(e, [field, i = i] { return field(i); }, text);
    }
  }
  e.then([&] { e.run().click(e.run().widget(e.save())); });
  e.message(std::string("Incorrect UA or key !\n") + c.why);
  e.expect([&] { return e.run().windows().focus() == field(c.first); }, "the focus on the field");
  e.then([&] {
    for (const auto& [i, text] : c.typed) {
      std::string upper = text;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_EQ(e.text(field(i)), upper) << "field " << i;
    }
    QLineEdit* first = e.edit(field(c.first));
    EXPECT_EQ(first->selectedText(), first->text());
    if (!first->text().isEmpty()) {
      EXPECT_EQ(first->selectionStart(), 0);
    }
    EXPECT_EQ(e.text(e.key(1)), zeros());  // the others as they were
    EXPECT_TRUE(e.editing());
    EXPECT_EQ(readAll(path), old);
  });
  EXPECT_EQ(e.endDiscarding(), 0);
  EXPECT_EQ(readAll(path), old);
}

INSTANTIATE_TEST_SUITE_P(Fields, EditorInvalidField, ::testing::ValuesIn(kInvalid),
                         [](const auto& info) { return std::string(info.param.name); });


// The keyboard focus shows on each kind of control: a dotted frame on a
// check box and on a push button, the border of an edit in the highlight
// colour. Each is a grab of the control with the focus on it and with the
// focus on the next control.
QImage grabbed(QWidget* w) { return w->grab().toImage(); }

TEST(EditorFocus, ShowsOnCheckBoxesButtonsAndEdits) {
  TempDir dir;
  Editor e;
  std::string path = e.openCopy(dir, "t5100-classic.hex");
  // The keyboard focus lives in the active window, as the desktop makes
  // the window active again once the file dialog has gone.
  e.then([&] { e.run().frame()->activateWindow(); });
  e.expect([&] { return QApplication::activeWindow() == e.run().frame(); }, "the window active");
  QImage boxFocused, boxPlain, editFocused, editPlain, saveFocused, savePlain;
  auto tabTo = [&e](std::function<uint32_t()> to) {
    e.then([&e] { e.run().key(Qt::Key_Tab, Qt::NoModifier, "\t"); });
    e.expect([&e, to] { return e.run().windows().focus() == to(); }, "Tab");
  };
  tabTo([&] { return e.check(0); });
  e.then([&] { boxFocused = grabbed(e.run().widget(e.check(0))); });
  tabTo([&] { return e.key(0); });
  e.then([&] {
    boxPlain = grabbed(e.run().widget(e.check(0)));
    editFocused = grabbed(e.run().widget(e.key(0)));
  });
  tabTo([&] { return e.check(1); });
  e.then([&] { editPlain = grabbed(e.run().widget(e.key(0))); });
  // The buttons of the question: the focus starts on Save.
  retype(e, [&] { return e.ua(); }, "0000BEEF");
  trigger(e, Trigger::openItem);
  e.asked(path);
  e.then([&] { saveFocused = grabbed(e.questionButton(kSaveButton)); });
  press(e, Qt::Key_Tab, Qt::NoModifier, "\t");
  focusedOn(e, kDiscardButton);
  e.then([&] { savePlain = grabbed(e.questionButton(kSaveButton)); });
  press(e, Qt::Key_Escape);
  e.questionGone();
  EXPECT_EQ(e.endDiscarding(), 0);

  EXPECT_NE(boxFocused, boxPlain);
  EXPECT_NE(saveFocused, savePlain);
  ASSERT_FALSE(editFocused.isNull());
  QPoint border(0, editFocused.height() / 2);
  EXPECT_EQ(editFocused.pixelColor(border), QColor(0x00, 0x78, 0xD7));  // COLOR_HIGHLIGHT
  EXPECT_EQ(editPlain.pixelColor(border), QColor(0x64, 0x64, 0x64));    // COLOR_WINDOWFRAME
}

}  // namespace
}  // namespace tarn::test
