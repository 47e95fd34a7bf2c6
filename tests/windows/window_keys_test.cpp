// Keys: Qt keys and virtual keys both ways, the key-message lParam, the
// characters of a US keyboard, GetKeyState; and the texts between UTF-8
// and Qt.
#include "window_system/keys.h"

#include <gtest/gtest.h>

#include "window_system/text.h"

namespace tarn {
namespace {

// One row serves both directions, so it may only hold a key that its virtual key leads back to.
// Backtab would not fit: it gives 0x09, and 0x09 comes back as Tab.
struct KeyCase {
  int qtKey;
  bool keypad;
  uint32_t vk;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// The code prints in decimal: 0x41 shows as "vk 65".
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << "vk " << c.vk << (c.keypad ? " keypad" : "");
}

class WindowKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeys, VirtualKeyAndBack) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(virtualKey(c.qtKey, c.keypad, false), c.vk);
  QtKey back = qtKey(c.vk);
  EXPECT_EQ(back.key, c.qtKey);
  EXPECT_EQ(back.keypad, c.keypad);
}

// The keypad flag chooses between two codes for the same kind of key: a digit from the main row is
// 0x30 and up, while 7 on the keypad is 0x67.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowKeys,
    ::testing::Values(KeyCase{Qt::Key_A, false, 0x41}, KeyCase{Qt::Key_Z, false, 0x5A},
                      KeyCase{Qt::Key_0, false, 0x30}, KeyCase{Qt::Key_Tab, false, 0x09},
                      KeyCase{Qt::Key_Backspace, false, 0x08}, KeyCase{Qt::Key_Return, false, 0x0D},
                      KeyCase{Qt::Key_Shift, false, 0x10}, KeyCase{Qt::Key_Control, false, 0x11},
                      KeyCase{Qt::Key_Alt, false, 0x12}, KeyCase{Qt::Key_Escape, false, 0x1B},
                      KeyCase{Qt::Key_Space, false, 0x20}, KeyCase{Qt::Key_Left, false, 0x25},
                      KeyCase{Qt::Key_Delete, false, 0x2E}, KeyCase{Qt::Key_F1, false, 0x70},
                      KeyCase{Qt::Key_F12, false, 0x7B}, KeyCase{Qt::Key_Comma, false, 0xBC},
                      KeyCase{Qt::Key_7, true, 0x67}, KeyCase{Qt::Key_Plus, true, 0x6B}));

// These mappings lose information, so they are checked one way only.
TEST(WindowKeysMore, ShiftedKeysShareTheirKeysVirtualKey) {
  EXPECT_EQ(virtualKey(Qt::Key_Backtab, false, false), 0x09u);
  EXPECT_EQ(virtualKey(Qt::Key_Exclam, false, true), 0x31u);
  EXPECT_EQ(virtualKey(Qt::Key_Colon, false, true), 0xBAu);
  // Keypad Enter has the same code as Return, 0x0D; the extended bit of the lParam is what tells
  // them apart.
  EXPECT_EQ(virtualKey(Qt::Key_Enter, true, false), 0x0Du);
  // A key Windows has no code for: VK_PACKET when it types text, else none.
  EXPECT_EQ(virtualKey(Qt::Key_Eacute, false, true), vk::PACKET);
  EXPECT_EQ(virtualKey(Qt::Key_Eacute, false, false), 0u);
}

TEST(WindowKeysMore, LParamBits) {
  // The low 16 bits are the repeat count, 1, and the scan code starts at bit 16: 0x1E << 16 | 1 =
  // 0x001E0001.
  EXPECT_EQ(keyLParam(0x1E, false, false, false, false), 0x001E0001u);
  // A release sets bit 30 (was down before) and bit 31 (going up), which together add 0xC0000000.
  EXPECT_EQ(keyLParam(0x1E, false, false, true, true), 0xC01E0001u);  // key-up
  // Bit 24 marks an extended key and bit 29 a held Alt: 0x01000000 + 0x20000000 + 1.
  EXPECT_EQ(keyLParam(0, true, true, false, false), 0x21000001u);     // extended, Alt
  EXPECT_TRUE(extendedKey(0x25, false));                              // the arrow keys
  EXPECT_FALSE(extendedKey(0x25, true));                              // keypad 4 without Num Lock
  EXPECT_TRUE(extendedKey(0x0D, true));                               // keypad Enter
  EXPECT_FALSE(extendedKey(0x41, false));
}

// A ch of 0 means that the key types nothing.
struct CharCase {
  uint32_t vk;
  bool shift, control;
  uint8_t ch;
};

