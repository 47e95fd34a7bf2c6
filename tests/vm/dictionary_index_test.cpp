// The dictionary index answers (FIND) exactly as the walk down the chain:
// the same programs, run once with the index and once without, print the
// same, whatever they do to the dictionary.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/forth_run.h"
#include "tests/support/mode_run.h"
#include "vm/dictionary_index.h"
#include "vm/image_layout.h"
#include "vm/machine.h"
#include "win32/library.h"

namespace tarn::test {
namespace {

// ---- the machine, with and without the index --------------------------------

// DICTIDX: Mode(on) switches the index; Answered() counts the searches it
// answered; Watched(addr) tells whether the page of addr is watched.
uint32_t mode(LibraryHost& h, const Args& a) {
  h.machine().dictionaryIndex().setEnabled(a[0] != 0);
  return 0;
}
uint32_t answered(LibraryHost& h, const Args&) {
  return static_cast<uint32_t>(h.machine().dictionaryIndex().answered());
}
uint32_t watched(LibraryHost& h, const Args& a) { return h.memory().pageWatched(a[0]) ? 1 : 0; }
constexpr Export kExports[] = {{"Mode", 1, mode}, {"Answered", 0, answered}, {"Watched", 1, watched}};
constexpr Library kLibrary{"DICTIDX", kExports};

// The words every program starts with. F ( str nfa -- ) prints what (FIND)
// leaves: b and pfa, or "-". STR ( c1 .. cn n -- pad ) makes a counted
// string of n characters at PAD. WF ( str nfa w -- ) is F with WIDTH = w.
// EDGE ( c1 c2 n -- addr ) puts a string of count n whose two characters
// are the last bytes before the unmapped page above the user area. ZERO is
// a constant, for the code field of headers laid by hand, and the newest
// word of the prologue. ~ ( w -- ) sets WIDTH: a name that any WIDTH finds.
const char* kPrologue =
    "KERNEL32: LoadLibraryA KERNEL32: GetProcAddress\n"
    ": FN ( name -- addr ) 1+ \" DICTIDX\" 1+ LoadLibraryA GetProcAddress ;\n"
    ": MODE ( on -- ) \" Mode\" FN CALL DROP ;\n"
    ": ANSWERED ( -- n ) \" Answered\" FN CALL ;\n"
    ": WATCHED ( addr -- f ) \" Watched\" FN CALL ;\n"
    "0 VARIABLE WATCHED?\n"
    ": F ( str nfa -- ) (FIND) IF . . ELSE .\" - \" THEN ;\n"
    ": STR ( c1 .. cn n -- pad ) DUP PAD C! BEGIN DUP WHILE DUP >R PAD + C! R> 1- REPEAT DROP PAD ;\n"
    ": WF ( str nfa w -- ) WIDTH @ >R WIDTH ! F R> WIDTH ! ;\n"
    ": EDGE ( c1 c2 n -- addr ) S0 253 + DUP >R C! R 2+ C! R 1+ C! R> ;\n"
    ": ~ ( w -- ) WIDTH ! ;\n"
    "0 CONSTANT ZERO\n";

struct Transcript {
  std::string text;      // everything printed, the line that sets the mode made alike
  uint32_t answered = 0; // searches the index answered
  uint32_t watched = 0;  // WATCHED? at the end
  bool reported = false; // the last line ran: the dictionary could still be searched
};

Transcript run(const std::string& body, bool index) {
  // 99 first: under a WIDTH of 1 or 2, 31 is the kernel's 3
  ModeRun r = runInMode(kPrologue, body, index,
                        "\n[ 99 ~ 31 ~ FORTH DEFINITIONS CR .\" @@\" ANSWERED . WATCHED? @ .\n", kLibrary);
  Transcript t;
  t.text = r.text;
  t.reported = std::sscanf(r.after.c_str(), "%u %u", &t.answered, &t.watched) == 2;
  return t;
}

// Runs body both ways: the transcripts agree, and the index did answer.
// A random program may wreck the chains so that no word can be found any
// more, not even the last line's (wrecked): then only the transcripts count.
Transcript compare(const std::string& body, bool mayWreck = false) {
  Transcript walk = run(body, false);
  Transcript index = run(body, true);
  EXPECT_EQ(index.text, walk.text);
  EXPECT_EQ(walk.answered, 0u);
  if (!mayWreck || index.reported) {
    EXPECT_GT(index.answered, 0u) << index.text;
  }
  return index;
}

// ---- cases, one thing each ----------------------------------------------------

struct Case {
  const char* name;
  const char* body;
  const char* shows;  // printed by the program, both ways
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class IndexedFind : public testing::TestWithParam<Case> {};

TEST_P(IndexedFind, AnswersAsTheWalk) {
  Transcript t = compare(GetParam().body);
  EXPECT_NE(t.text.find(GetParam().shows), std::string::npos) << t.text;
}

// Three hundred definitions FILL0 ... FILL299, so that the headers of the
// first lie on pages that are watched by the time what follows runs.
std::string filler() {
  std::string s;
  for (int i = 0; i < 300; ++i) s += ": FILL" + std::to_string(i) + " " + std::to_string(i) + " ;\n";
  return s;
}

const Case kCases[] = {
    {"NewestWins", ": R1 1 ; : R1 2 ; R1 . 3 CONSTANT R1 R1 .", "R1 Redefined 2 R1 Redefined 3  Ok"},
    {"SmudgeHides", ": S1 11 ; : S1 22 ; SMUDGE S1 . SMUDGE S1 .", "S1 Redefined 11 22  Ok"},
    {"ImmediateShows", ": I1 5 ; IMMEDIATE 73 49 2 STR LATEST F IMMEDIATE 73 49 2 STR LATEST F", "194 "},
    {"ToggleAndStoreRename",
     ": T1 7 ; ' T1 NFA 1+ 1 TOGGLE U1 . ' U1 NFA 1+ DUP C@ 1 XOR SWAP C! T1 .", "7  Ok"},
    {"CountByteStored", ": C1 8 ; C1 . ' C1 NFA DUP C@ 1 XOR SWAP C!\n67 49 2 STR 3 OVER C! LATEST F C1 .",
     "C1? "},
    {"LongNamesAndWidth",
     ": ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ 9 ; ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEXXXX .\n"
     "3 ~ : XYZZY 10 ; XYZQQ . 31 ~ XYZ .",
     "9  Ok"},
    {"WidthAboveThirtyOne",
     ": Q 1 ; : Q2 2 ; SMUDGE 81 50 2 STR LATEST 40 WF 81 50 2 STR 34 OVER C! LATEST 40 WF\n"
     "81 50 2 STR 98 OVER C! LATEST 98 WF",
     "162 "},
    {"WidthZeroAndWide", "68 85 80 3 STR LATEST 0 WF 68 85 80 3 STR LATEST 67 WF 0 1 STR LATEST 64 WF", "- 131 "},
    {"Vocabularies",
     "VOCABULARY V1 V1 DEFINITIONS : A1 1 ; VOCABULARY V2 V2 DEFINITIONS : A1 2 ; A1 .\n"
     "V1 A1 . V2 A1 . FORTH DEFINITIONS : A1 3 ; A1 . V2 A1 . V1 DEFINITIONS : B1 4 ; V2 B1 .\n"
     "FORTH : B1 5 ; V2 B1 . FORTH B1 .",
     "2  Ok"},
    {"ContextNotCurrent",
     "VOCABULARY V1 : K1 1 ; V1 DEFINITIONS : K1 2 ; FORTH DEFINITIONS V1 K1 . FORTH K1 .", "2 "},
    {"Forget", ": G1 1 ; : G2 2 ; : G3 3 ; FORGET G2 G1 . G3 .\n: G3 33 ; G3 .", "G3? \r\n: G3 33 ; G3 .\r\n33  Ok"},
    {"ForgetVocabulary",
     "VOCABULARY V1 V1 DEFINITIONS : H1 1 ; FORTH DEFINITIONS : H2 2 ; FORGET H2 V1 H1 . FORTH\n"
     "FORGET V1 : V1 7 ; V1 .",
     "7  Ok"},
    {"HeaderLaidByHand",
     "0 VARIABLE P -4 ALLOT 131 C, 80 C, 80 C, 208 C, LATEST , ' ZERO CFA @ , 77 ,\n"
     "P CURRENT @ ! PPP . 80 80 80 3 STR LATEST F P 3 + 209 SWAP C! PPQ .",
     "77  Ok"},
    {"LinkRewritten", ": L1 1 ; : L2 2 ; ' ZERO NFA ' L2 LFA ! L2 . L1 .\n' L1 NFA", "2 L1? "},
    {"ChainThatFaults",
     "0 VARIABLE P -4 ALLOT 130 C, 90 C, 218 C, 16 , 0 , 0 , 90 90 2 STR P F 65 65 2 STR P F",
     "Access violation at 00000010"},
    {"ChainThatLoops",
     "0 VARIABLE P -4 ALLOT 130 C, 90 C, 218 C, P 15 + , 0 , 0 , 130 C, 89 C, 217 C, P , 0 , 0 ,\n"
     "89 89 2 STR P (FIND) . . P - . 90 90 2 STR P 15 + (FIND) . . P - .",
     "1 130 26 1 130 11  Ok"},
    {"NameEndChanged",
     "0 VARIABLE P -4 ALLOT 132 C, 65 C, 66 C, 67 C, 196 C, ' DUP NFA , 0 , 0 ,\n"
     "65 66 67 68 4 STR P (FIND) . . P - . P 3 + 128 TOGGLE 65 66 67 68 4 STR P (FIND) . . P - .\n"
     "65 66 67 3 STR P F\nP 3 + 128 TOGGLE 68 85 80 3 STR P F",
     "1 132 13 1 132 12  Ok\r\n65 66 67 3 STR P F\r\nF? Access violation at "},
    {"StringAtTheEdgeOfMemory",
     "68 85 2 EDGE LATEST F 81 81 3 EDGE LATEST F\n68 85 3 EDGE LATEST F", "Access violation at 003FF000"},
    {"StringBitsSeven",
     "196 213 208 3 STR LATEST (FIND) . . ' DUP - . 68 85 208 3 STR LATEST (FIND) . . ' DUP - .",
     "1 131 0 1 131 0  Ok"},
    // Pushes of a data stack moved onto the newest header (on the page that
    // HERE is on) rename it.
    {"StackWritesAHeader",
     ": NM1 11 ; NM1 . : HACK [ ' NM1 NFA 4 + ] LITERAL (SP!) [ ' NM1 NFA @ 16777216 + ] LITERAL 0 SP! ;\n"
     "HACK NM2 . NM1", "11 NM1? "},
    {"AbsentAndEmpty", "81 81 81 3 STR LATEST F 0 PAD C! PAD LATEST F 0 1 STR LATEST F", "- "},
    {"NotAHeader", "68 85 80 3 STR 0 F\n68 85 80 3 STR 16 F", "Access violation at 00000010"},
    {"HereMovedUpAndBack", ": U1 1 ; 50000 ALLOT U1 . : U2 2 ; -50000 ALLOT U1 . U2 .", "1 1 2  Ok"},
    // Headers that reach HERE: (FIND) while HERE lies inside M3's link field
    // (and nothing writes at HERE or PAD).
    {"HereBelowHeaders",
     ": M1 1 ; : M2 2 ; : M3 3 ;\n"
     ": MV HERE >R ' M3 CFA 1- DP ! \" M1\" LATEST (FIND) \" M3\" LATEST (FIND) R> DP ! ;\n"
     "MV . . . . . . M3 .",
     "1 130 "},
};
INSTANTIATE_TEST_SUITE_P(Dictionary, IndexedFind, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The same cases on a dictionary large enough that the words they touch lie
// on watched pages rather than on the page that holds HERE.
TEST(IndexedFind, CasesOnWatchedPages) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    compare(filler() + c.body);
  }
}

// The page of a buffer full of headers is watched; READ puts a file's bytes
// there all the same.
TEST(IndexedFind, ReadIntoAWatchedPage) {
  TempDir dir;
  writeAll(dir.file("data"), "HELLO");
  std::string body = "0 VARIABLE BUF 12 ALLOT\n" + filler() + "FILL0 . BUF WATCHED WATCHED? !\n" +
                     "\" " + dir.file("data") + "\" 0 FILE . CONSTANT FH\n" +
                     "BUF 5 FH READ . . BUF C@ . BUF 4 + C@ .\n";
  Transcript t = compare(body);
  EXPECT_EQ(t.watched, 1u);
  EXPECT_NE(t.text.find("0 5 72 79  Ok"), std::string::npos) << t.text;
}

// A page written again and again is compared instead of watched, and
// watched again after many searches without a change; edits are seen all
// the way through.
TEST(IndexedFind, PagesWrittenOftenAndThenLeftAlone) {
  std::string body = ": O1 1 ; " + filler() + "0 VARIABLE HOT\n";
  for (int i = 0; i < 12; ++i)
    body += std::to_string(i) + " HOT ! " + (i % 2 ? "N1" : "O1") + " . ' " + (i % 2 ? "N1" : "O1") +
            " NFA 1+ 1 TOGGLE\n";
  body += ": MANY 6000 0 DO 68 85 80 3 STR LATEST (FIND) DROP DROP DROP LOOP ; MANY O1 .\n";
  body += "' O1 NFA 1+ 1 TOGGLE N1 . MANY ' N1 NFA 32 TOGGLE 78 49 2 STR LATEST F N1 .\n";
  Transcript t = compare(body);
  EXPECT_NE(t.text.find("- N1? "), std::string::npos) << t.text;
}

// ---- random programs -----------------------------------------------------------

const char* kNames[] = {"AB", "ABC", "ABD", "ab", "Q", "QR-S", "W9", "NEWEST", "X",
                        "LONGNAMEXXXXXXXXXXXXXXXXXXXXXXXXXA", "LONGNAMEXXXXXXXXXXXXXXXXXXXXXXXXXB"};
const char* kKernelNames[] = {"DUP", "SWAP", "FORTH", "HOLD", "(FIND)", "I", "ZERO"};

class Program {
 public:
  explicit Program(uint32_t seed) : rng_(seed) {}

