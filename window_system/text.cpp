#include "window_system/text.h"

#include <cctype>

namespace tarn {

QString fromAnsi(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toAnsi(const QString& text) { return text.toUtf8().toStdString(); }

std::string upperCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::optional<QString> Utf8Assembler::add(uint8_t byte) {
  bool continuation = (byte & 0xC0) == 0x80;
  if (!pending_.empty() && !continuation) {
    // The sequence broke off: what came of it is one replacement character,
    // and this byte starts afresh (the caller gets the first of them now).
    pending_.clear();
    wanted_ = 0;
    std::optional<QString> next = add(byte);
    return QString(QChar::ReplacementCharacter) + next.value_or(QString());
  }
  if (pending_.empty()) {
    if (byte < 0x80) return QString(QChar(byte));
    wanted_ = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
    if (wanted_ == 0) return QString(QChar::ReplacementCharacter);
  }
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() < wanted_) return std::nullopt;
  QString c = fromAnsi(pending_);
  pending_.clear();
  wanted_ = 0;
  return c;
}

}  // namespace tarn
