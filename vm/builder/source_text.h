// Reading kernel source text: blank-delimited words, with line numbers, and
// the raw text that string literals and comments take.
#pragma once

#include <string>

namespace tarn::builder {

class SourceText {
 public:
  SourceText(std::string file, std::string text) : file_(std::move(file)), text_(std::move(text)) {}

  // The next blank-delimited word; empty at the end of the text.
  std::string word();
  // The text after the single blank that ended the last word, up to (not
  // including) the delimiter or the end of the line; the delimiter is consumed.
  std::string until(char delimiter);
  // Skips the rest of the current line.
  void skipLine();
  // The rest of the current line, without its leading blank.
  std::string restOfLine();

  const std::string& file() const { return file_; }
  int line() const { return line_; }
  std::string where() const { return file_ + ":" + std::to_string(line_); }

 private:
  std::string file_;
  std::string text_;
  size_t at_ = 0;
  int line_ = 1;
};

}  // namespace tarn::builder