  std::string text(int actions) {
    std::string s;
    for (int i = 0; i < actions; ++i) {
      std::string a = action();
      while (!fits(a)) a = action();
      s += a + "\n";
    }
    return s;
  }

  // QUERY takes lines of up to 128 characters.
  static bool fits(const std::string& lines) {
    size_t from = 0;
    for (size_t end; (end = lines.find('\n', from)) != std::string::npos; from = end + 1)
      if (end - from > 120) return false;
    return lines.size() - from <= 120;
  }

 private:
  // A chain of headers laid by hand.
  struct Chain {
    std::string name;
    std::vector<uint32_t> sizes;  // name lengths, oldest header first
    uint32_t top = 0;             // the newest header's offset from Pk
    bool free = true;             // no vocabulary reaches it
  };
  static constexpr uint32_t kBits[] = {1, 2, 32, 64, 128};

  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  std::string number() { return std::to_string(pick(1000)); }
  std::string name() { return kNames[pick(std::size(kNames))]; }
  std::string anyName() {
    return pick(4) == 0 ? kKernelNames[pick(std::size(kKernelNames))] : name();
  }
  // A word to compile: anything but (FIND), which a definition run on an
  // arbitrary stack would let loose on arbitrary memory.
  std::string compiledName() {
    std::string n = anyName();
    return n == "(FIND)" ? "DUP" : n;
  }
  std::string vocabulary() { return std::string("V").append(std::to_string(1 + pick(vocabularies_))); }

