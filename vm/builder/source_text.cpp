#include "vm/builder/source_text.h"

namespace tarn::builder {

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string SourceText::word() {
  while (at_ < text_.size() && blank(text_[at_])) {
    if (text_[at_] == '\n') ++line_;
    ++at_;
  }
  size_t start = at_;
  while (at_ < text_.size() && !blank(text_[at_])) ++at_;
  std::string w = text_.substr(start, at_ - start);
  // Consume the one blank that ends the word (a line end is left for the count).
  if (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  return w;
}

std::string SourceText::until(char delimiter) {
  // Leading delimiters are skipped, as WORD skips them.
  while (at_ < text_.size() && text_[at_] == delimiter) ++at_;
  size_t start = at_;
  while (at_ < text_.size() && text_[at_] != delimiter && text_[at_] != '\n') ++at_;
  std::string s = text_.substr(start, at_ - start);
  if (at_ < text_.size() && text_[at_] == delimiter) ++at_;
  return s;
}

void SourceText::skipLine() {
  while (at_ < text_.size() && text_[at_] != '\n') ++at_;
}

std::string SourceText::restOfLine() {
  size_t start = at_;
  skipLine();
  std::string s = text_.substr(start, at_ - start);
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace tarn::builder
