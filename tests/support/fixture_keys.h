// The keys and the unit address in the device images of
// tests/editor/fixtures/hex, and the key text that shows a slot's bytes.
#pragma once

#include <cstdint>
#include <string>

namespace tarn::test {

// The key text of a slot: pair p shows key byte p XOR 3.
std::string keyText(const uint8_t (&bytes)[32]);
// Key byte j of slot s in the images of tests/editor/fixtures/hex: slots 0, 3, 7 and
// 15 are on, with byte (16s + 5j + 1) & 0xFF; the others are 0.
uint8_t fixtureKey(int slot, int j);
std::string fixtureKeyText(int slot);
bool fixtureSlotOn(int slot);
// The UA text of those images: EEPROM bytes 10-13 hold 12 34 56 78.
inline constexpr char kFixtureUaText[] = "12345678";

}  // namespace tarn::test
