// lstrlenA, lstrcpyA, lstrcatA, lstrcmpA and lstrcmpiA through KERNEL32's
// export table: NULL as Windows takes it, and Windows' word sort for ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel32/text_order.h"
#include "tests/support/kernel32_host.h"
#include "vm/machine_fault.h"

namespace tarn::test {
namespace {

constexpr addr_t kA = Kernel32Host::kBuffer;
constexpr addr_t kB = Kernel32Host::kBuffer + 0x1000;

TEST(StringFunctions, LengthCopyAndAppend) {
  Kernel32Host k;
  EXPECT_EQ(k.call("lstrlenA", {k.put(kA, "Prüfung")}), 8u);  // bytes: ü is two
  EXPECT_EQ(k.call("lstrlenA", {k.put(kA, "")}), 0u);
  EXPECT_EQ(k.call("lstrlenA", {0}), 0u);

  k.put(kA, "old text, longer");
  EXPECT_EQ(k.call("lstrcpyA", {kA, k.put(kB, "new")}), kA);
  EXPECT_EQ(k.text(kA), "new");
  EXPECT_EQ(k.text(kA + 4), "text, longer") << "nothing past the NUL is touched";
  EXPECT_EQ(k.call("lstrcatA", {kA, k.put(kB, " and more")}), kA);
  EXPECT_EQ(k.text(kA), "new and more");
  EXPECT_EQ(k.call("lstrcatA", {kA, k.put(kB, "")}), kA);
  EXPECT_EQ(k.text(kA), "new and more");
}

TEST(StringFunctions, NullGivesNullAndWritesNothing) {
  Kernel32Host k;
  k.put(kA, "kept");
  for (const char* f : {"lstrcpyA", "lstrcatA"}) {
    EXPECT_EQ(k.call(f, {kA, 0}), 0u) << f;
    EXPECT_EQ(k.call(f, {0, kA}), 0u) << f;
    EXPECT_EQ(k.text(kA), "kept") << f;
  }
}

TEST(StringFunctions, MemoryThatIsNotTheGuestsIsAFault) {
  Kernel32Host k;
  k.put(kB, "text");
  EXPECT_THROW(k.call("lstrcpyA", {Kernel32Host::kReadOnly, kB}), MachineFault);
  EXPECT_EQ(k.text(Kernel32Host::kReadOnly), "") << "nothing written";
  // A text whose NUL would lie past the end of the guest's memory.
  addr_t last = Kernel32Host::kBuffer + Kernel32Host::kBufferSize - 4;
  k.memory().write(last, "abcd", 4);
  EXPECT_THROW(k.call("lstrlenA", {last}), MachineFault);
  EXPECT_THROW(k.call("lstrcmpA", {last, kB}), MachineFault);
}

// Every ASCII character but NUL, in the order of lstrcmpA on Windows: the
// control characters and then the apostrophe and the hyphen, which word
// sort sets aside, before everything else; a small letter before its
// capital.
TEST(TextOrder, AsciiInWindowsOrder) {
  std::string expected =
      "\x01\x02\x03\x04\x05\x06\x07\x08\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A"
      "\x1B\x1C\x1D\x1E\x1F\x7F'- \t\n\v\f\r!\"#$%&()*,./:;?@[\\]^_`{|}~+<=>0123456789";
  for (char c = 'a'; c <= 'z'; ++c) {
    expected += c;
    expected += static_cast<char>(c - 'a' + 'A');
  }
  std::vector<std::string> texts;
  for (int c = 1; c < 128; ++c) texts.emplace_back(1, static_cast<char>(c));
  std::sort(texts.begin(), texts.end(),
            [](const std::string& a, const std::string& b) { return compareText(a, b, false) < 0; });
  std::string sorted;
  for (const std::string& t : texts) sorted += t;
  EXPECT_EQ(sorted, expected);
  for (size_t i = 1; i < texts.size(); ++i)
    EXPECT_NE(compareText(texts[i - 1], texts[i], false), 0) << "no two characters are alike";
}

struct OrderCase {
  const char* a;
  const char* b;
  int cmp;   // lstrcmpA
  int cmpi;  // lstrcmpiA
};

// As Windows compares ASCII texts (wine's lstrcmpA gives the same answers).
const OrderCase kOrder[] = {
    {"", "", 0, 0},
    {"a", "A", -1, 0},           // case decides only at the end
    {"Abc", "abc", 1, 0},
    {"aB", "Ab", -1, 0},         // the first letter whose case differs
    {"A", "b", -1, -1},          // letters first, case after
    {"Z", "a", 1, 1},
    {"AAA", "aab", -1, -1},
    {"aB", "Aab", 1, 1},
    {"Ba", "bab", -1, -1},
    {"abc", "abd", -1, -1},
    {"Salut", "SaLuT", -1, 0},
    {"10", "9", -1, -1},         // characters, not numbers
    {"a b", "ab", -1, -1},       // a blank weighs
    {"a_b", "ab", -1, -1},
    {"EndDialog", "_Property", 1, 1},
    {"r", "\\", 1, 1},
    {"#", ".", -1, -1},
    {"_", ".", 1, 1},
    {"`o", "/m", 1, 1},
    {".AAA", "A.ab", -1, -1},
    {"3.520.4403.2", "4.0.2927.10", -1, -1},
    {"coop", "co-op", -1, -1},   // the hyphen is set aside: compared last
    {"co-op", "cop", -1, -1},
    {"con", "co-op", -1, -1},
    {"-o", "/m", 1, 1},          // only the o counts at first
    {"'o", "/m", 1, 1},
    {"'o", "-o", -1, -1},        // the apostrophe before the hyphen
    {"'", "-", -1, -1},
    {"-m", "`o", 1, 1},
    {"a-", "-a", -1, -1},        // a hyphen later in the text comes first
    {"xa-b", "x-ab", -1, -1},
    {"--a", "-a", 1, 1},         // more of them, later
    {"a-b-c", "a-bc", 1, 1},
    {"a\x01", "a", 1, 1},        // control characters are set aside too
    {"\x02", "\x01", 1, 1},
    {"a\x7F", "a-", -1, -1},
    {"\x7F", "a", -1, -1},
    {"\t", "a", -1, -1},
    // Beyond ASCII this system's own order: after it, by code point
    // (Windows puts accented letters beside their base letters).
    {"z", "\xC3\xA4", -1, -1},
    {"\xC3\xA4", "\xC3\x84", 1, 1},
};

class TextOrderCase : public testing::TestWithParam<OrderCase> {};

TEST_P(TextOrderCase, AsWindowsOrdersIt) {
  const OrderCase& c = GetParam();
  Kernel32Host k;
  k.put(kA, c.a);
  k.put(kB, c.b);
  EXPECT_EQ(static_cast<int32_t>(k.call("lstrcmpA", {kA, kB})), c.cmp);
  EXPECT_EQ(static_cast<int32_t>(k.call("lstrcmpA", {kB, kA})), -c.cmp) << "the other way round";
  EXPECT_EQ(static_cast<int32_t>(k.call("lstrcmpiA", {kA, kB})), c.cmpi);
  EXPECT_EQ(static_cast<int32_t>(k.call("lstrcmpiA", {kB, kA})), -c.cmpi);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TextOrderCase, testing::ValuesIn(kOrder));

TEST(TextOrder, NullComesBeforeEveryText) {
  Kernel32Host k;
  k.put(kA, "");
  for (const char* f : {"lstrcmpA", "lstrcmpiA"}) {
    EXPECT_EQ(k.call(f, {0, 0}), 0u) << f;
    EXPECT_EQ(static_cast<int32_t>(k.call(f, {0, kA})), -1) << f;
    EXPECT_EQ(static_cast<int32_t>(k.call(f, {kA, 0})), 1) << f;
  }
}

}  // namespace
}  // namespace tarn::test
