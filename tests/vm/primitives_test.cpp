// The primitives, run on the machine: each case is a line typed at the
// prompt and what it prints.
#include <gtest/gtest.h>

#include "tests/support/line_case.h"

namespace tarn::test {
namespace {

using Case = LineCase;

// Runs one shared check over four tables of typed lines and expected output. Each table is its own
// instantiation of the suite, so a new case needs only a new row. Since . prints the top of the
// stack first, results appear in reverse order of pushing.
class Primitive : public PrintsLine {};

TEST_P(Primitive, Prints) { check(); }

const Case kArithmetic[] = {
    {"2 3 - .", "-1 "},
    {"-2147483648 MINUS .", "-2147483648 "},
    {"4 -3 +- . 4 0 +- . -4 -3 +- .", "-4 4 4 "},
    {"-3 -1 MIN . 0 -1 MAX .", "-3 0 "},
    {"-7 ABS . 7 1+ . 7 2+ . 7 CELL+ . 7 1- . 7 2- . 7 CELL- .", "7 8 9 11 6 5 3 "},
    {"12 10 AND . 12 10 OR . 12 10 XOR .", "8 14 6 "},
    {"-7 2 / . -7 2 MOD . 7 -2 /MOD . .", "-3 -1 -3 1 "},
    {"7 2 / . 7 2 MOD . -7 -2 /MOD . .", "3 1 3 -1 "},
    {"-7 S->D 2 M/ . .", "-3 -1 "},
    {"100 3 7 */ . 2000000000 3 4 */ .", "42 1500000000 "},
    {"-7 3 2 */MOD . . 7 3 2 */MOD . .", "-10 -1 10 1 "},
    {"-1 0 16 U/ . .", "268435455 15 "},
    {"-2 3 M* D. 65536 65536 U* . .", "-6 1 0 "},
    {"-1 0 1 0 D+ . . 1 0 DMINUS . .", "1 0 -1 -1 "},
    {"-5 -1 DABS . . 5 0 -1 D+- . . 5 0 1 D+- . .", "0 5 -1 -5 0 5 "},
    {"5 S->D . . -5 S->D . .", "0 5 -1 -5 "},
    {"6 7 * .", "42 "},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, Primitive, testing::ValuesIn(kArithmetic));

// True is 1, not -1. Unsigned, -1 is the largest cell, so it is not below 1.
const Case kComparison[] = {
    {"-1 1 U< . 1 -1 U< . -1 1 < . 1 -1 > .", "0 1 1 1 "},
    {"3 3 = . 3 4 = . 0 0= . 5 0= . -5 0< . 5 0< .", "1 0 1 0 1 0 "},
};
INSTANTIATE_TEST_SUITE_P(Comparison, Primitive, testing::ValuesIn(kComparison));

// Narrow stores drop the high bits: 70000 - 65536 = 4464 and 300 - 256 = 44. Bytes 52 and 18 read
// back low byte first as 0x1234, which is 4660.
const Case kStackAndMemory[] = {
    {"1 2 SWAP . . 1 2 OVER . . . 1 2 3 ROT . . .", "1 2 1 2 1 1 3 2 "},
    {"1 2 2DUP . . . . 0 -DUP . 5 -DUP . .", "2 1 2 1 0 5 5 "},
    {"7 SP@ @ . .", "7 7 "},
    {"5 >R R R> . .", "5 5 "},
    {"52 PAD C! 18 PAD 1+ C! PAD W@ .", "4660 "},
    {"70000 PAD W! PAD W@ . 300 PAD C! PAD C@ .", "4464 44 "},
    {"1 2 PAD 2! PAD 2@ . . PAD @ .", "2 1 2 "},
    {"10 PAD ! 5 PAD +! PAD ?", "15 "},
    {"65 PAD C! PAD 3 TOGGLE PAD C@ . PAD 3 TOGGLE PAD C@ .", "66 65 "},
    {"BL . CELL . 0 . 1 . 2 . 3 . C/L .", "32 4 0 1 2 3 128 "},
    {"0 +ORIGIN . 52 +ORIGIN . 72 +ORIGIN .", "4198816 4198868 4198888 "},
};
INSTANTIATE_TEST_SUITE_P(StackAndMemory, Primitive, testing::ValuesIn(kStackAndMemory));

// A count of 0 or below fills nothing. In the overlapping copy the cell ABCD moves up first, then
// its D is copied three times. ENCLOSE on blanks alone gives an end one past the start. DIGIT
// leaves value and 1, or just 0 on failure.
const Case kBlocks[] = {
    {"PAD 8 65 FILL PAD 0 66 FILL PAD -5 66 FILL PAD 8 TYPE", "AAAAAAAA"},
    {"PAD 6 66 FILL PAD 3 ERASE PAD 3 + 3 BLANKS PAD C@ . PAD 5 + C@ .", "0 32 "},
    // Overlapping upward copy: whole cells, then bytes, never byte by byte.
    {"\" ABCDEFGH\" DROP PAD 1+ PAD 2+ 7 CMOVE PAD 1+ 8 TYPE", "AABCDDDD"},
    {"\" ABCDEFGH\" DROP PAD 1+ PAD 11 + 5 CMOVE PAD 11 + 5 TYPE", "ABCDE"},
    {"\" XYZ\" DROP PAD 1+ PAD 2+ 0 CMOVE PAD 1+ 3 TYPE", "XYZ"},
    {"\" ab  \" COUNT -TRAILING . DROP \"     \" COUNT -TRAILING . DROP", "2 0 "},
    {"\" abc\" COUNT . PAD 1+ - .", "3 0 "},
    {"\"   abc def\" 1+ 32 ENCLOSE . . . DROP", "6 5 2 "},
    {"\"   abc\" 1+ 32 ENCLOSE . . . DROP", "5 5 2 "},
    {"\"    \" 1+ 32 ENCLOSE . . . DROP", "3 4 3 "},
    {"C\" 7 10 DIGIT . . C\" A 16 DIGIT . .", "1 7 1 10 "},
    {"C\" a 16 DIGIT . C\" G 16 DIGIT . C\" 9 8 DIGIT . C\" : 16 DIGIT .", "0 0 0 0 "},
    {"C\" Z 36 DIGIT . . C\" 0 2 DIGIT . .", "1 35 1 0 "},
};
INSTANTIATE_TEST_SUITE_P(Blocks, Primitive, testing::ValuesIn(kBlocks));

}  // namespace
}  // namespace tarn::test
