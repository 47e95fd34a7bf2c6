// SEE: every kind of word shown as the source that makes it, and that
// source compiled again giving the same threaded code.
#include <gtest/gtest.h>

#include "tests/support/line_case.h"

namespace tarn::test {
namespace {

// What the last line of input prints before its " Ok", after a prelude of
// other lines.
std::string seeAfter(const std::string& prelude, const std::string& line) {
  RunResult r = runForth(prelude + line + "\n");
  std::string echo = line + "\r\n";
  size_t at = r.out.rfind(echo);
  if (at == std::string::npos) return "<no echo>" + r.out;
  std::string s = r.out.substr(at + echo.size());
  const std::string ok = " Ok\r\n";
  if (s.size() >= ok.size() && s.compare(s.size() - ok.size(), ok.size(), ok) == 0)
    s.resize(s.size() - ok.size());
  return s;
}

// Definitions of T that SEE T shows exactly as they are written here.
const char* const kAsWritten[] = {
    // Each control structure alone.
    ": T IF 1 THEN ;",
    ": T IF 1 ELSE 2 THEN ;",
    ": T IF ELSE THEN ;",
    ": T BEGIN 1- DUP 0= UNTIL ;",
    ": T BEGIN DUP WHILE 1- REPEAT DROP ;",
    ": T BEGIN 1 AGAIN ;",
    ": T BEGIN AGAIN ;",
    ": T 3 0 DO I . LOOP ;",
    ": T 10 0 DO I 2 +LOOP ;",
    ": T CASE 1 OF 10 ENDOF 2 OF 20 ENDOF 30 ENDCASE ;",
    ": T CASE 1 OF ENDOF ENDCASE ;",
    // Nested, and mixed.
    ": T IF IF 1 ELSE 2 THEN ELSE IF 3 THEN THEN ;",
    ": T BEGIN BEGIN 1 UNTIL 2 UNTIL ;",
    ": T BEGIN BEGIN 1 WHILE 2 REPEAT 3 UNTIL ;",
    ": T 3 0 DO 2 0 DO I J + LOOP LOOP ;",
    ": T CASE 1 OF CASE 2 OF 3 ENDOF ENDCASE ENDOF 4 OF 5 ENDOF ENDCASE ;",
    ": T IF BEGIN DUP WHILE 1- REPEAT ELSE 3 0 DO I 0 DO J LOOP LOOP THEN ;",
    ": T DO I CASE 0 OF 1 ENDOF 1 OF BEGIN DUP UNTIL ENDOF IF 2 THEN ENDCASE LOOP ;",
    ": T BEGIN DUP 5 < WHILE DUP CASE 1 OF LEAVE ENDOF ENDCASE 1+ REPEAT ;",
    // Strings, literals, COMPILE and [COMPILE], words that are immediate.
    ": T .\" hello world\" \" a text\" COUNT TYPE ;",
    ": T .\"  two blanks\" ;",
    ": T 5 -7 1000000 BL 0 ;",
    ": T [ 1 ] LITERAL 1 ;",
    ": T [ 5 , ] ;",
    ": T COMPILE DUP COMPILE [COMPILE] IF [COMPILE] [ ;",
    ": T 1 ; IMMEDIATE",
    ": T DOES> 1+ ;",
};

class AsWritten : public testing::TestWithParam<const char*> {};

TEST_P(AsWritten, SeeShowsTheSource) {
  std::string source = GetParam();
  EXPECT_EQ(said(source + " SEE T"), source + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Structures, AsWritten, testing::ValuesIn(kAsWritten));

using Case = LineCase;

class Kinds : public PrintsLine {};

TEST_P(Kinds, Prints) { check(); }

const Case kKinds[] = {
    // Primitives by their routine's name; an alias names the other's routine.
    {"SEE DUP", "CODE DUP ( routine dup )\r\n"},
    {"SEE 0BRANCH", "CODE 0BRANCH ( routine zerobranch )\r\n"},
    {"SEE CFA", "CODE CFA ( routine celldash )\r\n"},
    // The null word (SEE at the end of the line finds it, as ' does).
    {"SEE", "CODE ^@ ( routine semis ) IMMEDIATE\r\n"},
    {"5 CONSTANT FIVE SEE FIVE", "5 CONSTANT FIVE\r\n"},
    {"HEX 1F CONSTANT K SEE K DECIMAL", "1F CONSTANT K\r\n"},
    {"-3 CONSTANT K IMMEDIATE SEE K", "-3 CONSTANT K IMMEDIATE\r\n"},
    {"<BUILDS B SEE B", "0 CONSTANT B\r\n"},
    // A variable with its current value, and the bytes allotted after its cell.
    {"7 VARIABLE V SEE V", "7 VARIABLE V\r\n"},
    {"7 VARIABLE V 3 V ! SEE V", "3 VARIABLE V\r\n"},
    {"0 VARIABLE V 12 ALLOT SEE V", "0 VARIABLE V 12 ALLOT\r\n"},
    {"0 VARIABLE V -4 ALLOT SEE V", "0 VARIABLE V -4 ALLOT\r\n"},
    {"SEE BASE", "28 USER BASE\r\n"},
    {"100 USER U SEE U", "100 USER U\r\n"},
    {"SEE FORTH", "VOCABULARY FORTH\r\n"},
    {"VOCABULARY V SEE V", "VOCABULARY V\r\n"},
    // A word of a DOES> defining word: the defining word, the cells, the DOES> code.
    {": MK <BUILDS , , DOES> @ ; 1 2 MK M SEE M", "MK M ( 2 1 )\r\nDOES> @ ;\r\n"},
    {": MK <BUILDS 9 0 DO I , LOOP DOES> DUP ; MK M SEE M",
     "MK M ( 0 1 2 3 4 5 6 7 ... )\r\nDOES> DUP ;\r\n"},
    {": MK <BUILDS DOES> ; MK M IMMEDIATE SEE M", "MK M IMMEDIATE\r\nDOES> ;\r\n"},
    {": MK <BUILDS , DOES> @ ; SEE MK", ": MK <BUILDS , DOES> @ ;\r\n"},
    {"CREATE XX 1 , 2 , SMUDGE SEE XX", "CREATE XX ( 1 2 )\r\n"},
    // Defining words that end in ;CODE, and SAVE's anonymous primitive.
    {"SEE CONSTANT", ": CONSTANT CREATE SMUDGE , ;CODE docon\r\n"},
    {"SEE SAVE",
     ": SAVE BL WORD ?WORD [ 1 ] LITERAL 72 +ORIGIN +! VOC-LINK @ 36 +ORIGIN ! HERE\r\n"
     "  28 +ORIGIN ! [CODE] save_image\r\n"},
    {"SEE ;", ": ; ?CSP COMPILE ;S SMUDGE [COMPILE] [ ; IMMEDIATE\r\n"},
    // Words that end without ;S: at a final BRANCH back, or at the next header.
    {"SEE QUIT",
     ": QUIT RP! CLOSE-SOURCES (TERMINAL) [COMPILE] [ BEGIN CR BEGIN ?TIB ?HERE DROP\r\n"
     "  HERE LINE-DP ! QUERY INTERPRET STATE @ 0= UNTIL .\"  Ok\" AGAIN ( no ;S )\r\n"},
    {"SEE (MAIN)", ": (MAIN) INCLUDE-ARGS ABORT ( no ;S )\r\n"},
    {"SEE ERROR",
     ": ERROR (CAUGHT?) IF (ERROR-CODE) (THROW) THEN WARNING @ IF (ABORT) THEN\r\n"
     "  (ERROR) MESSAGE SP! QUIT ( no ;S )\r\n"},
    {": A 1 2 [ SMUDGE : B 3 ; SEE A", ": A 1 2 ( no ;S )\r\n"},
    // Application words: KERNEL32: and CALL:.
    {"KERNEL32: GetTickCount SEE GetTickCount", "KERNEL32: GetTickCount\r\n"},
    {"CALL: CB DROP DROP + ; SEE CB", "CALL: CB DROP DROP + ;\r\n"},
    {"CALL: CB IF 1 ELSE 2 THEN ; SEE CB", "CALL: CB IF 1 ELSE 2 THEN ;\r\n"},
    // Branches of no structure: the branch word and its offset.
    {": T [ ' BRANCH CFA , -12 , ] ; SEE T", ": T BRANCH -12 ;\r\n"},
    {": T 1 IF 2 [ ' BRANCH CFA , 0 , ] THEN ; SEE T", ": T 1 IF 2 BRANCH 0 THEN ;\r\n"},
    {": T [ ' (LOOP) CFA , -100 , ' (OF) CFA , 4 , ] ; SEE T", ": T (LOOP) -100 (OF) 4 ;\r\n"},
    {": T [ ' (DO) CFA , ] 1 ; SEE T", ": T (DO) 1 ;\r\n"},
    // A branch past its ;S: the body runs on to HERE, never past it.
    {": T [ ' 0BRANCH CFA , 100 , ] 1 ; SEE T", ": T 0BRANCH 100 1 ;S ( no ;S )\r\n"},
    // Shapes the compiler makes in more than one way come out in one of them.
    {": T CASE ENDCASE ; SEE T", ": T DROP ;\r\n"},
    {": T DUP 1+ CASE OF 3 ENDOF ENDCASE ; SEE T", ": T DUP CASE 1+ OF 3 ENDOF ENDCASE ;\r\n"},
    {": T BEGIN 1 WHILE 2 WHILE 3 REPEAT THEN ; SEE T",
     ": T BEGIN 1 WHILE 2 0BRANCH 16 3 REPEAT ;\r\n"},
    // Names with odd characters: a control character and DEL as ^ and a letter.
    {": AB ; : T AB ; 9 ' AB NFA 1+ C! SEE T", ": T ^IB ;\r\n"},
    {": AB ; : T AB ; 255 ' AB NFA 2+ C! SEE T", ": T A^? ;\r\n"},
    // Long output wraps before column 80: a line holds at most 79 characters.
    {": T .\" fifty-five characters of text, so that 8 ends column 79\" 1 2 3 4 5 6 7 8 9 ; SEE T",
     ": T .\" fifty-five characters of text, so that 8 ends column 79\" 1 2 3 4 5 6 7 8\r\n  9 ;\r\n"},
    {": T .\" seventy-two characters of text, which are too many for the line of its T\" ; SEE T",
     ": T\r\n  .\" seventy-two characters of text, which are too many for the line of its T\"\r\n  ;\r\n"},
    // Numbers in BASE.
    {"HEX : T FF -1 10 ; SEE T DECIMAL", ": T FF -1 10 ;\r\n"},
    {": T 255 ; HEX SEE T DECIMAL", ": T FF ;\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Words, Kinds, testing::ValuesIn(kKinds));

// A name that is not found is the error that ' gives.
TEST(See, UnknownNameIsTheErrorOfTick) {
  EXPECT_EQ(said("SEE NOPE"), "NOPE? \r\n");
  EXPECT_EQ(said("SEE NOPE"), said("' NOPE"));
  EXPECT_EQ(said("SEE NOPE 1 ."), "NOPE? \r\n") << "the rest of the line is not run";
}

// No line of the output reaches column 80.
TEST(See, LinesStayBelowEighty) {
  RunResult r = runForth("SEE (SEE-KIND)\nSEE EXPECT\nSEE FORGET\n");
  size_t start = 0;
  int lines = 0;
  while (start < r.out.size()) {
    size_t end = r.out.find("\r\n", start);
    if (end == std::string::npos) end = r.out.size();
    EXPECT_LT(end - start, 80u) << r.out.substr(start, end - start);
    start = end + 2;
    ++lines;
  }
  EXPECT_GT(lines, 12);
}

// API: words of an application are words of a DOES> defining word.
TEST(See, ApiWords) {
  std::string api = readAll(sourceDir() + "/host/api.fs");
  EXPECT_EQ(seeAfter(api + "LIBRARY: USER32\nAPI: MessageBoxA\n", "0 ' MessageBoxA CELL+ ! SEE MessageBoxA"),
            "API: MessageBoxA ( 0 0 )\r\nDOES> @ CALL ;\r\n");
  // ' BYE in API: is the literal of an address of the kernel's.
  std::string bye = said("' BYE .");
  EXPECT_EQ(seeAfter(api, "SEE API:"),
            ": API: <BUILDS " + bye +
                ", API-LIBRARY @ -DUP IF DUP @ , LATEST PFA SWAP ! ELSE 0\r\n"
                "  , THEN DOES> @ CALL ;\r\n");
  EXPECT_EQ(seeAfter(api, "SEE LoadLibraryA"), "KERNEL32: LoadLibraryA\r\n");
}

// The source SEE shows, compiled again under the name COPY, gives the same
// threaded code: the cells of the two bodies are equal, and so are their
// lengths (up to the next header).
struct Recompiled {
  const char* setup;  // lines defining the word, if it is no kernel word
  const char* name;
  const char* next;  // the word whose header follows its body
};

void PrintTo(const Recompiled& c, std::ostream* os) { *os << c.name; }

class Recompiles : public testing::TestWithParam<Recompiled> {};

TEST_P(Recompiles, ToTheSameCells) {
  const Recompiled& c = GetParam();
  std::string setup = std::string(c.setup) + "\n";
  std::string shown = seeAfter(setup, std::string("SEE ") + c.name);
  std::string head = std::string(": ") + c.name + " ";
  ASSERT_EQ(shown.compare(0, head.size(), head), 0) << shown;
  std::string source = ": COPY " + shown.substr(head.size());
  for (size_t at = source.find("\r\n"); at != std::string::npos; at = source.find("\r\n"))
    source.replace(at, 2, "\n");
  std::string bodies = seeAfter(
      setup + source +
          "' " + c.name + " ' " + c.next + " NFA OVER - ' COPY HERE OVER -\n"
          ": BYTES  DUP . 0 DO DUP I + C@ . LOOP DROP ;\n",
      "CR BYTES CR BYTES");
  size_t split = bodies.find("\r\n", 2);
  ASSERT_NE(split, std::string::npos) << bodies;
  std::string copy = bodies.substr(2, split - 2);
  std::string original = bodies.substr(split + 2);
  EXPECT_EQ(copy, original) << source;
  EXPECT_GT(copy.size(), 4u);
}

const Recompiled kRecompiled[] = {
    // Kernel words, laid down by the builder.
    {"", "EXPECT", "QUERY"},
    {"", "VLIST", "FORGET"},
    {"", "NUMBER", "-FIND"},
    {"", "(NUMBER)", "NUMBER"},
    {"", "-FIND", "QUIT"},
    {"", "DUMP", "VLIST"},
    {"", "ENDCASE", "M/MOD"},
    {"", "?PAIRS", "BEGIN"},
    {"", "\"", "\","},
    {"", ".\"", "\""},
    {"", "CREATE", ":"},
    {"", "(ARG)", "ARG"},
    {"", "(BACKSLASHES)", "(ARG)"},
    {"", "CR", "SPACE"},
    {"", "?TIB", "WORD"},
    {"", "(SEE-CASE)", "(SEE-STEP)"},
    {"", "(SEE-KIND)", "SEE"},
    // Definitions whose source SEE shows in another form.
    {": T CASE ENDCASE 1 ;", "T", "COPY"},
    {": T DUP 1+ CASE OF 3 ENDOF DUP 2 * OF 4 ENDOF ENDCASE ;", "T", "COPY"},
    {": T 1 [ 1 , 2 , ] ;", "T", "COPY"},
    {": ONE 1 ; IMMEDIATE : T [COMPILE] ONE COMPILE [COMPILE] ONE ;", "T", "COPY"},
};
INSTANTIATE_TEST_SUITE_P(Words, Recompiles, testing::ValuesIn(kRecompiled));

}  // namespace
}  // namespace tarn::test
