// Input through the message queue: clicks and their WM_COMMAND, typed keys
// that the loop sees before the control, the Tab key kept for
// IsDialogMessageA and its order over tab stops, and the notifications of
// the edits (also from SetWindowTextA, sent while it runs).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "win32/constants.h"
#include "window_system/system.h"
#include "tests/support/window_harness.h"

namespace tarn::test {
namespace {

using namespace win32;

enum Control { kCheck, kKey, kReadOnly, kSave, kGroup, kLabel, kUA, kGo };

std::string command(WindowRun& r, uint32_t code, uint32_t id, uint32_t hwnd) {
  return "CMD " + r.hex(makeLong(id, code)) + " " + r.hex(hwnd);
}

TEST(WindowInput, CheckBoxClickTogglesThenNotifiesTheParent) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.click(r.widget(r.control(kCheck))); });
  // EM_SETREADONLY put ES_READONLY into the style that SetWindowLongA
  // then replaced; the new style has no ES_READONLY, and the field stays
  // read-only all the same.
  r.waitFor("OLDSTYLE 50810808");
  r.then([&] {
    auto* key = qobject_cast<QLineEdit*>(r.widget(r.control(kKey)));
    EXPECT_EQ(key->text(), "0000");
    EXPECT_TRUE(key->isReadOnly());
    EXPECT_EQ(r.windows().windowLong(r.control(kKey), GWL_STYLE), 0x50800008u);
    r.click(r.widget(r.control(kCheck)));
  });
  r.waitFor("OLDSTYLE 50800008");
  r.then([&] {
    auto* key = qobject_cast<QLineEdit*>(r.widget(r.control(kKey)));
    EXPECT_FALSE(key->isReadOnly());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(r.widget(r.control(kCheck)))->isChecked());
    r.choose("&File", "&Exit");
  });
  EXPECT_EQ(r.run(), 0);

  uint32_t check = r.control(kCheck), key = r.control(kKey);
  // BN_CLICKED with the id and the handle, after the box switched itself:
  // BM_GETCHECK gives its new state.
  int clicked = r.indexOf(command(r, BN_CLICKED, 1, check));
  ASSERT_GE(clicked, 0);
  EXPECT_EQ(r.indexOf("CHECK 0"), clicked + 1);
  // SetWindowTextA sends EN_UPDATE and EN_CHANGE to the parent before it
  // returns (a callback nested in the one for the click).
  EXPECT_EQ(r.indexOf(command(r, EN_UPDATE, 0, key)), clicked + 2);
  EXPECT_EQ(r.indexOf(command(r, EN_CHANGE, 0, key)), clicked + 3);
  EXPECT_EQ(r.indexOf("SETTEXT 1"), clicked + 4);
  int again = r.indexOf(command(r, BN_CLICKED, 1, check), clicked + 1);
  ASSERT_GT(again, clicked);
  EXPECT_EQ(r.indexOf("CHECK 1", again), again + 1);
}

TEST(WindowInput, KeysPassTheLoopBeforeTheEdit) {
  WindowRun r;
  QLineEdit* key = nullptr;
  r.waitFor("READY");
  r.then([&] {
    key = qobject_cast<QLineEdit*>(r.widget(r.control(kKey)));
    r.click(key);
  });
  r.until([&] { return key->hasFocus(); });
  r.then([&] {
    key->end(false);
    r.type("ab1");
  });
  r.until([&] { return key->text() == "0000AB1"; });  // ES_UPPERCASE
  r.then([&] { r.key(Qt::Key_Backspace); });
  r.until([&] { return key->text() == "0000AB"; });
  r.then([&] { r.type("C"); });
  r.until([&] { return key->text() == "0000ABC"; });
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);

  // Key-down, the character TranslateMessage made of it, key-up: all seen
  // by the program's loop; and the edit's notifications after each change.
  int down = r.indexOf("KEY 100 41");
  ASSERT_GE(down, 0);
  EXPECT_EQ(r.indexOf("KEY 102 61", down), down + 1);
  EXPECT_GT(r.indexOf(command(r, EN_CHANGE, 0, r.control(kKey)), down), down);
  EXPECT_GE(r.indexOf("KEY 100 8"), 0);   // Backspace
  EXPECT_GE(r.indexOf("KEY 102 43"), 0);  // Shift+C typed 'C'
  EXPECT_GE(r.indexOf("KEY 100 10"), 0);  // the Shift key itself
}

