// Texts between the guest and Qt. The guest's "A" functions speak the
// process's code page, which is UTF-8 on every system (on Windows the
// programs' manifest makes it so): a guest's bytes are UTF-8 text, file
// paths the file system's bytes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The guest's bytes as text; a byte that starts no UTF-8 sequence is the
// replacement character.
QString fromAnsi(std::string_view bytes);
std::string toAnsi(const QString& text);
// The text with its ASCII letters in upper case: names of classes and
// windows compare so, without regard to case.
std::string upperCase(std::string s);

// A character typed comes as the bytes of its UTF-8 sequence, one WM_CHAR
// each: this puts them together again. add gives the character once its
// last byte is there (the replacement character for a sequence that breaks
// off), nothing while more are to come.
class Utf8Assembler {
 public:
  std::optional<QString> add(uint8_t byte);

 private:
  std::string pending_;
  size_t wanted_ = 0;
};

}  // namespace tarn
