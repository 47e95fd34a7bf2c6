/*
 * Computes the key bytes expected in the fixture images and their text form.
 */
#include "tests/support/fixture_keys.h"

#include <cstdio>

namespace tarn::test {

std::string keyText(const uint8_t (&bytes)[32]) {
  std::string s;
  char pair[3];
  for (int p = 0; p < 32; ++p) {
    // XOR 3 reverses each group of four bytes: slot 0 begins 01 06 0B 10, so its text begins
    // 100B0601.
    std::snprintf(pair, sizeof pair, "%02X", bytes[p ^ 3]);
    s += pair;
  }
  return s;
}

bool fixtureSlotOn(int slot) { return slot == 0 || slot == 3 || slot == 7 || slot == 15; }

uint8_t fixtureKey(int slot, int j) {
  return fixtureSlotOn(slot) ? static_cast<uint8_t>((slot * 16 + j * 5 + 1) & 0xFF) : 0;
}

std::string fixtureKeyText(int slot) {
  uint8_t bytes[32];
  for (int j = 0; j < 32; ++j) bytes[j] = fixtureKey(slot, j);
  return keyText(bytes);
}

}  // namespace tarn::test
