// Keys: Qt key codes and Windows virtual-key codes, the key-message lParam,
// the characters a key makes when no typed text is known, and the keyboard
// state that GetKeyState reports.
#pragma once

#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>

namespace tarn {

namespace vk {
inline constexpr uint32_t BACK = 0x08, TAB = 0x09, RETURN = 0x0D, SHIFT = 0x10, CONTROL = 0x11,
                          MENU = 0x12, CAPITAL = 0x14, ESCAPE = 0x1B, SPACE = 0x20, F4 = 0x73,
                          F10 = 0x79, PACKET = 0xE7;
}  // namespace vk

// The virtual key of a Qt key; keypad keys have codes of their own. A key
// with no virtual key of its own gives VK_PACKET when it types text, else 0.
uint32_t virtualKey(int qtKey, bool keypad, bool typesText);

struct QtKey {
  int key = Qt::Key_unknown;
  bool keypad = false;
};
// The Qt key of a virtual key, for delivering key messages to Qt widgets.
QtKey qtKey(uint32_t virtualKey);

// Whether Windows marks the key as extended (bit 24 of the lParam).
bool extendedKey(uint32_t virtualKey, bool keypad);

// The lParam of a key message: repeat count 1, scan code, the extended
// bit, Alt held (bit 29), key down before (bit 30), released (bit 31).
uint32_t keyLParam(uint32_t scanCode, bool extended, bool alt, bool wasDown, bool release);

// The character a key gives on a US keyboard, 0 for none: what
// TranslateMessage falls back to for key messages no keyboard typed.
uint8_t usKeyboardChar(uint32_t virtualKey, bool shift, bool control);

// The state of every key as the last key message taken from the queue left
// it (GetKeyState): down, and the toggle of the lock keys.
class KeyState {
 public:
  bool down(uint32_t virtualKey) const { return keys_[virtualKey & 0xFF] & 0x80; }
  void set(uint32_t virtualKey, bool down);
  // GetKeyState's value: bit 15 down, bit 0 toggled.
  uint16_t get(uint32_t virtualKey) const;

 private:
  std::array<uint8_t, 256> keys_{};
};

}  // namespace tarn