  std::string action() {
    switch (pick(20)) {
      case 0: case 1: case 2: case 3: return define();
      case 4: case 5: case 6: return use();
      case 7: case 8: case 9: case 10: return search();
      case 11: return vocabularyAction();
      case 12: return "FORGET " + name();
      case 13: return width();
      case 14: case 15: return edit();
      case 16: return "' ZERO NFA ' " + name() + " LFA !";
      case 17: return layChain();
      case 18: return editChain();
      default: return std::to_string(pick(128)) + " " + std::to_string(pick(128)) + " " +
                      std::to_string(pick(4)) + " EDGE " + start() + " F";
    }
  }

  std::string define() {
    std::string n = name();
    switch (pick(4)) {
      case 0: return number() + " CONSTANT " + n;
      case 1: return number() + " VARIABLE " + n;
      case 2: return ": " + n + " " + compiledName() + " " + number() + " ;";
      default: return ": " + n + " " + number() + " ;";
    }
  }

  std::string use() {
    switch (pick(3)) {
      case 0: return name() + " .";
      case 1: return "' " + anyName() + " .";
      default: return vocabularies_ ? vocabulary() + " " + name() + " . FORTH" : name() + " .";
    }
  }

  // A counted string from a name, now and then with a character's bit 7
  // set, a character changed or a count that is not its length.
  std::string string() {
    std::string n = anyName();
    if (pick(8) == 0) n = n.substr(0, 1 + pick(static_cast<uint32_t>(n.size())));
    std::vector<int> chars(n.begin(), n.end());
    if (pick(6) == 0) chars[pick(static_cast<uint32_t>(chars.size()))] |= 128;
    if (pick(6) == 0) chars[pick(static_cast<uint32_t>(chars.size()))] ^= 1;
    std::string s;
    for (int c : chars) s += std::to_string(c) + " ";
    s += std::to_string(chars.size()) + " STR";
    if (pick(8) == 0) s += " " + std::to_string(pick(40)) + " OVER C!";
    return s;
  }

