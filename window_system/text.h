// Texts between the guest and Qt: the guest's "A" functions speak the
// Windows ANSI code page (1252); file paths are the file system's bytes.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn {

QString fromAnsi(std::string_view bytes);
// Characters outside code page 1252 become '?'.
std::string toAnsi(const QString& text);
// One character typed, as code page 1252, or 0 when it has none there.
uint8_t ansiChar(QChar c);
// The text with its ASCII letters in upper case: names of classes and
// windows compare so, without regard to case.
std::string upperCase(std::string s);

}  // namespace tarn
