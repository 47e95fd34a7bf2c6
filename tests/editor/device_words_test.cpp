// The editor's own defining words and primitives, the device buffers, the
// window data and the text conversions that need no window: lines typed at
// the prompt of editor-core.exe and what they print.
#include <gtest/gtest.h>

#include "tests/editor/device_harness.h"
#include "tests/support/line_case.h"

namespace tarn::test::device {
namespace {

using Case = LineCase;

class CoreWord : public testing::TestWithParam<Case> {};

TEST_P(CoreWord, Prints) { EXPECT_EQ(say(GetParam().line), GetParam().prints) << GetParam().line; }

const Case kPrimitives[] = {
    {"1 2 3 2DROP . DEPTH .", "1 0 "},
    {"77 PAD ! PAD 0! PAD ? 99 PAD 4 + ! PAD 0! PAD 4 + ?", "0 99 "},
    {"41 PAD ! PAD 1+! PAD ? -1 PAD ! PAD 1+! PAD ? 255 PAD ! PAD 1+! PAD C@ . PAD 1+ C@ .",
     "42 0 0 1 "},
    // Each is a machine instruction in its own parameter field.
    {"HEX ' 2DROP @ U. ' 0! @ U. ' 1+! @ U.", "A00B0F A10B0F A20B0F "},
    {"' 2DROP DUP CFA @ = . ' 0! DUP CFA @ = . ' 1+! DUP CFA @ = .", "1 1 1 "},
};
INSTANTIATE_TEST_SUITE_P(Primitives, CoreWord, testing::ValuesIn(kPrimitives));

const Case kDefiningWords[] = {
    {"10 ARRAY A 3 A 0 A - . 0 A ' A - .", "12 4 "},
    {"2 ARRAY B 5 0 B ! 6 1 B ! 0 B ? 1 B ? 0 B 4 + ?", "5 6 6 "},
    // The header of X takes 10 bytes: count, name, link and code field.
    {"HERE -CREATE X X SWAP - . HERE X - . 5 , X ?", "10 0 5 "},
    {"0 4 -- F1 2 -- F2 4 -- F3 . 100 F1 . 100 F2 . 100 F3 .", "10 100 104 106 "},
};
INSTANTIATE_TEST_SUITE_P(DefiningWords, CoreWord, testing::ValuesIn(kDefiningWords));

const Case kBuffers[] = {
    {"ROM . EEPROM .", "0 0 "},
    {"HERE BUFFERS ROM OVER - . EEPROM SWAP - . HERE EEPROM - .", "0 16384 512 "},
    // Scratch well above HERE, where the words parsed from the line land.
    {"HEX PAD 8 ERASE PAD 3 3FFF-FILL PAD W@ . PAD 4 + W@ . PAD 6 + W@ .", "3FFF 3FFF 0 "},
    {"PAD 4 ERASE PAD 0 3FFF-FILL PAD ? PAD 1 3FFF-FILL PAD ?", "0 16383 "},
    // user ID and configuration words inside the ID and configuration locations
    {"UID IDCFG - . CONFIG IDCFG - .", "0 14 "},
    {"HEX HEX-LIMIT . CHUNK ?", "400000 10000 "},
};
INSTANTIATE_TEST_SUITE_P(Buffers, CoreWord, testing::ValuesIn(kBuffers));

// >H leaves PAD-2 with two digits and a NUL after them.
const Case kDigits[] = {
    // the bytes are fetched before anything prints: . builds its digits there
    {"HEX AB >H DUP PAD 2 - = SWAP DUP C@ SWAP DUP 1+ C@ SWAP 2+ C@ PAD @ . . SWAP EMIT EMIT .",
     "0 0 AB1 "},
    {"HEX 5 >H 2 TYPE 1FF >H 2 TYPE -1 >H 2 TYPE", "05FFFF"},
    {"HEX C\" 0 H> . C\" 9 H> . C\" A H> . C\" F H> . C\" a H> . C\" G H> . C\" : H> .",
     "0 9 A F 0 0 0 "},
    {"HEX 41 PAD C! 35 PAD 1+ C! PAD HH> . 30 PAD C! 46 PAD 1+ C! PAD HH> .", "A5 F "},
    {"ZKEY 64 TYPE SPACE ZKEY 64 + C@ . HKEY 64 + C@ .",
     "0000000000000000000000000000000000000000000000000000000000000000 0 0 "},
};
INSTANTIATE_TEST_SUITE_P(Digits, CoreWord, testing::ValuesIn(kDigits));

// FALL over a field's text at HERE: the count, and the compacted text up to
// the zero cell that ends it.
struct FallCase {
  const char* text;
  int count;
  const char* kept;
};

void PrintTo(const FallCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class Fall : public testing::TestWithParam<FallCase> {};

TEST_P(Fall, CompactsOrRefuses) {
  const FallCase& c = GetParam();
  std::string text = c.text;
  // Every word the interpreter parses lands at HERE, so the text is stored
  // well above it first and TF copies it to HERE and runs FALL in one go.
  std::vector<std::string> lines{
      "HEX : TF ( src n -- )  >R HERE R CMOVE R> FALL DUP . HERE OVER TYPE SPACE HERE + @ . ;"};
  for (size_t i = 0; i < text.size(); ++i) {
    char b[40];
    std::snprintf(b, sizeof b, "%X HERE 400 + %zX + C!", static_cast<uint8_t>(text[i]), i);
    lines.push_back(b);
  }
  char call[40];
  std::snprintf(call, sizeof call, "HERE 400 + %zX TF", text.size());
  lines.push_back(call);
  std::vector<std::string> said = sayEach(lines);
  EXPECT_EQ(said.back(), std::to_string(c.count) + " " + c.kept + " 0 ") << c.text;
}

const FallCase kFall[] = {
    {"ABCDEF01", 8, "ABCDEF01"},
    {"AB CD EF 01", 8, "ABCDEF01"},
    {"  ABCDEF01  ", 8, "ABCDEF01"},
    {"0011 2233", 8, "00112233"},
    {"A BCDEF01", 0, ""},
    {"abcdef01", 0, ""},
    {"ABCD\tEF01", 0, ""},
    {"ABCD-EF01", 0, ""},
    {"ABCDEF0", 7, "ABCDEF0"},
    {"   ", 0, ""},
    {"", 0, ""},
};
INSTANTIATE_TEST_SUITE_P(Texts, Fall, testing::ValuesIn(kFall));

const Case kWindowData[] = {
    {"GWL_STYLE . IDC_ARROW . MB_OK . NULL_BRUSH . OF_READWRITE . SW_SHOWNORMAL . TRANSPARENT .",
     "-16 32512 0 5 2 1 1 "},
    {"HEX BM_GETCHECK . BM_SETCHECK . BS_AUTOCHECKBOX . BS_FLAT . BS_GROUPBOX . BS_PUSHBUTTON .",
     "F0 F1 3 8000 7 0 "},
    {"HEX CW_USEDEFAULT U. EM_SETREADONLY . ES_READONLY . ES_UPPERCASE . WS_MAXIMIZEBOX .",
     "80000000 CF 800 8 10000 "},
    {"HEX WM_COMMAND . WM_CTLCOLORSTATIC . WM_DESTROY . WM_KEYDOWN . WS_BORDER . WS_CHILD .",
     "111 138 2 100 800000 40000000 "},
    {"HEX WS_DISABLED . WS_OVERLAPPEDWINDOW . WS_TABSTOP . WS_VISIBLE .",
     "8000000 CF0000 10000 10000000 "},
    {"ID_OPEN . ID_SAVE . ID_EXIT .", "16 17 18 "},
    {"hWnd ? hMenu ? hUA: ? hUA ? hSave ? 15 hCheck 0 hCheck - . 15 hKey 0 hKey - .", "0 0 0 0 0 60 60 "},
    {": T 0 16 0 DO I hCheck @ OR I hKey @ OR LOOP ; T .", "0 "},
};
INSTANTIATE_TEST_SUITE_P(WindowData, CoreWord, testing::ValuesIn(kWindowData));

// The OPENFILENAME record: each field's offset and the value it holds in
// the image, and the filter text after it.
TEST(OpenFileName, FieldsAndFilter) {
  struct Field {
    const char* name;
    int offset;
    int value;
  };
  const Field fields[] = {
      {"lStructSize", 0, 76},     {"hwndOwner", 4, 0},        {"hInstance", 8, 0},
      {"lpstrFilter", 12, -1},    {"lpstrCustomFilter", 16, 0}, {"nMaxCustFilter", 20, 0},
      {"nFilterIndex", 24, 0},    {"lpstrFile", 28, 0},       {"nMaxFile", 32, 260},
      {"lpstrFileTitle", 36, 0},  {"nMaxFileTitle", 40, 0},   {"lpstrInitialDir", 44, 0},
      {"lpstrTitle", 48, 0},      {"Flags", 52, 0x1004},      {"nFileOffset", 56, 0},
      {"nFileExtension", 58, 0},  {"lpstrDefExt", 60, 0},     {"lCustData", 64, 0},
      {"lpfnHook", 68, 0},        {"lpTemplateName", 72, 0}};
  std::vector<std::string> lines;
  for (const Field& f : fields) {
    std::string fetch = f.offset == 56 || f.offset == 58 ? " W@ ." : " @ .";
    lines.push_back(std::string("0 ") + f.name + " . OPENFILENAME " + f.name + fetch);
  }
  // Pairs of a text and its patterns, each ended by a NUL, and one more NUL.
  const std::string filter(
      "Intel HEX files (*.hex;*.ihx;*.ihex)\0*.hex;*.ihx;*.ihex\0All files (*.*)\0*.*\0\0", 77);
  lines.push_back("OPENFILENAME lpstrFilter @ OPENFILENAME - .");
  lines.push_back("OPENFILENAME lpstrFilter @ " + std::to_string(filter.size()) + " TYPE");
  std::vector<std::string> said = sayEach(lines);
  for (size_t i = 0; i < std::size(fields); ++i) {
    std::string offset = std::to_string(fields[i].offset) + " ";
    if (fields[i].value < 0) {
      EXPECT_EQ(said[i].substr(0, offset.size()), offset) << fields[i].name;
    } else {
      EXPECT_EQ(said[i], offset + std::to_string(fields[i].value) + " ") << fields[i].name;
    }
  }
  EXPECT_EQ(said[20], "76 ");
  EXPECT_EQ(said[21], filter);
}

}  // namespace
}  // namespace tarn::test::device