  std::string start() {
    switch (pick(6)) {
      case 0: return "CONTEXT @ @";
      case 1: return "' " + name() + " NFA";
      case 2: return chains_.empty() ? "LATEST" : top(chains_[pick(static_cast<uint32_t>(chains_.size()))]);
      case 3: return "' FORTH 4 +";
      case 4: return vocabularies_ ? "' " + vocabulary() + " 4 +" : "LATEST";
      default: return "LATEST";
    }
  }

  std::string search() {
    if (pick(5) == 0) {
      static const int kWidths[] = {0, 1, 3, 31, 32, 33, 40, 63, 64, 65, 255};
      return string() + " " + start() + " " + std::to_string(kWidths[pick(std::size(kWidths))]) + " WF";
    }
    return string() + " " + start() + " F";
  }

  std::string vocabularyAction() {
    if (vocabularies_ < 3 && pick(3) == 0) return "VOCABULARY V" + std::to_string(++vocabularies_);
    if (!vocabularies_) return "FORTH DEFINITIONS";
    switch (pick(4)) {
      case 0: return vocabulary() + " DEFINITIONS";
      case 1: return "FORTH DEFINITIONS";
      case 2: return vocabulary();
      default: return "FORTH";
    }
  }

  // WIDTH for what follows; above 31 a header's length bits would not hold
  // its name (WF searches with those).
  std::string width() {
    static const int kWidths[] = {31, 31, 31, 1, 2, 3, 5, 8, 30};
    return std::to_string(kWidths[pick(std::size(kWidths))]) + " ~";
  }

