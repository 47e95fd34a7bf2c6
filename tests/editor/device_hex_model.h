// A second reading of the device's HEX files, written from the record grammar
// and the address maps for the fuzz test: what HEX-PARSE must answer, what it
// must leave in the buffers and the reason it must give, for any input.
#pragma once

#include <string>
#include <string_view>

namespace tarn::test::device {

struct ModelImage {
  int flag = 0;
  int is1840 = 0;
  std::string rom = std::string(0x4000, '\0');
  std::string eeprom = std::string(0x200, '\0');
  std::string ids = std::string(0x20, '\0');  // user ID at 0, configuration words at 0x0E
  std::string refusal;                        // "line 3: bad checksum", "" when accepted
};

ModelImage modelParse(std::string_view input);

}  // namespace tarn::test::device
