/*
 * Joins arguments into one Windows command line, and cuts the text after the program name back out
 * of such a line.
 */
#include "kernel32/command_line.h"

namespace tarn {

namespace {

std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  // Backslashes are held until the next character is known: before a quote, n of them become 2n+1,
  // elsewhere they stay n. So a\"b becomes "a\\\"b".
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string windowsCommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = quoted(program);
  for (const std::string& a : args) {
    line += ' ';
    line += quoted(a);
  }
  return line;
}

std::string commandLineTail(const std::string& line) {
  size_t i = 0;
  if (line.empty()) return {};
  // The program name ends at the closing quote, or at the first space.
  char end = line[0] == '"' ? '"' : ' ';
  i = 1;
  while (i < line.size() && line[i] != end) ++i;
  // The line holds the program name alone.
  if (i >= line.size()) return {};
  ++i;
  while (i < line.size() && blank(line[i])) ++i;
  size_t last = line.size();
  while (last > i && blank(line[last - 1])) --last;
  return line.substr(i, last - i);
}

}  // namespace tarn
