// Console transcripts: the bytes given on standard input and the exact
// bytes the system answers on standard output (echoes, CR LF, " Ok").
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

// Feeds Forth source to runForth and checks what comes back, byte for byte. Each table row holds
// an input and the answer expected, and one parameterized test gives the row a runForth call of
// its own, so a row has to set up everything it relies on. The tests after the tables build their
// input by hand and look at chosen parts of the output instead of the whole.
struct Transcript {
  // Becomes the last part of the test's name, where GoogleTest takes letters, digits and
  // underscores and refuses a name used twice in one table.
  const char* name;
  // A std::string carries its length, so a row can hold NUL bytes if it is built from a pointer
  // and a count.
  std::string input;
  std::string output;  // after the banner
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name on a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const Transcript& t, std::ostream* os) { *os << t.name; }

class Console : public testing::TestWithParam<Transcript> {};

TEST_P(Console, Answers) {
  RunResult r = runForth(GetParam().input);
  // A Forth error is an answer on the console, not a failure of the program, so the error rows end
  // with 0 as well.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "\r\nTarn Forth 1.0\r\n" + GetParam().output);
}

// Gives n numbers in 2n characters, each with a blank after it: ones(63) + "1" is 127 characters
// and 64 numbers, ones(64) is 128 characters and also 64 numbers.
std::string ones(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "1 ";
  return s;
}

// A line that runs to its end gets " Ok". One that fails gets the word at fault, "? " and a
// message, or the banner again when WARNING is 1. The stack is emptied: after 1 2 3 FOO, DEPTH
// gives 0. A definition left open at a line end gets no " Ok" until a later line finishes it. In
// "( ) 5 ." the parenthesis right after the opening word does not close the comment, so the rest
// of that line is swallowed, but the next line runs.
const Transcript kInterpreter[] = {
    {"Sum", "1 2 + .\n", "1 2 + .\r\n3  Ok\r\n"},
    {"BlanksOnly", "   \n", "   \r\n Ok\r\n"},
    {"Empty", "\n", "\r\n Ok\r\n"},
    {"Unknown", "FOO\n1 .\n", "FOO\r\nFOO? \r\n1 .\r\n1  Ok\r\n"},
    {"Underflow", "DROP\n", "DROP\r\nDROP? Underflow \r\n"},
    {"CompileOnly", "IF\n", "IF\r\nIF? Compile only \r\n"},
    {"ThenCompileOnly", "THEN\n", "THEN\r\nTHEN? Compile only \r\n"},
    {"OpenDefinition", ": X 1\n2 ; X . .\n", ": X 1\r\n2 ; X . .\r\n2 1  Ok\r\n"},
    {"Messages", "0 MESSAGE 6 MESSAGE 9 MESSAGE 100 MESSAGE -1 MESSAGE\n",
     "0 MESSAGE 6 MESSAGE 9 MESSAGE 100 MESSAGE -1 MESSAGE\r\nRedefined Error Error Error  Ok\r\n"},
    {"Warning", "1 WARNING ! HEX FOO\nBASE ?\n",
     "1 WARNING ! HEX FOO\r\n\r\nTarn Forth 1.0\r\nBASE ?\r\n10  Ok\r\n"},
    {"ErrorEmptiesStacks", "1 2 3 FOO\nDEPTH .\n", "1 2 3 FOO\r\nFOO? \r\nDEPTH .\r\n0  Ok\r\n"},
    {"Depth", "1 2 3 DEPTH .\n", "1 2 3 DEPTH .\r\n3  Ok\r\n"},
    {"Comments", "1 ( two ) 3 \\ four\n. .\n", "1 ( two ) 3 \\ four\r\n Ok\r\n. .\r\n3 1  Ok\r\n"},
    {"CommentNeverContinues", "( ) 5 .\n6 .\n", "( ) 5 .\r\n Ok\r\n6 .\r\n6  Ok\r\n"},
    // The last line of the input runs without a line end too, once.
    {"LastLineWithoutLineEnd", "1 .\n1 2 + .", "1 .\r\n1  Ok\r\n1 2 + .\r\n3  Ok\r\n"},
    {"LastLineEndsInCr", "4 .\r", "4 .\r\n4  Ok\r\n"},
};
// The lambda names each test after its row, as in Interpreter/Console.Answers/Sum; without it the
// tests would be numbered, and a new row would shift the numbers.
INSTANTIATE_TEST_SUITE_P(Interpreter, Console, testing::ValuesIn(kInterpreter),
                         [](const auto& i) { return std::string(i.param.name); });