TEST(WindowInput, ReadOnlyEditTakesNoText) {
  WindowRun r;
  QLineEdit* ro = nullptr;
  r.waitFor("READY");
  r.then([&] {
    ro = qobject_cast<QLineEdit*>(r.widget(r.control(kReadOnly)));
    r.click(ro);
  });
  r.until([&] { return ro->hasFocus(); });
  r.then([&] { r.type("x"); });
  r.waitFor("KEY 101 58");
  r.then([&] {
    EXPECT_EQ(ro->text(), "READONLY");
    r.choose("&File", "&Exit");
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_FALSE(r.logged(command(r, EN_CHANGE, 0, r.control(kReadOnly))));
}

// Tab and Shift+Tab through IsDialogMessageA, one step per key.
class TabOrder {
 public:
  explicit TabOrder(WindowRun& r) : r_(r) {}
  // Presses Tab (or Shift+Tab) and expects the focus on control `to`.
  void press(bool back, int to) {
    r_.then([this, back] { r_.key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier, "\t"); });
    r_.until([this, back] { return r_.logged("KEY 101 9") && tabsDone(back); });
    r_.then([this, to, back] {
      EXPECT_EQ(r_.windows().focus(), r_.control(to))
          << (back ? "Shift+Tab" : "Tab") << " number " << count_ << " went to the wrong control";
    });
  }

 private:
  // Each press shows as its key-up in the log; count them.
  bool tabsDone(bool) {
    int ups = 0;
    for (const std::string& l : r_.log()) ups += l == "KEY 101 9";
    if (ups > count_) {
      count_ = ups;
      return true;
    }
    return false;
  }
  WindowRun& r_;
  int count_ = 0;
};

TEST(WindowInput, TabMovesThroughEnabledTabStopsInCreationOrder) {
  WindowRun r;
  TabOrder tab(r);
  r.waitFor("READY");
  // Enabled tab stops: the check box, the key field, the UA field and GO;
  // the SAVE button is disabled, the read-only field has no tab stop.
  tab.press(false, kCheck);
  tab.press(false, kKey);
  tab.press(false, kUA);
  tab.press(false, kGo);
  tab.press(false, kCheck);
  tab.press(true, kGo);
  tab.press(true, kUA);
  // GO enables the SAVE button: it joins the order.
  r.then([&] { r.click(r.widget(r.control(kGo))); });
  r.waitFor("ENABLE 1");
  tab.press(false, kCheck);
  tab.press(false, kKey);
  tab.press(false, kSave);
  // Switching the slot off takes the key field out of the order.
  r.then([&] { r.click(r.widget(r.control(kCheck))); });
  r.waitFor("OLDSTYLE 50810808");
  tab.press(false, kSave);
  tab.press(true, kCheck);
  tab.press(true, kGo);
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  // The Tab key-downs went to IsDialogMessageA only: no character was made.
  EXPECT_FALSE(r.logged("KEY 102 9"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(r.widget(r.control(kUA)))->text(), "00000000");
}

TEST(WindowInput, TabSelectsTheTextOfAnEdit) {
  WindowRun r;
  TabOrder tab(r);
  r.waitFor("READY");
  tab.press(false, kCheck);
  tab.press(false, kKey);
  r.then([&] { r.type("9"); });
  r.until([&] { return qobject_cast<QLineEdit*>(r.widget(r.control(kKey)))->text() == "9"; });
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
}

TEST(WindowInput, ButtonClickSendsItsIdAndHandle) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.click(r.widget(r.control(kSave))); });  // disabled: nothing
  r.then([&] { r.click(r.widget(r.control(kGo))); });
  r.waitFor("MENU 1");
  r.then([&] { r.click(r.widget(r.control(kSave))); });
  r.waitFor("SAVE");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  int go = r.indexOf(command(r, BN_CLICKED, 22, r.control(kGo)));
  int save = r.indexOf(command(r, BN_CLICKED, 17, r.control(kSave)));
  EXPECT_GE(go, 0);
  EXPECT_GT(save, go);  // only the click after GO enabled it
  EXPECT_EQ(r.indexOf(command(r, BN_CLICKED, 17, r.control(kSave)), save + 1), -1);
}

TEST(WindowInput, SpaceClicksTheFocusedButton) {
  WindowRun r;
  TabOrder tab(r);
  r.waitFor("READY");
  tab.press(false, kCheck);
  r.then([&] { r.key(Qt::Key_Space, Qt::NoModifier, " "); });
  r.waitFor("CHECK 0");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.logged(command(r, BN_CLICKED, 1, r.control(kCheck))));
}

// IsDialogMessageA given every message, as a dialog's loop does (the test
// window's mode D): Escape is IDCANCEL; Return the focused push button, else
// the default one (GO); a mnemonic, with Alt or alone while the focus is on
// no edit, clicks its button, and a check box also takes the focus.
constexpr uint32_t kExitItem = 18;  // ID_EXIT of the test program's menu

struct DialogKey {
  const char* name;
  Control from;  // where the focus is
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  Control clicked;  // the command that comes; kGroup: IDCANCEL with no button
};

void PrintTo(const DialogKey& k, std::ostream* os) { *os << k.name; }

