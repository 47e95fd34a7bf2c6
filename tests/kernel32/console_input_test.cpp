// Terminal bytes and escape sequences as console key records.
#include <gtest/gtest.h>

#include "kernel32/console_input.h"

namespace tarn {
namespace {

// Feeds terminal bytes to ConsoleInput and checks the key records it queues. Each table row pairs
// one key's bytes with its character and scan code, and two further tests cover an escape followed
// by a plain key, and how peek and read treat the queue.
struct Key {
  const char* bytes;
  uint8_t character;
  uint16_t scan;
};

void PrintTo(const Key& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.bytes)); }

class Decode : public testing::TestWithParam<Key> {};

TEST_P(Decode, GivesOnePressAndRelease) {
  ConsoleInput c;
  c.decode(GetParam().bytes);
  InputRecord r[4];
  // There is room for four, so a surplus record would show in the count.
  ASSERT_EQ(c.peek(r, 4), 2u);
  EXPECT_EQ(r[0].type(), 1);
  EXPECT_TRUE(r[0].keyDown());
  EXPECT_FALSE(r[1].keyDown());
  EXPECT_EQ(r[0].character(), GetParam().character);
  EXPECT_EQ(r[0].scan(), GetParam().scan);
}

const Key kKeys[] = {
    {"a", 'a', 0},         {"\r", 13, 28},       {"\x7f", 8, 14},       {"\x08", 8, 14},
    {"\t", 9, 15},         {"\x1b[A", 0, 72},     {"\x1b[B", 0, 80},     {"\x1b[C", 0, 77},
    {"\x1b[D", 0, 75},     {"\x1bOP", 0, 59},     {"\x1bOS", 0, 62},     {"\x1b[15~", 0, 63},
    {"\x1b[21~", 0, 68},   {"\x1b[3~", 0, 83},    {"\x1b[1;5A", 0, 72},  {"\xc8", 200, 0},
    // A line typed before the terminal was raw: its CR came as LF.
    {"\n", 13, 28},
};
INSTANTIATE_TEST_SUITE_P(Terminal, Decode, testing::ValuesIn(kKeys));

TEST(ConsoleInput, EscapeThenKeyIsTwoKeys) {
  ConsoleInput c;
  c.decode("\x1bx");
  InputRecord r[4];
  // Two keys give a press and a release each, so the second press is r[2].
  ASSERT_EQ(c.peek(r, 4), 4u);
  EXPECT_EQ(r[0].character(), 27);
  EXPECT_EQ(r[2].character(), 'x');
}

TEST(ConsoleInput, ReadRemovesPeekKeeps) {
  ConsoleInput c;
  c.inject(InputRecord::mouse());
  c.decode("z");
  InputRecord r;
  EXPECT_EQ(c.peek(&r, 1), 1u);
  // One mouse record and two for z; the peek took none away.
  EXPECT_EQ(c.pending(), 3u);
  EXPECT_EQ(c.read(&r, 1), 1u);
  EXPECT_EQ(r.type(), 2);
  EXPECT_EQ(c.pending(), 2u);
}

}  // namespace
}  // namespace tarn
