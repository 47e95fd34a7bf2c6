// The file forth.exe: headers, import area and origin area, and the kernel's
// dictionary as the builder laid it down.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/support/forth_run.h"
#include "vm/pe_format.h"

namespace tarn::test {
namespace {

// Compares the built image with fixed values at fixed places, so a layout change in the builder
// shows up as the exact field that moved. The fixture reads the whole file into one byte vector
// before each test, and the tests read it through small accessors that take file offsets. Headers
// are addressed by offset directly, while anything known by memory address goes through the
// address conversion first. The dictionary test follows links stored in the image itself, starting
// from the origin area, and the last test asks a running Forth instead of the file.
class ForthExe : public testing::Test {
 protected:
  void SetUp() override {
    std::string s = readAll(forthExe());
    file.assign(s.begin(), s.end());
    // The accessors index without a bounds check. The fixed offsets used below, up to the start-up
    // code at 0x3F5, lie under 0x400, and a failed assertion here keeps the test body from
    // running.
    ASSERT_GT(file.size(), 0x400u);
  }
  uint32_t u32(uint32_t at) const { return pe::get32(file, at); }
  uint16_t u16(uint32_t at) const { return pe::get16(file, at); }
  uint8_t u8(uint32_t at) const { return file[at]; }
  // Memory address to file offset, inside .text.
  uint32_t at(uint32_t address) const { return address - 0x400E00; }
  std::vector<uint8_t> file;
};

TEST_F(ForthExe, DosHeaderAndStub) {
  EXPECT_EQ(std::string(file.begin(), file.begin() + 2), "MZ");
  // These are the 13 words from offset 2 to 0x1B. The header size among them, 2 paragraphs of 16
  // bytes, is what puts the stub at 0x20.
  const uint16_t words[] = {0, 2, 0, 2, 0, 0xFFFF, 0, 0x1E0, 0, 0, 0, 0x1C, 0};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(u16(2 + 2 * i), words[i]) << "word " << i;
  EXPECT_EQ(u32(0x1C), 0u);
  // The stub loads DX with 0x10B, prints, and exits. DOS places a 0x100-byte prefix before the
  // program, so 0x10B means 0x0B bytes into the stub, file offset 0x2B, where the message must
  // start; its "$" ends the printed string.
  const uint8_t stub[] = {0xBA, 0x0B, 0x01, 0xB4, 0x09, 0xCD, 0x21, 0xB4, 0x4C, 0xCD, 0x21};
  EXPECT_EQ(std::memcmp(file.data() + 0x20, stub, sizeof stub), 0);
  EXPECT_EQ(std::string(file.begin() + 0x2B, file.begin() + 0x3C), "Win-32 program\r\n$");
  EXPECT_EQ(u32(0x3C), 0x40u);
}

TEST_F(ForthExe, PeHeader) {
  // The memory address of the end of the file. Subtracting 0x401000, where .text begins, leaves
  // file size minus 0x200, the size of the code on disk, so two fields below follow the kernel's
  // size while the others are constants.
  uint32_t padded = static_cast<uint32_t>(file.size()) + 0x400E00;
  struct Field {
    uint32_t offset;
    int width;
    uint32_t value;
  };
  const Field fields[] = {
      {0x40, 4, 0x00004550}, {0x44, 2, 0x14C},      {0x46, 2, 2},          {0x48, 4, 0x5537A91E},
      {0x4C, 4, 0},          {0x50, 4, 0},          {0x54, 2, 0xE0},       {0x56, 2, 0x10F},
      {0x58, 2, 0x10B},      {0x5A, 1, 5},          {0x5B, 1, 12},         {0x5C, 4, padded - 0x401000},
      {0x60, 4, 0},          {0x64, 4, 0},          {0x68, 4, 0x11A0},     {0x6C, 4, 0x1000},
      {0x70, 4, 0x3000},     {0x74, 4, 0x400000},   {0x78, 4, 0x1000},     {0x7C, 4, 0x200},
      {0x80, 2, 4},          {0x82, 2, 0},          {0x84, 2, 0},          {0x86, 2, 0},
      {0x88, 2, 4},          {0x8A, 2, 0},          {0x8C, 4, 0},          {0x90, 4, 0x102000},
      {0x94, 4, 0x200},      {0x98, 4, 0x15529},    {0x9C, 2, 3},          {0x9E, 2, 0},
      {0xA0, 4, 0x100000},   {0xA4, 4, 0x1000},     {0xA8, 4, 0x100000},   {0xAC, 4, 0x1000},
      {0xB0, 4, 0},          {0xB4, 4, 16},         {0xB8, 4, 0},          {0xBC, 4, 0},
      {0xC0, 4, 0x1048},     {0xC4, 4, 0x28},       {0xC8, 4, 0x101000},   {0xCC, 4, 0},
      {0x118, 4, 0x1000},    {0x11C, 4, 0x48},      {0x140, 4, 0x100000},  {0x144, 4, 0x1000},
      {0x148, 4, padded - 0x401000}, {0x14C, 4, 0x200}, {0x15C, 4, 0xE0000020},
      {0x168, 4, 0x1000},    {0x16C, 4, 0x101000},  {0x170, 4, 0},         {0x174, 4, 0x2000},
      {0x184, 4, 0x40000040},
  };
  for (const Field& f : fields) {
    uint32_t v = f.width == 4 ? u32(f.offset) : f.width == 2 ? u16(f.offset) : u8(f.offset);
    EXPECT_EQ(v, f.value) << "field at 0x" << std::hex << f.offset;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 0x138)), ".text");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 0x160)), ".rsrc");
  for (uint32_t z : {0xD0u, 0xD8u}) EXPECT_EQ(u32(z) | u32(z + 4), 0u);
  // The unused data directories must be zero. The gap at 0x118 is the import address table,
  // checked above: 0x48 bytes, which is 17 imports and a closing zero cell.
  for (uint32_t z = 0xE0; z < 0x118; z += 4) EXPECT_EQ(u32(z), 0u) << std::hex << z;
  for (uint32_t z = 0x120; z < 0x138; z += 4) EXPECT_EQ(u32(z), 0u) << std::hex << z;
  for (uint32_t z = 0x188; z < 0x200; z += 4) EXPECT_EQ(u32(z), 0u) << std::hex << z;
  EXPECT_EQ(file.size() % 512, 0u);
}