  // Edits that keep a chain whole: the smudge and immediate bits, the
  // length bits of the count byte, the low bit or the case of a character.
  std::string edit() {
    std::string at = "' " + name() + " NFA";
    switch (pick(8)) {
      case 0: return at + " 32 TOGGLE";
      case 1: return at + " 64 TOGGLE";
      case 2: {
        // The length bits, for one search: FORGET goes by them.
        std::string bit = std::to_string(1 << pick(5));
        return at + " DUP " + bit + " TOGGLE " + string() + " " + start() + " F " + bit + " TOGGLE";
      }
      case 3: return at + " 1+ 1 TOGGLE";
      case 4: return at + " 1+ DUP C@ 32 XOR SWAP C!";
      case 5: return "SMUDGE";
      case 6: return "IMMEDIATE";
      default: return "' HOLD NFA 1+ 1 TOGGLE";
    }
  }

  // A chain of headers laid by hand with C, and , right after the constant
  // Pk (Pk holds its address): count byte, name, link, the code field of a
  // constant and its value. It ends in a link of 0, in DUP, or in unmapped
  // memory; or it is made the newest part of the current vocabulary,
  // ending in Pk's own header.
  std::string layChain() {
    if (chains_.size() == 26) return search();
    Chain& c = chains_.emplace_back();
    c.name = std::string("P") + static_cast<char>('A' + chains_.size() - 1);
    std::string s = "HERE 15 + CONSTANT " + c.name + "\n";  // 15: the header and value of Pk
    uint32_t headers = 1 + pick(3), offset = 0;
    uint32_t ending = pick(4);
    c.free = ending != 3;
    for (uint32_t h = 0; h < headers; ++h) {
      std::string n = anyName();
      if (n.size() > 8) n.resize(8);
      // Length bits other than the name's length only where FORGET, which
      // goes by them, never walks.
      uint32_t count = 0x80 | (c.free && pick(4) == 0 ? pick(64) : static_cast<uint32_t>(n.size()));
      s += std::to_string(count) + " C,";
      for (size_t i = 0; i < n.size(); ++i)
        s.append(" ")
            .append(std::to_string(static_cast<uint8_t>(n[i]) | (i + 1 == n.size() ? 128 : 0)))
            .append(" C,");
      if (h > 0)
        s += " " + c.name + " " + std::to_string(c.top) + " + ,";
      else
        s += ending == 0 ? " 0 ," : ending == 1 ? " ' DUP NFA ," : ending == 2 ? " 16 ," : " LATEST ,";
      s += " ' ZERO CFA @ , " + number() + " ,\n";
      c.top = offset;
      c.sizes.push_back(static_cast<uint32_t>(n.size()));
      offset += 1 + static_cast<uint32_t>(n.size()) + 12;
    }
    if (!c.free) return s + top(c) + " CURRENT @ !";
    s.pop_back();
    return s;
  }

