/*
 * Translates Qt key codes to Windows virtual keys and back, derives the characters of a US
 * keyboard, and records key states. Both directions search the same two tables front to back,
 * keypad table first, so the order of entries decides which Qt key comes back when several share a
 * virtual key. Codes that run in step, such as digits, letters and function keys, are computed
 * from ranges instead of being listed. KeyState stands apart from the tables and keeps one byte
 * for each of 256 virtual keys.
 */
#include "window_system/keys.h"

namespace tarn {

namespace {

struct KeyPair {
  int key;
  uint32_t vk;
};

// Keys outside the keypad. The first entry of a virtual key is the key it
// turns back into.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 0x08},    {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},        {Qt::Key_Return, 0x0D},     {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},        {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
    {Qt::Key_AltGr, 0x12},        {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},       {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},     {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},         {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},         {Qt::Key_Print, 0x2C},      {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},       {Qt::Key_Help, 0x2F},       {Qt::Key_ParenRight, 0x30},
    {Qt::Key_Exclam, 0x31},       {Qt::Key_At, 0x32},         {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},       {Qt::Key_Percent, 0x35},    {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},    {Qt::Key_Asterisk, 0x38},   {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_Meta, 0x5B},         {Qt::Key_Super_L, 0x5B},    {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},         {Qt::Key_NumLock, 0x90},    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},         {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},        {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},      {Qt::Key_Slash, 0xBF},      {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},    {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
};

// Keys of the keypad that have virtual keys of their own.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

// Indexed by the digit, from 0 to 9: virtual key 0x32 reads index 2 and gives '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

struct OemChars {
  uint32_t vk;
  char plain;
  char shifted;
};
constexpr OemChars kOem[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};

}  // namespace

// Keypad keys are tried against their own codes first and fall through when they have none, so
// keypad Enter or an arrow gets the same virtual key as its twin elsewhere. Keypad 5 gives 0x65,
// the 5 of the main row 0x35.
uint32_t virtualKey(int qtKey, bool keypad, bool typesText) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
      return 0x60 + static_cast<uint32_t>(qtKey - Qt::Key_0);
    for (const KeyPair& k : kKeypad) {
      if (k.key == qtKey) return k.vk;
    }
  }
  // Qt's codes for digits and capital letters are their ASCII values, as the Windows virtual keys
  // are, so the number passes through unchanged.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return static_cast<uint32_t>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return 0x70 + static_cast<uint32_t>(qtKey - Qt::Key_F1);
  for (const KeyPair& k : kKeys) {
    if (k.key == qtKey) return k.vk;
  }
  return typesText ? vk::PACKET : 0;
}

// The inverse of virtualKey, though several Qt keys may collapse into one: 0xBA comes back as the
// semicolon, not the colon, because the semicolon is listed first. An unlisted virtual key gives
// Key_unknown.
QtKey qtKey(uint32_t v) {
  if ((v >= 0x30 && v <= 0x39) || (v >= 0x41 && v <= 0x5A)) return {static_cast<int>(v), false};
  if (v >= 0x60 && v <= 0x69) return {Qt::Key_0 + static_cast<int>(v - 0x60), true};
  if (v >= 0x70 && v <= 0x87) return {Qt::Key_F1 + static_cast<int>(v - 0x70), false};
  for (const KeyPair& k : kKeypad) {
    if (k.vk == v) return {k.key, true};
  }
  for (const KeyPair& k : kKeys) {
    if (k.vk == v) return {k.key, false};
  }
  return {};
}

// Return is extended on the keypad only; the navigation keys, Insert and Delete are extended only
// off it, which is how a program tells the two sets apart.
bool extendedKey(uint32_t v, bool keypad) {
  if (v == 0x6F || v == 0x90 || v == 0x2C) return true;  // keypad divide, Num Lock, Print
  if (v == vk::RETURN) return keypad;
  return !keypad && ((v >= 0x21 && v <= 0x28) || v == 0x2D || v == 0x2E);
}

// Only the low eight bits of the scan code are kept, so a larger one can't spill into the flags.
// Scan code 0x1E gives 0x001E0001 for a first press and 0xC01E0001 for its release.
uint32_t keyLParam(uint32_t scanCode, bool extended, bool alt, bool wasDown, bool release) {
  return 1u | ((scanCode & 0xFF) << 16) | (uint32_t{extended} << 24) | (uint32_t{alt} << 29) |
         (uint32_t{wasDown} << 30) | (uint32_t{release} << 31);
}

uint8_t usKeyboardChar(uint32_t v, bool shift, bool control) {
  if (v >= 0x41 && v <= 0x5A) {
    // Control and a letter make a control character: C is 0x43 and gives 3.
    if (control) return static_cast<uint8_t>(v - 0x40);
    return static_cast<uint8_t>(shift ? v : v + 0x20);
  }
  // This test has to follow the letters, the one group for which Control yields a character here.
  if (control) return 0;
  if (v >= 0x30 && v <= 0x39) return static_cast<uint8_t>(shift ? kShiftedDigits[v - 0x30] : v);
  if (v >= 0x60 && v <= 0x69) return static_cast<uint8_t>('0' + (v - 0x60));
  switch (v) {
    case vk::BACK:
      return 8;
    case vk::TAB:
      return 9;
    case vk::RETURN:
      return 13;
    case vk::ESCAPE:
      return 27;
    case vk::SPACE:
      return ' ';
    case 0x6A:
      return '*';
    case 0x6B:
      return '+';
    case 0x6D:
      return '-';
    case 0x6E:
      return '.';
    case 0x6F:
      return '/';
    default:
      break;
  }
  for (const OemChars& o : kOem) {
    if (o.vk == v) return static_cast<uint8_t>(shift ? o.shifted : o.plain);
  }
  return 0;
}

void KeyState::set(uint32_t v, bool down) {
  uint8_t& k = keys_[v & 0xFF];
  // An auto-repeated press finds bit 7 already set and leaves the toggle alone, so holding Caps
  // Lock flips it once.
  if (down && !(k & 0x80)) k ^= 1;  // each press flips the toggle
  // A release clears bit 7 and keeps bit 0, so the toggle outlasts the press.
  k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

uint16_t KeyState::get(uint32_t v) const {
  // Bit 7 is widened to 0xFF80, which makes the 16-bit value negative while the key is down; a key
  // both down and toggled gives 0xFF81.
  uint8_t k = keys_[v & 0xFF];
  return static_cast<uint16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

}  // namespace tarn