TEST_F(ForthExe, ImportArea) {
  struct Entry {
    const char* name;
    uint16_t hint;
    uint32_t rva;
  };
  // Each entry takes a 2-byte hint, the name and its NUL, rounded up to an even address:
  // LoadLibraryA at 0x107E needs 15 bytes, so the next entry starts at 0x108E, not 0x108D.
  const Entry entries[] = {
      {"ExitProcess", 117, 0x1070},        {"LoadLibraryA", 425, 0x107E},
      {"GetProcAddress", 297, 0x108E},     {"GetModuleFileNameA", 271, 0x10A0},
      {"GetCommandLineA", 182, 0x10B6},    {"GetStdHandle", 317, 0x10C8},
      {"CreateFileA", 50, 0x10D8},         {"OpenFile", 463, 0x10E6},
      {"ReadFile", 509, 0x10F2},           {"WriteFile", 697, 0x10FE},
      {"GetFileSize", 254, 0x110A},        {"SetFilePointer", 587, 0x1118},
      {"CloseHandle", 25, 0x112A},         {"GetLastError", 261, 0x1138},
      {"GetNumberOfConsoleInputEvents", 282, 0x1148},
      {"PeekConsoleInputA", 478, 0x1168},  {"ReadConsoleInputA", 498, 0x117C},
  };
  uint32_t cell = 0x200;
  for (const Entry& e : entries) {
    EXPECT_EQ(u32(cell), e.rva) << e.name;
    // Relative address 0x1000 is file offset 0x200, so ExitProcess at 0x1070 is found at 0x270,
    // right behind the two descriptors.
    uint32_t entry = e.rva - 0x1000 + 0x200;
    EXPECT_EQ(u16(entry), e.hint) << e.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + entry + 2)), e.name);
    cell += 4;
  }
  // The loader stops at this zero cell. It sits at 0x244, so adding an import shifts the
  // descriptors and every name after it.
  EXPECT_EQ(u32(cell), 0u);
  // The descriptor, and the zero descriptor after it.
  const uint32_t desc[] = {0, 0, 0, 0x1190, 0x1000, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(u32(0x248 + 4 * i), desc[i]) << "descriptor cell " << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 0x390)), "KERNEL32");
  for (uint32_t z = 0x399; z < 0x3A0; ++z) EXPECT_EQ(u8(z), 0) << std::hex << z;
}

