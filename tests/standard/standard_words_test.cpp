// The STANDARD vocabulary of forth2012.exe, word by word as the standard
// specifies them, with the edge cases it names: loops across the ends of the
// number circle, ?DO with equal bounds, EVALUATE inside a file, CATCH around
// an error inside EVALUATE, S\" escapes, number prefixes with signs.
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

std::string standardExe() { return buildDir() + "/forth2012.exe"; }

// What forth2012.exe prints when it includes the source file at path, with
// the lines of input after it.
RunResult runFile(const std::string& path, const std::string& input = "") {
  RunOptions o;
  o.arguments = {path};
  return runImage(standardExe(), input, o);
}

// The same for a program of its own.
RunResult runProgram(const std::string& program, const std::string& input = "") {
  TempDir dir;
  writeAll(dir.file("p.fs"), program);
  return runFile(dir.file("p.fs"), input);
}

struct Case {
  const char* name;
  const char* program;
  const char* prints;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StandardWords : public testing::TestWithParam<Case> {};

TEST_P(StandardWords, PrintWhatTheStandardSays) {
  RunResult r = runProgram(GetParam().program);
  EXPECT_EQ(r.out, std::string(GetParam().prints) + "\r\n") << GetParam().program;
  EXPECT_EQ(r.exitCode, 0);
}

const Case kCases[] = {
    // Flags are -1; words are found whatever their case.
    {"Comparisons", "1 2 < . 2 1 < . 0 0= . 5 0= . -1 0 U< . 0 -1 U< . 3 0> .",
     "-1 0 -1 0 0 -1 -1 "},
    {"WithinOnTheCircle", "5 1 10 WITHIN . 10 1 10 WITHIN . 0 -5 5 WITHIN . -6 5 -5 WITHIN . -1 5 -5 WITHIN .",
     "-1 0 -1 -1 0 "},
    {"NamesInAnyCase", ": Sq dup * ; 3 sq . 3 SQ . 4 sQ .", "9 9 16 "},
    {"SystemFunctionsKeepTheirCase", "KERNEL32: GetTickCount GetTickCount 0<> . ' GetTickCount 0<> .",
     "-1 -1 "},
    // Loops: up to limit - 1; the index crosses MAX-INT to MIN-INT.
    {"DoLoop", ": T 4 1 DO I . LOOP ; T", "1 2 3 "},
    {"QuestionDoEqualBounds", ": T 5 5 ?DO I . LOOP .\" none\" ; T", "none"},
    {"QuestionDoRuns", ": T 3 0 ?DO I . LOOP ; T", "0 1 2 "},
    {"LoopAcrossMaxInt", ": T -2147483647 2147483646 DO I . LOOP ; T",
     "2147483646 2147483647 -2147483648 "},
    {"PlusLoopAcrossMaxInt", ": T 2147483647 2147483640 DO I . 4 +LOOP ; T",
     "2147483640 2147483644 "},
    {"PlusLoopDownIncludesLimit", ": T 0 3 DO I . -1 +LOOP ; T", "3 2 1 0 "},
    {"PlusLoopDownPastLimit", ": T 0 10 DO I . -3 +LOOP ; T", "10 7 4 1 "},
    {"PlusLoopDownAcrossMinInt", ": T 2147483647 -2147483647 DO I . -2 +LOOP ; T",
     "-2147483647 2147483647 "},
    {"LeaveAtOnce", ": T 10 0 DO I DUP . 3 = IF LEAVE THEN LOOP .\" out\" ; T", "0 1 2 3 out"},
    {"LeaveInQuestionDo", ": T 9 0 ?DO I 2 = IF LEAVE THEN I . LOOP .\" out\" ; T", "0 1 out"},
    {"UnloopExit", ": T 10 0 DO I 2 = IF UNLOOP EXIT THEN I . LOOP ; T .\" after\"", "0 1 after"},
    {"NestedIJ", ": T 3 1 DO 2 0 DO J I + . LOOP LOOP ; T", "1 2 2 3 "},
    // Numbers: prefixes, a sign after the prefix, either case of digit,
    // a character, a double with its point.
    {"NumberPrefixes", "#-12 . $-1F . %-101 . $ff . $FF . #99 . 'z' . 12. D. -5. D.",
     "-12 -31 -5 255 255 99 122 12 -5 "},
    {"LowerCaseDigits", "HEX ff 1a + DECIMAL .", "281 "},
    {"PrefixKeepsBase", "HEX #10 . DECIMAL $10 . BASE @ .", "A 16 10 "},
    {"NotANumber", "S\" 12x\" ' EVALUATE CATCH . 2DROP S\" $\" ' EVALUATE CATCH . 2DROP S\" #-\" ' EVALUATE CATCH .",
     "-13 -13 -13 "},
    // Defining words: CREATE and its body, DOES>, VALUE, DEFER, :NONAME.
    {"CreateGivesHere", "CREATE X 3 , X @ . HERE X - .", "3 4 "},
    {"DoesAndBody", ": CONST CREATE , DOES> @ ; 7 CONST SEVEN SEVEN . ' SEVEN >BODY @ .", "7 7 "},
    {"Variable", "VARIABLE V 5 V ! V @ . DEPTH .", "5 0 "},
    {"ValueTo", "5 VALUE V V . 9 TO V V . : T 11 TO V ; T V .", "5 9 11 "},
    {"DeferIs", "DEFER D ' DUP IS D 3 D . . ACTION-OF D ' DUP = .", "3 3 -1 "},
    {"NonameRecurse", ":NONAME DUP 2 < IF EXIT THEN DUP 1- RECURSE * ; CONSTANT FAC 5 FAC EXECUTE .",
     "120 "},
    {"Postpone", ": MY-IF POSTPONE IF ; IMMEDIATE : T MY-IF 1 ELSE 2 THEN . ; 0 T -1 T", "2 1 "},
    {"ImmediateSets", ": X ; IMMEDIATE IMMEDIATE BL WORD X FIND NIP .", "1 "},
    {"WordKeepsItsBuffer", "BL WORD ABC COUNT TYPE", "ABC"},
    {"Find", ": F? BL WORD FIND NIP . ; F? DUP F? IF F? NOSUCHWORD", "-1 1 0 "},
    {"Marker", "MARKER M : GONE 1 ; M S\" GONE\" ' EVALUATE CATCH . 2DROP", "-13 "},
    // Input: EVALUATE and SOURCE, the end of the line, comments.
    {"Evaluate", "S\" 1 2 +\" EVALUATE .", "3 "},
    {"SourceOfEvaluate", ": GS1 S\" SOURCE\" 2DUP EVALUATE >R SWAP >R = R> R> = ; GS1 . .",
     "-1 -1 "},
    {"EvaluateInsideAFile", "S\" 40 2 +\" EVALUATE .\n7 .\n", "42 7 "},
    {"WordAtTheEnd", ": T BL WORD C@ . ; T", "0 "},
    {"ParseName", ": T PARSE-NAME NIP . ; T   abc T", "3 0 "},
    {"EmptyComment", "1 ( ) 2 + .", "3 "},
    {"SourceIdOfAFile", "SOURCE-ID DUP 0= SWAP -1 = OR .", "0 "},
    {"IfSkipsOverLines", "0 [IF] 1 .\n 2 . [ELSE] 3 .\n [THEN] 4 .\n-1 [IF] 5 . [ELSE]\n 6 .\n[THEN] 7 .",
     "3 4 5 7 "},
    {"RefillToTheEndOfAFile", ": SKIP BEGIN REFILL 0= UNTIL ; 1 . SKIP\n2 .\n3 .", "1 "},
    // Strings.
    {"Escapes", ": T S\\\" a\\tb\\x41\\\\\\\"\" DUP . TYPE ; T", "6 a\tbA\\\""},
    {"EscapeCrLf", ": T S\\\" \\m\" DUP . OVER C@ . SWAP 1+ C@ . ; T", "2 13 10 "},
    {"CountedString", ": T C\" abc\" COUNT TYPE ; T", "abc"},
    {"Compare", "S\" abc\" S\" abd\" COMPARE . S\" ab\" S\" a\" COMPARE . S\" x\" S\" x\" COMPARE .",
     "-1 1 0 "},
    {"Search", "S\" hello world\" S\" wor\" SEARCH . TYPE", "-1 world"},
    {"Unescape", "CREATE B 40 ALLOT S\" a%b%%\" B UNESCAPE TYPE", "a%%b%%%%"},
    {"Substitute",
     "CREATE B 40 ALLOT S\" wxyz\" S\" mac1\" REPLACES S\" 12\" S\" MAC2\" REPLACES "
     "S\" a%mac1%b%%c%mac2%d%mac9%e\" B 40 SUBSTITUTE . TYPE",
     "2 awxyzb%c12d%mac9%e"},
    {"SubstituteTooLong", "CREATE B 40 ALLOT S\" abcd\" B 3 SUBSTITUTE . 2DROP S\" abc\" B 3 SUBSTITUTE . TYPE",
     "-1 0 abc"},
    {"CmoveUpwardsRepeats", "CREATE B 8 ALLOT S\" abcdefgh\" B SWAP CMOVE B B 1+ 5 CMOVE B 8 TYPE",
     "aaaaaagh"},
    // Exceptions: the system's errors as the standard's codes, the stacks
    // and the input source as CATCH found them.
    {"CatchAroundEvaluate", ": T S\" 1 2 NOSUCHWORD\" ['] EVALUATE CATCH ; T . DEPTH .", "-13 2 "},
    {"DivisionByZero", ": T 0 0 / ; ' T CATCH .", "-10 "},
    {"ThrowNested", ": T 7 THROW ; : U ['] T CATCH ; U . 0 THROW 5 .", "7 5 "},
    {"AbortQuoteCaught", ": T ABORT\" boom\" ; : U 1 T ; ' U CATCH .", "-2 "},
    {"AbortQuoteFalse", ": T ABORT\" boom\" 4 ; 0 T .", "4 "},
    // Arithmetic: / and SM/REM toward 0, FM/MOD toward minus infinity.
    {"Division", "-7 2 / . -7 2 MOD . -7 S>D 2 SM/REM . . -7 S>D 2 FM/MOD . .",
     "-3 -1 -3 -1 -4 1 "},
    {"Shifts", "1 31 LSHIFT . -1 28 RSHIFT . -8 2/ .", "-2147483648 15 -4 "},
    {"Doubles", "5. 7. D< . -1. 1. D< . 10. 3 2 M*/ D. 1. 2. D+ D. -3. DABS D.", "-1 -1 15 3 3 "},
    {"PickRoll", "1 2 3 2 PICK . 1 2 3 2 ROLL . . .", "1 1 3 2 "},
    {"TwoValue", "1 2 2VALUE V V . . 3 4 TO V V . . : T 5 6 TO V ; T V . .", "2 1 4 3 6 5 "},
    {"NToR", ": T 1 2 3 3 N>R 9 NR> . . . . . ; T", "3 3 2 1 9 "},
    {"Synonym", "SYNONYM PLUS + SYNONYM THEN2 THEN : T IF 1 THEN2 2 ; 3 4 PLUS . 0 T . -1 T . .",
     "7 2 2 1 "},
    // The system's own words still run from STANDARD.
    {"SystemWords", "5 MINUS . 7 -DUP . .", "-5 7 7 "},
};
INSTANTIATE_TEST_SUITE_P(Forth2012, StandardWords, testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

// An uncaught ABORT" shows its text and abandons the line; the next runs.
TEST(StandardErrors, AbortQuoteUncaughtShowsItsText) {
  RunResult r = runProgram(": T ABORT\" boom\" ; 1 T 5 .\n", "6 .\n");
  EXPECT_NE(r.out.find("boom"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("5 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("6  Ok"), std::string::npos) << r.out;
}

// An error inside an evaluated string gives the input back to the terminal:
// the next line is read and runs, and no definition is overwritten.
TEST(StandardErrors, AnErrorInsideEvaluateGivesTheInputBack) {
  RunResult r = runImage(standardExe(), ": S1 S\" 1 NOSUCHWORD\" ; S1 EVALUATE\n5 .\nS1 TYPE\n");
  EXPECT_NE(r.out.find("NOSUCHWORD? "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("5  Ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\n1 NOSUCHWORD Ok"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Access violation"), std::string::npos) << r.out;
}

// The same in the system's own dialect: after an error, TIB is the boot
// buffer again even when a program had pointed it into the dictionary.
TEST(StandardErrors, QuitGivesTheTerminalItsBufferBack) {
  RunResult r = runForth("HERE 300 + TIB !\nNOSUCHWORD\nTIB @ HERE 300 + = .\n");
  EXPECT_NE(r.out.find("NOSUCHWORD? "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\n0  Ok"), std::string::npos) << r.out;
}

// A nested file read to its end by REFILL ends there; the including file
// goes on with the rest of its line and its next lines.
TEST(StandardFiles, RefillToTheEndOfANestedFile) {
  TempDir dir;
  writeAll(dir.file("inner.fs"), ": SKIP BEGIN REFILL 0= UNTIL ; 2 . SKIP\n3 .\n4 .\n");
  writeAll(dir.file("outer.fs"), "1 . INCLUDE " + dir.file("inner.fs") + " 5 .\n6 .\n");
  EXPECT_EQ(runFile(dir.file("outer.fs")).out, "1 2 5 6 \r\n");
}

// A THROW out of an included file closes it: the including file goes on
// with its own next line.
TEST(StandardFiles, ThrowOutOfAnIncludedFileClosesIt) {
  TempDir dir;
  writeAll(dir.file("bad.fs"), "1 .\nNOSUCHWORD\n3 .\n");
  writeAll(dir.file("outer.fs"), ": T S\" " + dir.file("bad.fs") +
                                     "\" ['] INCLUDED CATCH ; T . 2DROP\n9 .\n");
  EXPECT_EQ(runFile(dir.file("outer.fs")).out, "1 -13 9 \r\n");
}

// The file words: a file made, written by lines, read back by lines (CR LF
// too, a line longer than the buffer in pieces), its size, renamed,
// deleted; a missing file's ior.
TEST(StandardFiles, WriteReadRenameDelete) {
  TempDir dir;
  std::string t = dir.file("t.txt"), u = dir.file("u.txt");
  std::string program =
      "S\" " + t + "\" R/W CREATE-FILE . VALUE F\n"
      "S\" one\" F WRITE-LINE . S\" two\" F WRITE-LINE . S\\\" x\\r\\nabcd\" F WRITE-FILE .\n"
      "0. F REPOSITION-FILE . CREATE B 80 ALLOT\n"
      ": L ( n -- ) B SWAP F READ-LINE . . B SWAP TYPE SPACE ;\n"
      "78 L 78 L 78 L 2 L 2 L B 78 F READ-LINE . . .\n"
      "F FILE-SIZE . D. F CLOSE-FILE .\n"
      "S\" " + t + "\" S\" " + u + "\" RENAME-FILE . S\" " + u + "\" FILE-STATUS NIP .\n"
      "S\" " + u + "\" DELETE-FILE . S\" " + u + "\" FILE-STATUS NIP 0= .\n"
      "S\" " + t + "\" R/O OPEN-FILE NIP 0<> .\n";
  EXPECT_EQ(runProgram(program).out,
            "0 0 0 0 0 0 -1 one 0 -1 two 0 -1 x 0 -1 ab 0 -1 cd 0 0 0 "
            "0 15 0 0 0 0 0 -1 \r\n");
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

// REQUIRED and REQUIRE include a file once; INCLUDE and INCLUDED every time.
TEST(StandardFiles, RequiredIncludesOnce) {
  TempDir dir;
  writeAll(dir.file("inc.fs"), "1+\n");
  std::string f = dir.file("inc.fs");
  std::string program = "0 S\" " + f + "\" REQUIRED REQUIRE " + f + " INCLUDE " + f +
                        " S\" " + f + "\" REQUIRED .\n";
  EXPECT_EQ(runProgram(program).out, "2 \r\n");
}

// A comment in parentheses goes on over the lines of a file.
TEST(StandardFiles, CommentOverLines) {
  EXPECT_EQ(runProgram("1 ( a comment\n over lines ) 2 + .\n").out, "3 \r\n");
}

// Errors come back to the prompt with STANDARD kept.
TEST(StandardErrors, StandardStaysAfterAnError) {
  RunResult r = runImage(standardExe(), "NOSUCHWORD\n1 2 < .\n");
  EXPECT_NE(r.out.find("-1  Ok"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tarn::test
