// The decoded form of threaded code changes nothing a program can see: the
// same programs, run once with it and once without, print the same, however
// they change their code while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/forth_run.h"
#include "tests/support/mode_run.h"
#include "vm/decoded_code.h"
#include "vm/machine.h"
#include "win32/library.h"

namespace tarn::test {
namespace {

// DECODED: Mode(on) switches the decoded form; Drops() and Decodings()
// count what it did since the start.
uint32_t mode(LibraryHost& h, const Args& a) {
  h.machine().decodedCode().setEnabled(a[0] != 0);
  return 0;
}
uint32_t drops(LibraryHost& h, const Args&) {
  return static_cast<uint32_t>(h.machine().decodedCode().drops());
}
uint32_t decodings(LibraryHost& h, const Args&) {
  return static_cast<uint32_t>(h.machine().decodedCode().decodings());
}
constexpr Export kExports[] = {{"Mode", 1, mode}, {"Drops", 0, drops}, {"Decodings", 0, decodings}};
constexpr Library kLibrary{"DECODED", kExports};

const char* kPrologue =
    "KERNEL32: LoadLibraryA KERNEL32: GetProcAddress\n"
    ": FN ( name -- addr ) 1+ \" DECODED\" 1+ LoadLibraryA GetProcAddress ;\n"
    ": MODE ( on -- ) \" Mode\" FN CALL DROP ;\n"
    ": DROPS ( -- n ) \" Drops\" FN CALL ;\n"
    ": DECODINGS ( -- n ) \" Decodings\" FN CALL ;\n";

struct Transcript {
  std::string text;  // everything printed, the line that sets the mode made alike
  uint32_t drops = 0, decodings = 0;
};

Transcript run(const std::string& body, bool decoded) {
  ModeRun r = runInMode(kPrologue, body, decoded, "\nSP! CR .\" @@\" DROPS . DECODINGS .\n", kLibrary);
  Transcript t;
  t.text = r.text;
  std::istringstream(r.after) >> t.drops >> t.decodings;
  return t;
}

// Runs body both ways: the transcripts agree, and the decoded form did
// decode. A random program may wreck the interpreter so that the last line
// never runs (mayWreck): then only the transcripts count.
Transcript compare(const std::string& body, bool mayWreck = false) {
  Transcript off = run(body, false);
  Transcript on = run(body, true);
  EXPECT_EQ(on.text, off.text);
  if (!mayWreck) {
    EXPECT_GT(on.decodings, 0u) << on.text;
  }
  return on;
}

// ---- cases, one way of changing code each ----------------------------------------

struct Case {
  const char* name;
  const char* body;
  const char* shows;  // printed by the program, both ways
  bool drops;         // the change reaches code that had been decoded
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DecodedCase : public testing::TestWithParam<Case> {};

TEST_P(DecodedCase, PrintsAsTheOrdinaryDispatch) {
  Transcript t = compare(GetParam().body);
  EXPECT_NE(t.text.find(GetParam().shows), std::string::npos) << t.text;
  if (GetParam().drops) {
    EXPECT_GT(t.drops, 0u) << t.text;
  }
}

const Case kCases[] = {
    // A cell of threaded code names another word.
    {"CellStored", ": ONE 1 ; : TWO 2 ; : P ONE ; P . ' TWO CFA ' P ! P .", "1 2  Ok", true},
    // LIT's literal, read as the fused LIT + runs.
    {"LiteralStored", ": L 100 + ; 3 L . 7 ' L CELL+ ! 3 L .", "103 10  Ok", false},
    // A code field points at another instruction.
    {"CodeFieldStored", ": X 1 ; : Y X ; Y . ' 2 CFA @ ' X CFA ! Y .", "1 2  Ok", true},
    // The instruction a code field points at changes.
    {"InstructionStored",
     ": X 5 ; : Y X ; 0 VARIABLE INS ' 1 CFA @ @ INS ! INS ' X CFA ! Y . ' 2 CFA @ @ INS ! Y .",
     "1 2  Ok", true},
    // The second cell of a fused pair, and then its first.
    {"FusedPairStored",
     ": G = IF 11 ELSE 22 THEN ; 1 1 G . ' - CFA ' G ! 1 1 G . 1 2 G .\n"
     ": H 10 + ; 5 H . ' - CFA ' H 8 + ! 5 H .",
     "15 -5  Ok", true},
    // Block moves and fills over code, the interpreter's and the host's.
    {"BlockStores",
     ": ONE 1 ; : TWO 2 ; : P ONE ; P . ' TWO CFA PAD ! PAD ' P 4 CMOVE P .\n"
     ": Q 7 ; Q . ' Q 4 0 FILL Q",
     "1 2  Ok", true},
    // A push lands in code: the data stack moved into the dictionary.
    {"StackInCode",
     ": V 1 ; : U V V + ; U . : HACK [ ' U 12 + ] LITERAL (SP!) [ ' 2 CFA ] LITERAL 0 SP! ; HACK U . . .",
     "2 2 1 1  Ok", true},
    // A return stack in the dictionary, and back.
    {"ReturnStackInCode",
     "0 VARIABLE RS 64 ALLOT : R1 RP@ RS 60 + (RP!) 3 >R R> SWAP (RP!) ; : R2 R1 4 + ; R2 . R2 .", "7 7  Ok",
     false},
    // Code that drops its caller's return address, as the HEX reader does.
    {"ReturnAddressDropped", ": IN R> DROP 5 ; : OUT IN 6 ; : T OUT 7 ; T . .", "7 5  Ok", false},
    // DOES> gives a word new code after it ran.
    {"DoesAfterRunning", ": K <BUILDS , DOES> @ ; 5 K FIVE FIVE . : FIVE2 FIVE 1+ ; FIVE2 .", "5 6  Ok", false},
    // Faults report the same address both ways, inside fused routines too.
    {"Faults", ": F1 [ HEX ] 7FFFFFF0 @ ; F1\n: F2 0 @ ; F2\n: F3 DUP @ ; 8 F3", "Access violation at 00000000", false},
    // Words redefined over the space of forgotten ones.
    {"ForgetAndRedefine", ": A1 1 2 + ; A1 . FORGET A1 : A1 5 6 * ; A1 .", "3 30  Ok", false},
};

INSTANTIATE_TEST_SUITE_P(Code, DecodedCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// ---- whole programs ------------------------------------------------------------------

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The benchmark programs print the same both ways.
TEST(DecodedPrograms, BenchmarksPrintTheSame) {
  std::filesystem::path folder = std::filesystem::path(sourceDir()) / "bench" / "tarn";
  int programs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".fs") continue;
    SCOPED_TRACE(entry.path().filename().string());
    compare(fileText(entry.path()));
    ++programs;
  }
  EXPECT_GE(programs, 10);
}

// Random definitions of the words that fused routines do, literals,
// branches and loops, run and printed; some patch their own cells.
std::string randomProgram(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const char* words[] = {"DUP", "OVER", "SWAP", "DROP", "+", "-", "=", "<", ">", "0=", "1-", "AND",
                         "R> DROP", "I", "OVER OVER", "SWAP DROP", "1 >", "SWAP 1-", "1- DUP",
                         "CON +", "CON <", "VAR @", "BASE @", "4 *", "* +", "XT @ EXECUTE", "PAD C!",
                         "0 OUT +!", "DUP VAR !", "PAD + C@", "VAR + @", "PAD + !", "PAD 1+ + C!",
                         "0 >R 1 U/ R>", "0 >R U/ R>", "VAR +", ">R R> +", ">R R>",
                         "SWAP IF 1 ELSE 2 THEN", "- 9 +", "+ 5 -", "AND 3 +", "DUP 4 +", "* CON +",
                         "CON EXTRA", "+ EXTRA", "VAR @ DUP"};
  std::string s = "HEX 1000 0 DO I LOOP SP! DECIMAL\n"
                  "3 CONSTANT CON 0 VARIABLE VAR 0 VARIABLE XT ' DUP CFA XT ! : EXTRA 1+ ;\n";
  for (int d = 0; d < 6; ++d) {
    std::string name = "W" + std::to_string(d);
    s += ": " + name + " ";
    for (int k = 0, n = 3 + static_cast<int>(pick(10)); k < n; ++k) {
      switch (pick(6)) {
        case 0: s += std::to_string(static_cast<int>(pick(200)) - 100) + " "; break;
        case 1: s += "IF " + std::to_string(pick(50)) + " ELSE 3 THEN "; break;
        case 2: s += d > 0 ? "W" + std::to_string(pick(static_cast<uint32_t>(d))) + " " : "7 "; break;
        case 3: s += "5 0 DO I + LOOP "; break;
        default: s += std::string(words[pick(std::size(words))]) + " "; break;
      }
    }
    s += ";\n";
    s += "1 2 3 " + name + " . . . SP!\n";
    if (pick(3) == 0 && d > 0) s += "' W" + std::to_string(pick(static_cast<uint32_t>(d))) + " CFA ' " + name + " !\n";
    s += "4 5 6 " + name + " . . . SP!\n";
  }
  return s;
}

TEST(DecodedPrograms, RandomProgramsPrintTheSame) {
  int reported = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    reported += compare(randomProgram(seed), true).decodings > 0;
  }
  EXPECT_GE(reported, 16);
}

}  // namespace
}  // namespace tarn::test