  std::string top(const Chain& c) { return c.name + " " + std::to_string(c.top) + " +"; }

  // Any byte of a chain that no vocabulary reaches: its name's end and its
  // link may change too.
  std::string editChain() {
    std::vector<const Chain*> free;
    for (const Chain& c : chains_)
      if (c.free) free.push_back(&c);
    if (free.empty()) return search();
    const Chain& c = *free[pick(static_cast<uint32_t>(free.size()))];
    uint32_t offset = 0, h = pick(static_cast<uint32_t>(c.sizes.size()));
    for (uint32_t i = 0; i < h; ++i) offset += 1 + c.sizes[i] + 12;
    uint32_t byte = pick(c.sizes[h] + 1), bit = kBits[pick(std::size(kBits))];
    if (pick(4) == 0) {  // the link's top byte: a link into unmapped memory
      byte = c.sizes[h] + 4;
      bit = 128;
    }
    return c.name + " " + std::to_string(offset + byte) + " + " + std::to_string(bit) + " TOGGLE " +
           string() + " " + top(c) + " F";
  }

  std::mt19937 rng_;
  int vocabularies_ = 0;
  std::vector<Chain> chains_;
};

// Most programs leave the dictionary usable to the end; those that do not
// still print the same both ways.
TEST(IndexedFind, RandomProgramsPrintTheSame) {
  int reported = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    std::string body = Program(seed).text(160);
    if (seed % 2 == 0) body = filler() + body;
    reported += compare(body, true).reported;
  }
  EXPECT_GE(reported, 20);
}

// ---- the index on its own ----------------------------------------------------------

// Headers laid in a bare memory: the user area at kUser (DP in it), the
// dictionary from kDictionary.
class IndexAlone : public testing::Test {
 protected:
  static constexpr uint32_t kUser = 0x400000;
  static constexpr uint32_t kDictionary = 0x401000;
  static constexpr uint32_t kString = 0x40F000;