TEST_F(ForthExe, OriginArea) {
  uint32_t o = at(0x4011A0);
  EXPECT_EQ(u8(o), 0xEB);
  // The displacement of the short jump at the entry point counts from the end of its two bytes: 2
  // + 0x53 = 0x55, the start-up code checked below. The two numbers must change together.
  EXPECT_EQ(u8(o + 1), 0x53);
  EXPECT_EQ(u8(o + 2), 0x00);
  EXPECT_EQ(u8(o + 3), 0x03);
  EXPECT_EQ(u32(o + 0x08), 256u);
  EXPECT_EQ(u32(o + 0x0C), 2048u);
  uint32_t here = u32(o + 0x1C);
  EXPECT_EQ(pe::paddedEnd(here) - 0x400E00, file.size());
  EXPECT_EQ(u32(o + 0x20), here);  // FENCE: the first word after the kernel
  EXPECT_EQ(u32(o + 0x28), 0u);    // WARNING
  EXPECT_EQ(u32(o + 0x2C), 10u);   // BASE
  EXPECT_EQ(u32(o + 0x30), 31u);   // WIDTH
  EXPECT_EQ(u32(o + 0x34), 0x402E00u);
  EXPECT_EQ(u32(o + 0x38), 0u);
  EXPECT_EQ(u32(o + 0x48), 1u);
  // A counted string: the length byte 3, then the name, compared with its closing NUL as well.
  EXPECT_EQ(u8(o + 0x4C), 3);
  EXPECT_EQ(std::memcmp(file.data() + o + 0x4D, "CON", 4), 0);
  // The start-up code: an instruction of the machine, right at +0x55.
  EXPECT_EQ(u16(o + 0x55), 0x0B0F);
  // VOC-LINK: the vocabulary-link cell of FORTH, which holds 0.
  uint32_t vocLink = u32(o + 0x24);
  EXPECT_EQ(u32(at(vocLink)), 0u);
  // Eight bytes before the link cell lies a dummy header whose name is three blanks: count byte
  // 0x83, two blanks, and a last blank with its high bit set, 0xA0. The cell between them holds
  // the newest word's header address.
  EXPECT_EQ(u32(at(vocLink) - 8), 0xA0202083u);
}

// The kernel's dictionary: walked back from FORTH's head to the null word.
TEST_F(ForthExe, KernelHeaders) {
  uint32_t vocLink = u32(at(0x4011A0) + 0x24);
  uint32_t nfa = u32(at(vocLink) - 4);
  std::vector<std::string> names;
  std::set<std::string> immediate;
  while (nfa) {
    uint8_t count = u8(at(nfa));
    // The count byte carries flags above a 5-bit length: 0x80 is set in every header, 0x40 marks
    // an immediate word, 0x20 a smudged one. Stopping on a missing 0x80 keeps a wrong link from
    // being followed further.
    ASSERT_TRUE(count & 0x80);
    EXPECT_FALSE(count & 0x20) << "smudged header";
    uint32_t n = count & 31;
    std::string name;
    for (uint32_t k = 1; k <= n; ++k) {
      uint8_t c = u8(at(nfa + k));
      EXPECT_EQ((c & 0x80) != 0, k == n) << "last-character mark";
      name.push_back(static_cast<char>(c & 0x7F));
    }
    if (count & 0x40) immediate.insert(name);
    // Links run from the newest word to the oldest, so inserting at the front restores definition
    // order for the comparison with the word list.
    names.insert(names.begin(), name);
    // The link cell follows the name directly, unaligned; a zero link ends the walk at the null
    // word.
    nfa = u32(at(nfa + n + 1));
  }
  ASSERT_EQ(names.size(), 360u);
  EXPECT_EQ(names.front(), std::string(1, '\0'));
  EXPECT_EQ(names[1], "NOOP");
  EXPECT_EQ(names.back(), "(MAIN)");
  const std::set<std::string> expected = {
      std::string(1, '\0'), "[", ";", "LITERAL", "DLITERAL", "FORTH", "\\", "[COMPILE]", "C\"",
      "(", "BEGIN", "UNTIL", "END", "AGAIN", "IF", "THEN", "ENDIF", "ELSE", "WHILE", "REPEAT",
      "DO", "LOOP", "+LOOP", "CASE", "OF", "ENDOF", "ENDCASE", ".\"", "\"", "'", ";CODE"};
  EXPECT_EQ(immediate, expected);
  // The order of the words is the kernel's word list.
  std::vector<std::string> listed;
  std::string list = readAll(sourceDir() + "/vm/kernel_words.txt");
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    std::string line = list.substr(start, end - start);
    // A last line without a newline is still taken, and the loop then ends.
    start = end == std::string::npos ? list.size() : end + 1;
    // Only a backslash followed by a blank starts a comment; a backslash alone on its line is the
    // word of that name and must be kept.
    if (line.empty() || line.rfind("\\ ", 0) == 0) continue;
    listed.push_back(line == "<null>" ? std::string(1, '\0') : line);
  }
  EXPECT_EQ(names, listed);
}

TEST_F(ForthExe, NullWordAndForth) {
  // The first header lies right after the start-up code; the null word's
  // code field names the routine of ;S.
  EXPECT_EQ(said("' NOOP NFA 10 - C@ . ' NOOP NFA 9 - C@ . ' NOOP NFA 8 - @ . "
                 "' NOOP NFA 4 - @ ' ;S = ."),
            "193 128 0 1 ");
  // 197 is 0xC5: header mark, immediate flag and length 5. The second number is 0xA0202083 printed
  // as a signed cell, the same dummy header that the origin test reads from the file.
  EXPECT_EQ(said("' FORTH NFA C@ . ' FORTH 4 + @ ."), "197 -1608507261 ");
}

}  // namespace
}  // namespace tarn::test
