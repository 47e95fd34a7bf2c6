// Random and mutated input lines: whatever is typed, the host does not crash
// or hang, and faults come back as error reports of the interpreter.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

// Words that read more input, loop, print without bound, or end or write
// outside the process are left out; everything else is fair game.
const char* kWords[] = {
    "DUP", "DROP", "SWAP", "OVER", "ROT", "2DUP", "-DUP", ">R", "R>", "R", "@", "!", "C@", "C!",
    "W@", "W!", "2@", "2!", "+!", "TOGGLE", "+", "-", "*", "/", "MOD", "/MOD", "*/", "*/MOD",
    "M*", "M/", "U*", "U/", "M/MOD", "MINUS", "ABS", "DMINUS", "DABS", "D+", "AND", "OR", "XOR",
    "<", ">", "=", "0=", "0<", "U<", "MIN", "MAX", "S->D", "COUNT", "FILL", "ERASE", "BLANKS",
    "CMOVE", "-TRAILING", "ENCLOSE", "DIGIT", "(FIND)", "TRAVERSE", "EXECUTE", "CALL", "SP@",
    "SP!", "RP@", "RP!", "HERE", "ALLOT", ",", "C,", "PAD", "HOLD", "<#", "#", "#S", "#>", "SIGN",
    ".", "U.", "D.", "?", "EMIT", "CR", "SPACE", "ID.", "NFA", "PFA", "LFA", "CFA", "LATEST",
    "WORD", "NUMBER", "-FIND", "'", "C\"", ".\"", "\"", "\\", "(", ":", ";", "CONSTANT",
    "VARIABLE", "CREATE", "<BUILDS", "DOES>", "IMMEDIATE", "SMUDGE", "[", "]", "LITERAL",
    "IF", "ELSE", "THEN", "CASE", "OF", "ENDOF", "ENDCASE", "VOCABULARY", "FORTH",
    "DEFINITIONS", "FORGET", "VLIST", "DEPTH", "HEX", "DECIMAL", "BASE", "STATE", "DP", "IN",
    "TIB", "CONTEXT", "CURRENT", "WIDTH", "WARNING", "FENCE", "OUT", "HLD", "CSP", "DPL", "BL",
    "0", "1", "2", "3", "MESSAGE", "ERROR", "?ERROR", "ABORT", "QUIT", "TRAVERSE", "?PAIRS",
    "?CSP", "!CSP", "?STACK", "?COMP", "?EXEC", "FOO", "X", "-1", "4198816", "4194304",
    "2147483647", "-2147483648", "65536", "12.5", "1.2.3", "ff",
};

class Fuzz {
 public:
  explicit Fuzz(uint32_t seed) : rng_(seed) {}

  std::string line() {
    switch (pick(5)) {
      case 0: return randomBytes();
      case 1: return std::string(100 + pick(200), static_cast<char>('A' + pick(26)));
      case 2: return mutate(tokens());
      default: return tokens();
    }
  }

 private:
  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  std::string tokens() {
    std::string s;
    uint32_t n = 1 + pick(12);
    for (uint32_t i = 0; i < n; ++i) {
      if (pick(4) == 0) {
        s += std::to_string(static_cast<int32_t>(rng_() % 2000) - 1000);
      } else {
        s += kWords[pick(sizeof kWords / sizeof kWords[0])];
      }
      s += ' ';
    }
    return s;
  }

  std::string randomBytes() {
    std::string s(pick(140), ' ');
    for (char& c : s) {
      c = static_cast<char>(pick(256));
      if (c == '\n' || c == '\r') c = ' ';
    }
    return s;
  }

  std::string mutate(std::string s) {
    for (uint32_t k = pick(4) + 1; k > 0 && !s.empty(); --k) {
      uint32_t at = pick(static_cast<uint32_t>(s.size()));
      switch (pick(3)) {
        case 0: s[at] = static_cast<char>(pick(256)); break;
        case 1: s.insert(s.begin() + at, static_cast<char>(pick(128))); break;
        default: s.erase(at, 1); break;
      }
    }
    for (char& c : s) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    return s;
  }

  std::mt19937 rng_;
};

TEST(InterpreterFuzz, NeverCrashesOrHangs) {
  int reported = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Fuzz fuzz(seed);
    std::string input;
    for (int i = 0; i < 150; ++i) input += fuzz.line() + "\n";
    RunResult r = runForth(input);
    // The end of input ends the run with 0; a run whose own dictionary or
    // user area was wrecked ends with the fault code and one line saying so.
    bool wrecked = static_cast<uint32_t>(r.exitCode) == 0xC0000005u;
    EXPECT_TRUE(r.exitCode == 0 || wrecked) << "seed " << seed << " exit " << r.exitCode;
    if (wrecked) {
      EXPECT_EQ(r.err.rfind("tarn: ", 0), 0u) << r.err;
    } else {
      EXPECT_EQ(r.err, "") << "seed " << seed;
    }
    for (size_t at = 0; (at = r.out.find("? Access violation at ", at)) != std::string::npos; ++at)
      ++reported;
  }
  EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace tarn::test