  IndexAlone() : index(memory) {
    memory.map(kUser, 0x10000, Access::readWrite);
    here(0x40E000);
  }
  void here(uint32_t dp) { memory.write32(kUser + layout::user::dp, dp); }
  // A header at a: name, link; its end mark on the last character.
  void header(uint32_t a, const std::string& name, uint32_t link) {
    memory.write8(a, static_cast<uint8_t>(0x80 | name.size()));
    for (size_t i = 0; i < name.size(); ++i)
      memory.write8(a + 1 + static_cast<uint32_t>(i),
                    static_cast<uint8_t>(name[i] | (i + 1 == name.size() ? 0x80 : 0)));
    memory.write32(a + 1 + static_cast<uint32_t>(name.size()), link);
  }
  uint32_t string(const std::string& s, uint32_t at = kString) {
    memory.write8(at, static_cast<uint8_t>(s.size()));
    memory.write(at + 1, s.data(), static_cast<uint32_t>(s.size()));
    return at;
  }
  DictionaryIndex::Answer find(const std::string& s, uint32_t nfa) {
    return index.find(string(s), static_cast<uint32_t>(s.size()), nfa, kUser);
  }
  GuestMemory memory;
  DictionaryIndex index;
};

using Kind = DictionaryIndex::Answer::Kind;

TEST_F(IndexAlone, FindsTheNearestAndKnowsWhatIsAbsent) {
  header(kDictionary, "A", 0);
  header(kDictionary + 0x10, "BB", kDictionary);
  header(kDictionary + 0x20, "A", kDictionary + 0x10);
  DictionaryIndex::Answer a = find("A", kDictionary + 0x20);
  EXPECT_EQ(a.kind, Kind::found);
  EXPECT_EQ(a.pfa, kDictionary + 0x20 + 1 + 9);
  EXPECT_EQ(a.count, 0x81u);
  EXPECT_EQ(find("A", kDictionary + 0x10).pfa, kDictionary + 1 + 9);
  EXPECT_EQ(find("BB", kDictionary).kind, Kind::absent);
  EXPECT_EQ(find("C", kDictionary + 0x20).kind, Kind::absent);
  EXPECT_EQ(index.answered(), 4u);
}

TEST_F(IndexAlone, SeesWritesToItsHeaders) {
  header(kDictionary, "A", 0);
  header(kDictionary + 0x2000, "B", kDictionary);
  ASSERT_EQ(find("B", kDictionary + 0x2000).kind, Kind::found);
  EXPECT_TRUE(memory.pageWatched(kDictionary));
  memory.write8(kDictionary + 1, 'C' | 0x80);  // A is C now
  EXPECT_EQ(find("A", kDictionary + 0x2000).kind, Kind::absent);
  EXPECT_EQ(find("C", kDictionary + 0x2000).kind, Kind::found);
  memory.write32(kDictionary + 0x2000 + 2, 0);  // B's chain ends at B
  EXPECT_EQ(find("C", kDictionary + 0x2000).kind, Kind::absent);
}

TEST_F(IndexAlone, LeavesToTheWalkWhatItCannotBeSureOf) {
  // A chain into itself.
  header(kDictionary, "A", kDictionary + 0x10);
  header(kDictionary + 0x10, "B", kDictionary);
  DictionaryIndex::Answer a = find("C", kDictionary);
  EXPECT_EQ(a.kind, Kind::walk);
  EXPECT_EQ(a.resume, 0u);
  // A chain into unmapped memory.
  header(kDictionary + 0x20, "D", 0x10);
  EXPECT_EQ(find("D", kDictionary + 0x20).kind, Kind::walk);
  // A header that reaches HERE: asked again at the header it links to.
  header(kDictionary + 0x30, "E", 0);
  header(kDictionary + 0x40, "F", kDictionary + 0x30);
  here(kDictionary + 0x44);
  a = find("E", kDictionary + 0x40);
  EXPECT_EQ(a.kind, Kind::walk);
  EXPECT_EQ(a.resume, kDictionary + 0x30);
  EXPECT_EQ(find("E", kDictionary + 0x30).kind, Kind::found);
  // A string whose characters run into unmapped memory, where a header of
  // its count is there to compare them with.
  uint32_t edge = kUser + 0x10000 - 2;
  memory.write8(edge, 2);
  memory.write8(edge + 1, 'E');
  header(kDictionary + 0x50, "EE", kDictionary + 0x30);
  here(0x40E000);
  EXPECT_EQ(index.find(edge, 2, kDictionary + 0x50, kUser).kind, Kind::walk);
  EXPECT_EQ(index.find(edge, 1, kDictionary + 0x50, kUser).kind, Kind::found);
  // Switched off, it answers nothing and leaves the pages alone.
  index.setEnabled(false);
  EXPECT_EQ(find("E", kDictionary + 0x30).kind, Kind::walk);
  EXPECT_FALSE(memory.pageWatched(kDictionary));
}

}  // namespace
}  // namespace tarn::test
