// Threaded code: loops, case selection, EXECUTE of every code-field kind,
// words made by <BUILDS DOES>, and CREATE's machine code.
#include <gtest/gtest.h>

#include "tests/support/line_case.h"

namespace tarn::test {
namespace {

using Case = LineCase;

class Threaded : public PrintsLine {};

TEST_P(Threaded, Prints) { check(); }

const Case kLoops[] = {
    {": L 10 0 DO I . LOOP ; L", "0 1 2 3 4 5 6 7 8 9 "},
    {": L 0 0 DO I . LOOP ; L", "0 "},
    {": L 5 10 DO I . LOOP ; L", "10 "},
    {": L 0 10 DO I . -1 +LOOP ; L", "10 9 8 7 6 5 4 3 2 1 0 "},
    {": L 10 0 DO I . 2 +LOOP ; L", "0 2 4 6 8 "},
    {": L 9 0 DO I . 2 +LOOP ; L", "0 2 4 6 8 "},
    // LEAVE: the rest of the pass runs, then the loop ends, whatever the step.
    {": L 10 0 DO I . I 3 = IF LEAVE THEN .\" x\" LOOP ; L", "0 x1 x2 x3 x"},
    {": L 10 0 DO I . I 4 = IF LEAVE THEN .\" x\" 2 +LOOP ; L", "0 x2 x4 x"},
    {": L 10 0 DO I . LEAVE .\" x\" 0 +LOOP ; L", "0 x"},
    {": L 0 10 DO I . I 8 = IF LEAVE THEN .\" x\" -1 +LOOP ; L", "10 x9 x8 x"},
    {": L 2 0 DO 3 0 DO J . LOOP LOOP ; L", "0 0 0 1 1 1 "},
    {": L 2 0 DO 7 >R I . R> DROP LOOP ; L", "7 7 "},
    {": L 3 0 DO I . LOOP ; L DEPTH .", "0 1 2 0 "},
};
INSTANTIATE_TEST_SUITE_P(Loops, Threaded, testing::ValuesIn(kLoops));

const Case kBranches[] = {
    {": B IF .\" t\" ELSE .\" f\" THEN ; -5 B 0 B 1 B", "tft"},
    {": K CASE 3 OF .\" three\" ENDOF .\" other\" ENDCASE ; 3 K 4 K DEPTH .", "threeother0 "},
};
INSTANTIATE_TEST_SUITE_P(Branches, Threaded, testing::ValuesIn(kBranches));

const Case kCodeFields[] = {
    {"5 CONSTANT C5 ' C5 CFA EXECUTE .", "5 "},
    {"7 VARIABLE V ' V CFA EXECUTE ' V = . V ?", "1 7 "},
    {"' BASE CFA EXECUTE BASE = . BASE 0 +ORIGIN 4 + @ - .", "1 28 "},
    {": SQ DUP * ; 9 ' SQ CFA EXECUTE .", "81 "},
    {"' DUP CFA @ ' DUP = .", "1 "},
    {": A <BUILDS 4 * ALLOT DOES> SWAP 4 * + ; 10 A AR 3 AR ' AR 4 + - .", "12 "},
    {": K2 <BUILDS , DOES> @ 1+ ; 41 K2 X X .", "42 "},
    // CREATE leaves a code field that names the parameter field: an
    // instruction laid there runs as a primitive (here 2DROP, 0! and 1+!).
    {"CREATE 2DROP 10488591 , SMUDGE 1 2 3 2DROP .", "1 "},
    {"CREATE 0! 10554127 , SMUDGE CREATE 1+! 10619663 , SMUDGE "
     "9 PAD ! PAD 0! PAD ? PAD 1+! PAD 1+! PAD ?",
     "0 2 "},
};
INSTANTIATE_TEST_SUITE_P(CodeFields, Threaded, testing::ValuesIn(kCodeFields));

}  // namespace
}  // namespace tarn::test