void PrintTo(const CharCase& c, std::ostream* os) {
  *os << "vk " << c.vk << (c.shift ? " shift" : "") << (c.control ? " control" : "");
}

class WindowKeyChars : public ::testing::TestWithParam<CharCase> {};

TEST_P(WindowKeyChars, UsKeyboard) {
  const CharCase& c = GetParam();
  EXPECT_EQ(usKeyboardChar(c.vk, c.shift, c.control), c.ch);
}

// Control turns a letter into its control code, so A gives 1, but gives nothing for the digit 1.
// Virtual key 0x63 is keypad 3, and 0x25 is an arrow, which has no character.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowKeyChars,
    ::testing::Values(CharCase{0x41, false, false, 'a'}, CharCase{0x41, true, false, 'A'},
                      CharCase{0x41, false, true, 1}, CharCase{0x31, false, false, '1'},
                      CharCase{0x31, true, false, '!'}, CharCase{0x30, true, false, ')'},
                      CharCase{0x20, false, false, ' '}, CharCase{0x09, false, false, 9},
                      CharCase{0x08, false, false, 8}, CharCase{0x0D, false, false, 13},
                      CharCase{0xBA, true, false, ':'}, CharCase{0xDE, false, false, '\''},
                      CharCase{0x63, false, false, '3'}, CharCase{0x25, false, false, 0},
                      CharCase{0x31, false, true, 0}));

// The toggle bit flips when a key goes from up to down, not on release or on a repeat.
TEST(WindowKeysMore, KeyStateHoldsDownAndToggle) {
  KeyState k;
  EXPECT_EQ(k.get(vk::CAPITAL), 0u);
  k.set(vk::CAPITAL, true);
  EXPECT_TRUE(k.down(vk::CAPITAL));
  // Down is 0xFF80, the sign bit of a byte widened to 16 bits; the toggle adds 1.
  EXPECT_EQ(k.get(vk::CAPITAL), 0xFF81u);
  k.set(vk::CAPITAL, true);  // a repeat does not toggle again
  k.set(vk::CAPITAL, false);
  EXPECT_EQ(k.get(vk::CAPITAL), 0x0001u);
  k.set(vk::CAPITAL, true);
  k.set(vk::CAPITAL, false);
  EXPECT_EQ(k.get(vk::CAPITAL), 0u);
}

TEST(WindowTexts, Utf8BothWays) {
  // The literal is split before "fung" because a hex escape takes every hex digit that follows,
  // and f is one.
  const std::string bytes = "A\xE2\x82\xAC \xE6\xB5\x8B\xE8\xAF\x95 Pr\xC3\xBC" "fung \xF0\x9F\x94\x91";
  QString text = fromAnsi(bytes);
  EXPECT_EQ(text, QString::fromUtf8("A\u20AC \u6D4B\u8BD5 Pr\u00FCfung \U0001F511"));
  EXPECT_EQ(toAnsi(text), bytes);
  EXPECT_EQ(fromAnsi("\x81").at(0), QChar(QChar::ReplacementCharacter));  // no UTF-8
}

// The bytes of typed characters, one WM_CHAR each, make the characters again.
TEST(WindowTexts, TypedBytesMakeCharacters) {
  // The assembler outlives each call of feed, so a character may begin in one call and end in the
  // next.
  Utf8Assembler a;
  auto feed = [&a](const std::string& bytes) {
    QString out;
    for (char b : bytes) {
      if (std::optional<QString> c = a.add(static_cast<uint8_t>(b))) out += *c;
    }
    return out;
  };
  EXPECT_EQ(feed("x"), "x");
  EXPECT_EQ(feed("\xC3"), "");  // more to come
  EXPECT_EQ(feed("\xBC"), QString::fromUtf8("\u00FC"));
  // The second character lies beyond U+FFFF and fills two QChars, which is why add hands back a
  // QString.
  EXPECT_EQ(feed("\xE6\xB5\x8B\xF0\x9F\x94\x91"), QString::fromUtf8("\u6D4B\U0001F511"));
  // A sequence that breaks off is one replacement character; the next
  // character is whole.
  EXPECT_EQ(feed("\xE6\xB5z"), QString::fromUtf8("\uFFFDz"));
  // 0xFF can begin no sequence, so the replacement comes at once instead of waiting for more
  // bytes.
  EXPECT_EQ(feed("\xFF"), QString(QChar(QChar::ReplacementCharacter)));
}

}  // namespace
}  // namespace tarn
