// A second reading of the device's HEX files, written from the record grammar
// and the address maps for the fuzz test: what HEX-PARSE must answer and what
// it must leave in the buffers, for any input.
#pragma once

#include <string>
#include <string_view>

namespace tarn::test::device {

struct ModelImage {
  int flag = 0;
  int is1840 = 0;
  std::string rom = std::string(0x4000, '\0');
  std::string eeprom = std::string(0x200, '\0');
  std::string uid = std::string(8, '\0');
  std::string config = std::string(4, '\0');
};

ModelImage modelParse(std::string_view input);

}  // namespace tarn::test::device