// DPL counts the digits after the last point and is -1 without one: 1.2.3 reads as 123 with DPL 1.
// Single numbers wrap at 32 bits: 99999999999999999999 modulo 4294967296 is 1661992959. A double
// has its high cell on top, so 0 -2147483648 is the lowest 64-bit value. The word .R adds no blank
// and prints a number too wide for its field in full, which is why 5, 100 and -7 come out as "
// 5100  -7".
const Transcript kNumbers[] = {
    {"Negative", "-12 . DPL ?\n", "-12 . DPL ?\r\n-12 -1  Ok\r\n"},
    {"Point", "12.5 D. DPL ?\n", "12.5 D. DPL ?\r\n125 1  Ok\r\n"},
    {"Points", "1.2.3 D. DPL ?\n", "1.2.3 D. DPL ?\r\n123 1  Ok\r\n"},
    {"InnerMinus", "12-3\n", "12-3\r\n12-3? \r\n"},
    {"Letter", "1a\n", "1a\r\n1a? \r\n"},
    {"LoneMinus", "1 PAD C! 45 PAD 1+ C! 32 PAD 2+ C! PAD NUMBER D. DPL ?\n",
     "1 PAD C! 45 PAD 1+ C! 32 PAD 2+ C! PAD NUMBER D. DPL ?\r\n0 -1  Ok\r\n"},
    {"Hex", "HEX FF . A . ff\n", "HEX FF . A . ff\r\nFF A ff? \r\n"},
    {"Wraps", "99999999999999999999 .\n", "99999999999999999999 .\r\n1661992959  Ok\r\n"},
    {"Print", "0 . -1 . -1 U. HEX -1 U. 255 . DECIMAL\n",
     "0 . -1 . -1 U. HEX -1 U. 255 . DECIMAL\r\n0 -1 4294967295 FFFFFFFF 255  Ok\r\n"},
    {"Right", "5 3 .R 100 2 .R -7 4 .R\n", "5 3 .R 100 2 .R -7 4 .R\r\n  5100  -7 Ok\r\n"},
    {"Largest", "0 -2147483648 D.\n", "0 -2147483648 D.\r\n-9223372036854775808  Ok\r\n"},
    {"Question", "42 PAD ! PAD ?\n", "42 PAD ! PAD ?\r\n42  Ok\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, Console, testing::ValuesIn(kNumbers),
                         [](const auto& i) { return std::string(i.param.name); });

// Backspace is echoed as back, blank, back, or as a bell when the line is empty. Bytes lose their
// top bit before control characters are dropped: 0xC8 becomes 0x48, an H, while 0x80 becomes 0 and
// vanishes. The 128th character ends the line by itself: " Ok" follows with no CR LF echoed before
// it, and the line end still to come then counts as an empty line with its own " Ok". With 127
// characters the line end is taken as usual.
const Transcript kLines[] = {
    {"CrLf", "1 .\r\n2 .\n", "1 .\r\n1  Ok\r\n2 .\r\n2  Ok\r\n"},
    {"Backspace", "12\b3 .\n", "12\b \b3 .\r\n13  Ok\r\n"},
    {"BellOnEmpty", "\b7 .\n", "\a7 .\r\n7  Ok\r\n"},
    {"ControlsDropped", "3\t4\x1b .\n", "34 .\r\n34  Ok\r\n"},
    {"HighBytes", std::string("7\x80\x00\xc8 .\n", 7), "7H .\r\n7H? \r\n"},
    {"Line127", ones(63) + "1\nDEPTH .\n", ones(63) + "1\r\n Ok\r\nDEPTH .\r\n64  Ok\r\n"},
    {"Line128", ones(64) + "\nDEPTH .\n",
     ones(64) + " Ok\r\n\r\n Ok\r\nDEPTH .\r\n64  Ok\r\n"},
    {"FullLineEndsAtTheBuffer", std::string(127, ' ') + "9\n.\n",
     std::string(127, ' ') + "9 Ok\r\n\r\n Ok\r\n.\r\n9  Ok\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Lines, Console, testing::ValuesIn(kLines),
                         [](const auto& i) { return std::string(i.param.name); });

// A string is stored as a count byte, the text and a NUL: for USER32 the count is 6 and the NUL
// lies at offset 7. The word ", advances HERE by the count and text alone, 6 bytes for abcde. One
// blank after the opening word separates it and further blanks belong to the text. A quote
// standing first is skipped, and a string left open ends with the line.
const Transcript kStrings[] = {
    {"DotQuote", ".\" hello\" 5 .\n", ".\" hello\" 5 .\r\nhello5  Ok\r\n"},
    {"DotQuoteBlanks", ".\"  two\"\n", ".\"  two\"\r\n two Ok\r\n"},
    {"QuoteSkipped", ".\" \"hi\" 5 .\n", ".\" \"hi\" 5 .\r\nhi5  Ok\r\n"},
    {"Unclosed", ".\" open\n", ".\" open\r\nopen Ok\r\n"},
    {"Quote", "\" USER32\" DUP C@ . DUP 7 + C@ . PAD = .\n",
     "\" USER32\" DUP C@ . DUP 7 + C@ . PAD = .\r\n6 0 1  Ok\r\n"},
    {"Compiled", ": S \" abc\" COUNT TYPE .\" !\" ; S\n", ": S \" abc\" COUNT TYPE .\" !\" ; S\r\nabc! Ok\r\n"},
    {"CompiledNul", ": S \" abc\" 4 + C@ . ; S\n", ": S \" abc\" 4 + C@ . ; S\r\n0  Ok\r\n"},
    {"CommaQuote", "HERE \" abcde\" \", HERE SWAP - .\n", "HERE \" abcde\" \", HERE SWAP - .\r\n6  Ok\r\n"},
    {"Char", "C\" ABC . : T C\" Z ; T .\n", "C\" ABC . : T C\" Z ; T .\r\n65 90  Ok\r\n"},
    {"Tick", "' DUP : T ' DUP ; T = .\n", "' DUP : T ' DUP ; T = .\r\n1  Ok\r\n"},
    {"TickMissing", "' NOSUCH\n", "' NOSUCH\r\nNOSUCH? \r\n"},
};
INSTANTIATE_TEST_SUITE_P(Strings, Console, testing::ValuesIn(kStrings),
                         [](const auto& i) { return std::string(i.param.name); });

// IMMEDIATE toggles 64 in the name's first byte: 128 + 64 + 2 letters is 194, and a second
// IMMEDIATE brings it back to 130. The word -- stores the running offset and leaves the next one:
// sizes 4, 2 and 4 give offsets 0, 4 and 6 and a total of 10, so 100 F2 is 104. BACK stores target
// minus HERE, here -12. The two rows about missed names pass their lengths, 25 and 20, because a
// plain literal would stop at the NUL printed as the name.
const Transcript kCompiler[] = {
    {"Constant", "5 CONSTANT FIVE FIVE .\n", "5 CONSTANT FIVE FIVE .\r\n5  Ok\r\n"},
    {"Variable", "7 VARIABLE V V ?\n", "7 VARIABLE V V ?\r\n7  Ok\r\n"},
    {"User", "68 USER U U 4 +ORIGIN @ - .\n", "68 USER U U 4 +ORIGIN @ - .\r\n68  Ok\r\n"},
    {"Redefined", ": DUP 1 ; DUP .\n", ": DUP 1 ; DUP .\r\nDUP Redefined 1  Ok\r\n"},
    {"NameMissed", "CREATE\n", std::string("CREATE\r\n\0? Name missed \r\n", 25)},
    {"ColonNameMissed", ":\n", std::string(":\r\n\0? Name missed \r\n", 20)},
    {"SemicolonOutside", "!CSP ;\n", "!CSP ;\r\n;? Compile only \r\n"},
    {"OpenIf", ": U IF ;\nU\n", ": U IF ;\r\n;? Unbalanced \r\nU\r\nU? \r\n"},
    {"Immediate", ": I2 ; IMMEDIATE ' I2 NFA C@ . IMMEDIATE ' I2 NFA C@ .\n",
     ": I2 ; IMMEDIATE ' I2 NFA C@ . IMMEDIATE ' I2 NFA C@ .\r\n194 130  Ok\r\n"},
    {"Smudge", ": S2 ; SMUDGE S2\n", ": S2 ; SMUDGE S2\r\nS2? \r\n"},
    {"Builds", ": ARRAY <BUILDS 4 * ALLOT DOES> SWAP 4 * + ; 10 ARRAY A 3 A 0 A - .\n",
     ": ARRAY <BUILDS 4 * ALLOT DOES> SWAP 4 * + ; 10 ARRAY A 3 A 0 A - .\r\n12  Ok\r\n"},
    {"Fields", ": -- <BUILDS OVER , + DOES> @ + ; 0 4 -- F1 2 -- F2 4 -- F3 . 100 F2 .\n",
     ": -- <BUILDS OVER , + DOES> @ + ; 0 4 -- F1 2 -- F2 4 -- F3 . 100 F2 .\r\n10 104  Ok\r\n"},
    // The routine after ;CODE here is the machine's constant routine (3).
    {"SemiCode", ": K2 CONSTANT ;CODE 199439 , SMUDGE 5 K2 X X .\n",
     ": K2 CONSTANT ;CODE 199439 , SMUDGE 5 K2 X X .\r\n5  Ok\r\n"},
    {"Literal", ": L [ 3 4 + ] LITERAL ; L . 5 LITERAL .\n", ": L [ 3 4 + ] LITERAL ; L . 5 LITERAL .\r\n7 5  Ok\r\n"},
    {"DLiteral", ": D [ 1.5 ] DLITERAL ; D D.\n", ": D [ 1.5 ] DLITERAL ; D D.\r\n15  Ok\r\n"},
    {"BracketCompile", ": T [COMPILE] IF ; IMMEDIATE : U 1 T 2 THEN ; U .\n",
     ": T [COMPILE] IF ; IMMEDIATE : U 1 T 2 THEN ; U .\r\n2  Ok\r\n"},
    {"Dictionary", "HERE 5 , HERE SWAP - . HERE 1 C, HERE SWAP - . HERE -4 ALLOT HERE - .\n",
     "HERE 5 , HERE SWAP - . HERE 1 C, HERE SWAP - . HERE -4 ALLOT HERE - .\r\n4 1 4  Ok\r\n"},
    {"Back", "HERE HERE 12 + DP ! HERE SWAP BACK @ .\n",
     "HERE HERE 12 + DP ! HERE SWAP BACK @ .\r\n-12  Ok\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Compiler, Console, testing::ValuesIn(kCompiler),
                         [](const auto& i) { return std::string(i.param.name); });

// HERE stays from the end of the null word up to 5242880 ($500000). An
// ALLOT past the end is "Dictionary full", one back past the start error 9;
// either leaves HERE alone. A HERE or TIB stored out of place is put back,
// HERE to where its line began.
const Transcript kDictionarySpace[] = {
    {"AllotPastTheEnd", "2000000 ALLOT\n1 2 + .\n",
     "2000000 ALLOT\r\nALLOT? Dictionary full \r\n1 2 + .\r\n3  Ok\r\n"},
    {"AllotBelowTheStart", "-100000000 ALLOT\n1 2 + .\n",
     "-100000000 ALLOT\r\nALLOT? Error \r\n1 2 + .\r\n3  Ok\r\n"},
    {"AllotBelowTheOldestWord", "' NOOP NFA 1- HERE - ALLOT\n",
     "' NOOP NFA 1- HERE - ALLOT\r\nALLOT? Error \r\n"},
    {"RefusedAllotLeavesHere", "0 VARIABLE H 0 , HERE H !\n-1 ALLOT 2000000 ALLOT\nHERE H @ - .\n",
     "0 VARIABLE H 0 , HERE H !\r\n Ok\r\n-1 ALLOT 2000000 ALLOT\r\nALLOT? Dictionary full \r\n"
     "HERE H @ - .\r\n-1  Ok\r\n"},
    {"BigAllot", "HERE 1000000 ALLOT HERE SWAP - .\n", "HERE 1000000 ALLOT HERE SWAP - .\r\n1000000  Ok\r\n"},
    {"UpToTheLimit", "5242880 HERE - ALLOT HERE . 1 ALLOT\nHERE . 5 ,\nHERE . 5 C,\n",
     "5242880 HERE - ALLOT HERE . 1 ALLOT\r\n5242880 ALLOT? Dictionary full \r\n"
     "HERE . 5 ,\r\n5242880 ,? Dictionary full \r\nHERE . 5 C,\r\n5242880 C,? Dictionary full \r\n"},
    // What does not fit is taken back whole: the definition being made, a
    // header that would not fit, a variable without its cell.
    {"FullDefinitionIsTakenBack",
     "0 VARIABLE H LIMIT HERE - 30 - ALLOT HERE H !\n: LN 4 5 6 7 ;\nLATEST ID. HERE H @ - .\n",
     "0 VARIABLE H LIMIT HERE - 30 - ALLOT HERE H !\r\n Ok\r\n: LN 4 5 6 7 ;\r\n"
     "LN? Dictionary full \r\nLATEST ID. HERE H @ - .\r\nH 0  Ok\r\n"},
    {"HeaderThatDoesNotFit", "0 VARIABLE H LIMIT HERE - 5 - ALLOT HERE H !\n: AB ;\nLATEST ID. HERE H @ - .\n",
     "0 VARIABLE H LIMIT HERE - 5 - ALLOT HERE H !\r\n Ok\r\n: AB ;\r\n"
     "AB? Dictionary full \r\nLATEST ID. HERE H @ - .\r\nH 0  Ok\r\n"},
    {"VariableWithoutItsCell", "0 VARIABLE H LIMIT HERE - 14 - ALLOT HERE H !\n5 VARIABLE VV\nLATEST ID. HERE H @ - .\n",
     "0 VARIABLE H LIMIT HERE - 14 - ALLOT HERE H !\r\n Ok\r\n5 VARIABLE VV\r\n"
     "VV? Dictionary full \r\nLATEST ID. HERE H @ - .\r\nH 0  Ok\r\n"},
    {"FullWithWarning", "1 WARNING ! 2000000 ALLOT\n", "1 WARNING ! 2000000 ALLOT\r\n\r\nTarn Forth 1.0\r\n"},
    {"HereInTheStack", "S0 @ DP !\nHERE S0 @ = .\n", "S0 @ DP !\r\n Ok\r\nHERE S0 @ = .\r\n0  Ok\r\n"},
    {"HereInTheStackAtAnError", "S0 @ DP ! FOO\nHERE S0 @ = .\n",
     "S0 @ DP ! FOO\r\n? \r\nHERE S0 @ = .\r\n0  Ok\r\n"},
    {"HereBackToTheLineStart", "0 VARIABLE H HERE H !\n5 , 5 C, 0 DP !\nHERE H @ - .\n",
     "0 VARIABLE H HERE H !\r\n Ok\r\n5 , 5 C, 0 DP !\r\n? Access violation at 00000000 \r\n"
     "HERE H @ - .\r\n0  Ok\r\n"},
    {"HereWithWarning", "1 WARNING ! S0 @ DP ! FOO\nHERE S0 @ = .\n",
     "1 WARNING ! S0 @ DP ! FOO\r\n\r\nTarn Forth 1.0\r\nHERE S0 @ = .\r\n0  Ok\r\n"},
    {"TibAboveTheDictionary", "5243136 TIB !\n1 2 + .\n", "5243136 TIB !\r\n Ok\r\n1 2 + .\r\n3  Ok\r\n"},
    {"TibInTheDictionary", "HERE 200 + TIB !\n5 .\n", "HERE 200 + TIB !\r\n Ok\r\n5 .\r\n5  Ok\r\n"},
};
INSTANTIATE_TEST_SUITE_P(DictionarySpace, Console, testing::ValuesIn(kDictionarySpace),
                         [](const auto& i) { return std::string(i.param.name); });

// FORGET also drops what was defined later: forgetting A takes B with it, and HERE is back where
// it was before A. When V has been run but definitions still go elsewhere, the error names FORGET
// and not V, so the refusal comes before the name is read. Dropping a vocabulary sets VOC-LINK
// back to the value kept at 36 +ORIGIN.
const Transcript kForget[] = {
    {"Fence", "FORGET DUP\n", "FORGET DUP\r\nDUP? Fence \r\n"},
    {"DeclareVocabulary", "VOCABULARY V V FORGET V\n",
     "VOCABULARY V V FORGET V\r\nFORGET? Declare vocabulary \r\n"},
    {"GivesSpaceBack", "HERE : A ; : B ; FORGET A HERE = . B\n",
     "HERE : A ; : B ; FORGET A HERE = . B\r\n1 B? \r\n"},
    {"VocabularyStaysUsable",
     "VOCABULARY V V DEFINITIONS : A 1 ; : B 2 ; FORTH DEFINITIONS\nV DEFINITIONS FORGET B V A . B\n",
     "VOCABULARY V V DEFINITIONS : A 1 ; : B 2 ; FORTH DEFINITIONS\r\n Ok\r\n"
     "V DEFINITIONS FORGET B V A . B\r\n1 B? \r\n"},
    {"VocabularyDropped", "VOCABULARY V FORGET V VOC-LINK @ 36 +ORIGIN @ = . V\n",
     "VOCABULARY V FORGET V VOC-LINK @ 36 +ORIGIN @ = . V\r\n1 V? \r\n"},
    {"Missing", "FORGET NOSUCH\n", "FORGET NOSUCH\r\nNOSUCH? \r\n"},
};
INSTANTIATE_TEST_SUITE_P(Forget, Console, testing::ValuesIn(kForget),
                         [](const auto& i) { return std::string(i.param.name); });

// ENDCASE drops the top item, so a default result must be swapped under the selector: 3 C goes
// from 3 99 to 99 3 and leaves 99. In NestedCase, 2 5 N matches no outer branch, and SWAP DROP
// removes the unused 2. DO tests at the end of the loop, so 0 0 DO still runs once. A closing word
// that finds the wrong opener, or none, is itself named in the error.
const Transcript kControl[] = {
    {"IfElse", ": B IF 1 ELSE 2 THEN ; 5 B . 0 B .\n", ": B IF 1 ELSE 2 THEN ; 5 B . 0 B .\r\n1 2  Ok\r\n"},
    {"IfFalse", ": B IF .\" x\" THEN ; 0 B\n", ": B IF .\" x\" THEN ; 0 B\r\n Ok\r\n"},
    {"EndifEnd", ": B IF 1 ENDIF 3 BEGIN 1- DUP 0= END ; 1 B . .\n",
     ": B IF 1 ENDIF 3 BEGIN 1- DUP 0= END ; 1 B . .\r\n0 1  Ok\r\n"},
    {"WhileFalse", ": W BEGIN 0 WHILE .\" x\" REPEAT .\" done\" ; W\n",
     ": W BEGIN 0 WHILE .\" x\" REPEAT .\" done\" ; W\r\ndone Ok\r\n"},
    {"While", ": W 3 BEGIN DUP WHILE DUP . 1- REPEAT DROP ; W\n",
     ": W 3 BEGIN DUP WHILE DUP . 1- REPEAT DROP ; W\r\n3 2 1  Ok\r\n"},
    {"Again", ": A 0 BEGIN 1+ DUP 5 = IF ;S THEN AGAIN ; A .\n",
     ": A 0 BEGIN 1+ DUP 5 = IF ;S THEN AGAIN ; A .\r\n5  Ok\r\n"},
    {"Do", ": D 3 0 DO I . LOOP 0 0 DO I . LOOP ; D\n", ": D 3 0 DO I . LOOP 0 0 DO I . LOOP ; D\r\n0 1 2 0  Ok\r\n"},
    {"Case", ": C CASE 1 OF 11 ENDOF 2 OF 22 ENDOF 99 SWAP ENDCASE ; 1 C . 2 C . 3 C . DEPTH .\n",
     ": C CASE 1 OF 11 ENDOF 2 OF 22 ENDOF 99 SWAP ENDCASE ; 1 C . 2 C . 3 C . DEPTH .\r\n"
     "11 22 99 0  Ok\r\n"},
    {"NestedCase",
     ": N CASE 1 OF CASE 2 OF 12 ENDOF 19 SWAP ENDCASE ENDOF\nSWAP DROP 99 SWAP ENDCASE ; 2 1 N . 3 1 N . 2 5 N .\n",
     ": N CASE 1 OF CASE 2 OF 12 ENDOF 19 SWAP ENDCASE ENDOF\r\n"
     "SWAP DROP 99 SWAP ENDCASE ; 2 1 N . 3 1 N . 2 5 N .\r\n12 19 99  Ok\r\n"},
    {"Mismatch", ": M BEGIN THEN ;\n", ": M BEGIN THEN ;\r\nTHEN? Unbalanced \r\n"},
    {"LoopClosesIf", ": M IF LOOP ;\n", ": M IF LOOP ;\r\nLOOP? Unbalanced \r\n"},
    {"ThenFirst", ": T THEN ;\n", ": T THEN ;\r\nTHEN? Unbalanced \r\n"},
    // An entry that the user left before the definition is no entry: nothing
    // is written through it.
    {"ThenOnUserItems", "0 PAD ! PAD 1 : T THEN ;\nPAD ?\n",
     "0 PAD ! PAD 1 : T THEN ;\r\nTHEN? Unbalanced \r\nPAD ?\r\n0  Ok\r\n"},
    {"EndcaseFirst", ": T ENDCASE ;\n", ": T ENDCASE ;\r\nENDCASE? Unbalanced \r\n"},
    {"EndofInCase", ": T CASE ENDOF ;\n", ": T CASE ENDOF ;\r\nENDOF? Unbalanced \r\n"},
};
INSTANTIATE_TEST_SUITE_P(Control, Console, testing::ValuesIn(kControl),
                         [](const auto& i) { return std::string(i.param.name); });

// Base 36 is the largest that prints, with Z as 35. In base 0 each step multiplies what was read
// by 0 and adds the digit, so 123 reads as 3.
const Transcript kBase[] = {
    // A radix outside 2..36 gives no digits: printing is error 9; reading
    // numbers goes on without harm.
    {"ZeroBase", "0 BASE ! 5 .\nDECIMAL 5 .\n", "0 BASE ! 5 .\r\n.? Error \r\nDECIMAL 5 .\r\n5  Ok\r\n"},
    {"OneBase", "1 BASE ! 0 .\nDECIMAL 5 .\n", "1 BASE ! 0 .\r\n.? Error \r\nDECIMAL 5 .\r\n5  Ok\r\n"},
    {"LargeBase", "40 BASE ! 5 .\nDECIMAL\n", "40 BASE ! 5 .\r\n.? Error \r\nDECIMAL\r\n Ok\r\n"},
    {"Base36", "36 BASE ! Z . DECIMAL\n", "36 BASE ! Z . DECIMAL\r\nZ  Ok\r\n"},
    {"ReadInBaseZero", "0 BASE ! 123 DECIMAL .\n", "0 BASE ! 123 DECIMAL .\r\n3  Ok\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Base, Console, testing::ValuesIn(kBase),
                         [](const auto& i) { return std::string(i.param.name); });

// The whole line is 2 + 110 + 12 = 124 characters, just short of the 128 at which a line ends by
// itself.
TEST(Transcript, LongInterpretedStringArrivesWhole) {
  std::string text(110, 'q');
  // Running through the alphabet makes a lost, doubled or moved piece of the text visible, which
  // one repeated letter would not.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  RunResult r = runForth("\" " + text + "\" COUNT TYPE\n");
  // The CR LF in front ties the match to the typed text, since in the echo the same letters follow
  // a quote and a blank.
  EXPECT_NE(r.out.find("\r\n" + text + " Ok"), std::string::npos) << r.out;
}

TEST(Transcript, Dump) {
  RunResult r = runForth("HEX 41424309 PAD ! PAD 14 DUMP BASE ? PAD 0 DUMP\n");
  // Two rows for 20 bytes, one row for 0; BASE stays 16.
  size_t rows = 0;
  // The cell 41424309 lies in memory low byte first, as 09 43 42 41. Both dumps start at PAD, so
  // each shows these bytes once, which makes 2. Stepping on by one keeps find from returning the
  // same match for ever.
  for (size_t at = 0; (at = r.out.find("09 43 42 41 ", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 2u) << r.out;
  // The text column shows the byte 09 as a blank before C, B and A.
  EXPECT_NE(r.out.find(" CBA"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\n10 "), std::string::npos) << r.out;
}

TEST(Transcript, VlistListsTheChain) {
  RunResult r = runForth(": NEWEST ; VLIST\n");
  std::string head = ": NEWEST ; VLIST\r\nNEWEST (MAIN) (ROUTINE-NAMES) (FORGET) ";
  // The banner with its line ends is 2 + 14 + 2 = 18 bytes. The listing starts with the newest
  // word.
  EXPECT_EQ(r.out.substr(18, head.size()), head) << r.out;
  // The list ends with a word whose name is a single NUL, so the length 12 is given to keep the
  // search from stopping there.
  EXPECT_NE(r.out.find(std::string("NOOP \0 \r\n Ok", 12)), std::string::npos);
}

TEST(ClassicPrograms, Sieve) {
  const char* sieve =
      "8190 CONSTANT SIZE\n"
      "0 VARIABLE FLAGS SIZE ALLOT\n"
      ": DO-PRIME\n"
      "  FLAGS SIZE 1 FILL\n"
      "  0 SIZE 0\n"
      "  DO FLAGS I + C@\n"
      "    IF I DUP + 3 + DUP I +\n"
      "      BEGIN DUP SIZE <\n"
      "      WHILE 0 OVER FLAGS + C!  OVER +\n"
      "      REPEAT\n"
      "      DROP DROP 1+\n"
      "    THEN\n"
      "  LOOP\n"
      "  . .\" PRIMES\" ;\n"
      "DO-PRIME\n";
  RunResult r = runForth(sieve);
  // Starting the match at the echo of the last line ties the 1899 to the run itself.
  EXPECT_NE(r.out.find("DO-PRIME\r\n1899 PRIMES Ok"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tarn::test