const DialogKey kDialogKeys[] = {
    {"EscapeIsCancel", kUA, Qt::Key_Escape, Qt::NoModifier, "\x1b", kGroup},
    {"ReturnOnAButtonClicksIt", kGo, Qt::Key_Return, Qt::NoModifier, "\r", kGo},
    {"ReturnInAnEditClicksTheDefaultButton", kUA, Qt::Key_Return, Qt::NoModifier, "\r", kGo},
    {"AltAndTheMnemonic", kUA, Qt::Key_G, Qt::AltModifier, "g", kGo},
    {"TheMnemonicAloneAwayFromAnEdit", kCheck, Qt::Key_G, Qt::NoModifier, "g", kGo},
    {"AMnemonicOfACheckBox", kUA, Qt::Key_K, Qt::AltModifier, "k", kCheck},
};

class WindowDialogKeys : public ::testing::TestWithParam<DialogKey> {};

// The commands of buttons and menu items in the log (notification code 0),
// leaving out the notifications of the edits.
std::vector<std::string> clicks(WindowRun& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.log()) {
    if (l.rfind("CMD ", 0) == 0 && std::stoul(l.substr(4), nullptr, 16) < 0x10000) out.push_back(l);
  }
  return out;
}

TEST_P(WindowDialogKeys, SendTheCommandOfTheirButton) {
  const DialogKey& k = GetParam();
  WindowRun r({"D"});
  auto expected = [&] {
    return k.clicked == kGroup ? command(r, BN_CLICKED, IDCANCEL, 0)
           : k.clicked == kGo  ? command(r, BN_CLICKED, 22, r.control(kGo))
                               : command(r, BN_CLICKED, 1, r.control(kCheck));
  };
  r.waitFor("READY");
  r.then([&] { r.windows().setFocus(r.control(k.from)); });
  r.until([&] { return r.windows().focus() == r.control(k.from); });
  r.then([&] { r.key(k.key, k.modifiers, k.text); });
  r.until([&] { return r.logged(expected()); });
  r.then([&] {
    if (k.clicked == kCheck) {
      EXPECT_EQ(r.windows().focus(), r.control(kCheck));
    }
    r.choose("&File", "&Exit");
  });
  EXPECT_EQ(r.run(), 0);
  std::vector<std::string> both{expected(), command(r, BN_CLICKED, kExitItem, 0)};
  EXPECT_EQ(clicks(r), both);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowDialogKeys, ::testing::ValuesIn(kDialogKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// A letter typed into an edit is text, not a mnemonic; the mnemonic of a
// disabled button does nothing.
TEST(WindowDialogKeys, NoMnemonicInAnEditOrOnADisabledButton) {
  WindowRun r({"D"});
  QLineEdit* ua = nullptr;
  auto go = [&] { return command(r, BN_CLICKED, 22, r.control(kGo)); };
  r.waitFor("READY");
  r.then([&] {
    ua = qobject_cast<QLineEdit*>(r.widget(r.control(kUA)));
    r.windows().setFocus(r.control(kUA));
  });
  r.until([&] { return r.windows().focus() == r.control(kUA); });
  r.then([&] { r.key(Qt::Key_G, Qt::NoModifier, "g"); });
  r.until([&] { return ua->text().contains('G'); });
  r.then([&] { r.key(Qt::Key_S, Qt::AltModifier, "s"); });  // SAVE is disabled
  r.then([&] { r.key(Qt::Key_G, Qt::AltModifier, "g"); });  // then GO, to know Alt+S was seen
  r.until([&] { return r.logged(go()); });
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(clicks(r), (std::vector<std::string>{go(), command(r, BN_CLICKED, kExitItem, 0)}));
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

TEST(WindowText, GetWindowTextTruncatesToTheBufferAndEndsWithANul) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&Test", "&Text"); });
  r.waitFor("TITLE B Window test");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  // The field holds ABCDEFGH; GetWindowTextA into n bytes of a buffer of X:
  // n, the length copied, what the buffer then holds.
  const char* expected[] = {
      "TEXT 0 0 XXXXXXXXXXXXXXXXXXXX",  // nothing written
      "TEXT 1 0",                       // only the NUL
      "TEXT 3 2 AB",
      "TEXT 8 7 ABCDEFG",
      "TEXT 9 8 ABCDEFGH",
      "TEXT 64 8 ABCDEFGH",
  };
  int at = r.indexOf("CMD 14 0");
  ASSERT_GE(at, 0);
  for (const char* line : expected) {
    int found = r.indexOf(line, at);
    EXPECT_GT(found, at) << line;
    at = std::max(at, found);
  }
  EXPECT_TRUE(r.logged("TEXTBAD 0 0"));  // no such window: 0 and an empty text
  // The main window's text comes through its own procedure (WM_GETTEXT to
  // DefWindowProcA).
  EXPECT_TRUE(r.logged("TITLE B Window test"));
}

}  // namespace
}  // namespace tarn::test
