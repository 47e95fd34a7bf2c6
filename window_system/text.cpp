#include "window_system/text.h"

#include <cctype>

namespace tarn {

namespace {

// Code page 1252 at 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

QString fromAnsi(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char ch : bytes) {
    auto b = static_cast<uint8_t>(ch);
    if (b >= 0x80 && b < 0xA0) {
      out.append(kHigh[b - 0x80] ? QChar(kHigh[b - 0x80]) : QChar(b));
    } else {
      out.append(QChar(b));
    }
  }
  return out;
}

uint8_t ansiChar(QChar c) {
  char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<uint8_t>(u);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] && kHigh[i] == u) return static_cast<uint8_t>(0x80 + i);
  }
  return 0;
}

std::string upperCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string toAnsi(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    uint8_t b = ansiChar(c);
    out.push_back(b || c.unicode() == 0 ? static_cast<char>(b) : '?');
  }
  return out;
}

}  // namespace tarn
