// The routine table: numbers unique, and every routine that is a kernel
// word's code named after that word, so that one search finds it.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "vm/routines.h"

namespace tarn {
namespace {

// A Forth name spelled as an identifier: letters lower case, digits and
// signs as words. A leading ">" before a letter and "->" read "to", a ">"
// after a letter "from"; a name that is a C++ keyword takes a trailing "_".
std::string spelled(const std::string& name) {
  static const char* const kDigits[] = {"zero", "one", "two", "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letterBefore = i > 0 && std::isalpha(static_cast<unsigned char>(name[i - 1]));
    bool letterAfter = i + 1 < name.size() && std::isalpha(static_cast<unsigned char>(name[i + 1]));
    if (std::isalpha(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      out += kDigits[c - '0'];
    } else if (c == '-' && i + 1 < name.size() && name[i + 1] == '>') {
      out += "to";
      ++i;
    } else if (c == '>' && i == 0 && letterAfter) {
      out += "to";
    } else if (c == '>' && letterBefore && !letterAfter) {
      out += "from";
    } else {
      switch (c) {
        case '+': out += "plus"; break;
        case '-': out += "dash"; break;
        case '*': out += "star"; break;
        case '/': out += "slash"; break;
        case '@': out += "fetch"; break;
        case '!': out += "store"; break;
        case '<': out += "less"; break;
        case '>': out += "greater"; break;
        case '=': out += "equal"; break;
        case '(': out += "paren"; break;
        case ')': break;
        case ';': out += "semi"; break;
        case '?': out += "question"; break;
        default: out += '?'; break;
      }
    }
  }
  if (out == "or" || out == "and" || out == "xor") out += '_';
  return out;
}

TEST(RoutineTable, NumbersAreUniqueAndIdsSayTheirWordsNames) {
  std::set<unsigned> numbers;
  for (const RoutineInfo& r : kRoutines) {
    EXPECT_TRUE(numbers.insert(r.number).second) << "number used twice: " << r.number;
    if (*r.forthName) {
      EXPECT_EQ(r.id, spelled(r.forthName)) << r.forthName;
    }
  }
}

TEST(RoutineTable, SpellingOfSigns) {
  const std::pair<const char*, const char*> cases[] = {
      {">R", "tor"},         {"R>", "rfrom"},          {"S->D", "stod"},
      {"(FIND)", "parenfind"}, {"0BRANCH", "zerobranch"}, {"?TERMINAL", "questionterminal"},
      {"MINUS", "minus"},    {"-", "dash"},            {"*/MOD", "starslashmod"},
      {">", "greater"},      {"OR", "or_"},            {"1+!", "oneplusstore"},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(spelled(name), id) << name;
}

}  // namespace
}  // namespace tarn
