// Headers and the dictionary search: (FIND), TRAVERSE and the field words.
#include <gtest/gtest.h>

#include "tests/support/line_case.h"

namespace tarn::test {
namespace {

using Case = LineCase;

class Dictionary : public PrintsLine {};

TEST_P(Dictionary, Prints) { check(); }

const Case kCases[] = {
    // Names are case-sensitive.
    {"\" dup\" CONTEXT @ @ (FIND) . \" DUP\" CONTEXT @ @ (FIND) . . ' DUP = .", "0 1 131 1 "},
    // 31 characters are kept; any name with the same 31 first characters finds it.
    {": ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD 5 ; ABCDEFGHIJKLMNOPQRSTUVWXYZ01234XYZ .", "5 "},
    {": ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD 5 ; LATEST C@ .", "159 "},
    // The word being compiled is smudged: not found by its own name.
    {": ZZ [ \" ZZ\" LATEST (FIND) . ] ;", "0 "},
    {"CREATE QQ LATEST C@ . \" QQ\" LATEST (FIND) .", "162 0 "},
    // Of two words of one name, the newer is found.
    {"1 CONSTANT K 2 CONSTANT K K .", "K Redefined 2 "},
    // An empty name is never found; the character 0 finds the null word.
    {"0 PAD ! PAD CONTEXT @ @ (FIND) .", "0 "},
    {"0 PAD ! 1 PAD C! PAD CONTEXT @ @ (FIND) . . ' NOOP NFA 10 - PFA = .", "1 193 1 "},
    {"' NOOP NFA 10 - ID.", std::string("\0 ", 2)},
    {"' DUP DUP NFA PFA = . ' + NFA C@ . ' + NFA ' + 9 - = .", "1 129 0 "},
    {"' DUP NFA 1 TRAVERSE ' DUP 9 - = . ' DUP 9 - -1 TRAVERSE ' DUP NFA = .", "1 1 "},
    {"' DUP LFA ' DUP 8 - = . ' DUP CFA ' DUP 4 - = .", "1 1 "},
    {"' DUP NFA ID.", "DUP "},
    {"VOCABULARY V V DEFINITIONS : W 7 ; FORTH DEFINITIONS W", "W? \r\n"},
    {"VOCABULARY V V DEFINITIONS : W 7 ; W . FORTH DEFINITIONS V W .", "7 7 "},
    // A word of the current vocabulary alone is found after the context's.
    {"VOCABULARY V V DEFINITIONS : W 7 ; FORTH W .", "7 "},
};
INSTANTIATE_TEST_SUITE_P(Search, Dictionary, testing::ValuesIn(kCases));

}  // namespace
}  // namespace tarn::test
