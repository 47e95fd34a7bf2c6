// HEX-PARSE on real images and on the cases of the record grammar and the
// address maps: the verdict, the balance of the data stack, and what lands
// in the device buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/editor/device_harness.h"
#include "tests/support/forth_run.h"

namespace tarn::test::device {
namespace {

// Puts a CR before each LF, so the same image can be read with both kinds of line end and the
// results compared.
std::string lf2crlf(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

// The images assembled by gpasm (tests/editor/fixtures/hex/*.asm).
TEST(Reader, AcceptsImagesAsToolchainsWriteThem) {
  const std::string pic1840 = fixture("t5100-1840.hex");
  const std::string classic = fixture("t5100-classic.hex");
  // rfind with position 0 matches only at the start, so this is a prefix test. The record matters
  // because a reader must accept value 0 without taking it as a sign of the 1840 layout, which the
  // classic image would show.
  ASSERT_EQ(pic1840.rfind(":020000040000FA\n", 0), 0u) << "a leading type 04 record of value 0";
  ASSERT_EQ(classic.rfind(":020000040000FA\n", 0), 0u);
  std::vector<Outcome> o = runJobs({{pic1840, "", false, ""},
                                    {lf2crlf(pic1840), "", false, ""},
                                    {classic, "", false, ""},
                                    {lf2crlf(classic), "", false, ""}});
  for (size_t k = 0; k < o.size(); ++k) {
    SCOPED_TRACE(k);
    const DeviceImage& im = o[k].image;
    EXPECT_EQ(im.flag, 1);
    EXPECT_EQ(im.depth, 0);
    // The first two jobs hold the 1840 image with LF and with CR LF, the last two the classic one,
    // so the index alone tells which layout to expect.
    bool is1840 = k < 2;
    EXPECT_EQ(im.is1840, is1840 ? 1 : 0);
    EXPECT_EQ(im.romWord(0), 0x2801u);  // goto main
    EXPECT_EQ(im.romWord(5), 0x3FFFu);  // not given
    for (unsigned s = 0; s < 16; ++s) {
      // Just these four of the sixteen slots hold a key; the others must read as zero bytes. For
      // slot 3, byte 2 the formula gives 48 + 10 + 1 = 59, and the mask matters for slot 15, byte
      // 31, where 396 becomes 8C.
      bool on = s == 0 || s == 3 || s == 7 || s == 15;
      for (unsigned j = 0; j < 32; ++j) {
        ASSERT_EQ(im.keyByte(s, j), on ? (s * 16 + j * 5 + 1) & 0xFF : 0) << s << " " << j;
        // Each key byte is the low half of a RETLW word, and this is the high half. A slot takes
        // 32 words or 64 bytes, so slot 15, byte 31 lands at 7FF, the last byte of the table.
        ASSERT_EQ(im.romByte(0x401 + 64 * s + 2 * j), 0x34);
      }
    }
    // The first word after the key table is still blank, which shows that the table does not run
    // over its end.
    EXPECT_EQ(im.romWord(0x400), 0x3FFFu);
    EXPECT_EQ(im.unitAddress(), "\x12\x34\x56\x78");
    EXPECT_EQ(im.eepromWord(0), 0x0001u);
    EXPECT_EQ(im.eepromWord(30), 0x0022u);
    EXPECT_EQ(im.eepromWord(32), 0x00A5u);
    EXPECT_EQ(im.eepromWord(33), 0x3FFFu);  // not given
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(im.uidWord(i), i + 1);
    EXPECT_EQ(im.configWord(0), is1840 ? 0x0FA4u : 0x3F18u);
    EXPECT_EQ(im.configWord(1), is1840 ? 0x1DFFu : 0x3FFFu);
  }
  // The line ends must not change what is stored: the LF and CR LF readings are compared whole,
  // the ROM for the 1840 image and the EEPROM for the classic one.
  EXPECT_EQ(o[0].image.rom, o[1].image.rom);
  EXPECT_EQ(o[2].image.eeprom, o[3].image.eeprom);
}

struct Case {
  std::string name;
  std::string text;
  int flag;
};

std::vector<std::string> withLine(std::vector<std::string> lines, size_t at, const std::string& l) {
  lines.insert(lines.begin() + static_cast<long>(at), l);
  return lines;
}

// A copy of the image with one more record right before the end-of-file record
// (in the upper region, for the 1840 layout, since its EEPROM comes last).
Image plus(Image im, const std::string& l) {
  im.body.push_back(l);
  return im;
}

// The index of the extended linear address record of a minimal 1840 image.
size_t elaAt(const Image& im) {
  return static_cast<size_t>(
      std::find(im.body.begin(), im.body.end(), ":020000040001F9") - im.body.begin());
}

std::vector<Case> grammarCases() {
  const Image p = minimalImage(true);
  const Image c = minimalImage(false);
  const std::string pt = p.text();
  const std::string body = join(p.body);
  std::vector<Case> v;
  v.push_back({"1840, LF", pt, 1});
  v.push_back({"classic, LF", c.text(), 1});
  v.push_back({"CR LF", p.text("\r\n"), 1});
  v.push_back({"CRs and spaces before the LF", p.text(" \r \r\n"), 1});
  // A CR after the checksum is skipped like a space, so the next record's colon arrives where an
  // LF is still due, and that refuses the file.
  v.push_back({"CR alone", p.text("\r"), 0});
  // Each LF makes the reader expect a colon, so the empty line this produces after the first
  // record is refused. After the end record the same LFs would be allowed.
  v.push_back({"a second LF", p.text("\n\n"), 0});
  v.push_back({"last record without line end", join(p.lines(), "\n", false), 1});
  v.push_back({"CR, LF and spaces after the end", pt + "\r\n \n\r\n  ", 1});
  v.push_back({"end-of-file mark 1A after the end", pt + "\x1A", 0});
  v.push_back({"a second end-of-file record", pt + ":00000001FF\n", 0});
  v.push_back({"blank line between records", join(withLine(p.lines(), 3, "")), 0});
  v.push_back({"line end before the first record", "\n" + pt, 0});
  v.push_back({"text before the first record", "x" + pt, 0});
  {
    Image m = p;
    m.body[3] = " " + m.body[3];
    v.push_back({"a line that starts with a space", m.text(), 0});
    m = p;
    // Position 9 is just past the colon and the eight digits of count, address and type, so the
    // tab falls between the header and the first data byte.
    m.body[3].insert(9, "\t");
    v.push_back({"a tab inside a record", m.text(), 0});
    m = p;
    m.body[3].insert(9, " ");
    v.push_back({"a space inside a record", m.text(), 0});
  }
  // The end record counts as seen once its type digit 1 is read. Input cut there or inside the
  // checksum passes, while the next case, one digit shorter, has no end record at all.
  v.push_back({"input stops after the end-of-file type", body + ":00000001", 1});
  v.push_back({"input stops after the first type digit", body + ":0000000", 0});
  v.push_back({"input stops inside the checksum of the end", body + ":00000001F", 1});
  v.push_back({"input stops inside a record", body + ":10040000", 0});
  v.push_back({"no end-of-file record", body, 0});
  v.push_back({"empty input", "", 0});
  // The grammar is satisfied here; the verdict is 0 because nothing filled the EEPROM, so the
  // signature is missing.
  v.push_back({"only the end-of-file record", ":00000001FF", 0});
  v.push_back({"count 00 data record", join(withLine(p.lines(), 2, record(0x1234, 0, {}))), 1});
  {
    Image m = p;
    // Type 02 gives a segment that is multiplied by 16, so 1000 means address 10000, the same as
    // type 04 with value 1. The record replaces the original one, and the rest of the image must
    // load as before.
    m.body[elaAt(m)] = record(0, 2, {0x10, 0x00});
    v.push_back({"type 02 of value 1000", m.text(), 1});
    auto ext = [&](const std::string& name, const std::string& rec, int flag) {
      Image e = p;
      e.body[elaAt(e)] = rec;
      v.push_back({name, e.text(), flag});
    };
    // The values around the single permitted upper region: 0002 and 0100 of type 04 and 2000 of
    // type 02 lie beyond it, 1001 is 16 bytes past its start, and 0800 falls in the middle of the
    // lower region.
    ext("type 04 of value 0002", record(0, 4, {0x00, 0x02}), 0);
    ext("type 04 of value 0100", record(0, 4, {0x01, 0x00}), 0);
    ext("type 02 of value 2000", record(0, 2, {0x20, 0x00}), 0);
    ext("type 02 of value 1001", record(0, 2, {0x10, 0x01}), 0);
    ext("type 02 of value 0800", record(0, 2, {0x08, 0x00}), 0);
    ext("type 04 with count 01", record(0, 4, {0x01}), 0);
    ext("type 04 with count 03", record(0, 4, {0x00, 0x01, 0x00}), 0);
    ext("type 04 at address 0001", record(1, 4, {0x00, 0x01}), 0);
    ext("type 04 with a bad checksum", ":020000040001F8", 0);
  }
  // 03, 05 and 0F fail on the second type digit. 10 and 40 end in 0 like a data record, so a
  // reader that looked at the last digit alone would let them through. The case names show the
  // type in decimal.
  for (uint8_t type : {0x03, 0x05, 0x0F, 0x10, 0x40})
    v.push_back({"type " + std::to_string(type),
                 join(withLine(c.lines(), 1, record(0, type, {0, 0, 0, 0}))), 0});
  {
    Image m = c;
    m.eof = record(0, 1, {0x00});
    v.push_back({"end-of-file record with a data byte", m.text(), 0});
    // The address of an end record is ignored, but the checksum still has to match: 12 + 34 + 01
    // is 47, and 47 + B9 is 100.
    m.eof = ":00123401B9";
    v.push_back({"end-of-file record with another address", m.text(), 1});
    m = c;
    // Swaps the last digit for one that is sure to differ: 0 becomes 1 and anything else becomes
    // 0. The checksum is then wrong whatever the record holds.
    m.body[5].back() = m.body[5].back() == '0' ? '1' : '0';
    v.push_back({"checksum error", m.text(), 0});
    m = c;
    std::string before = m.body[5];
    std::transform(m.body[5].begin(), m.body[5].end(), m.body[5].begin(),
                   [](char ch) { return static_cast<char>(std::tolower(ch)); });
    // A record without any letter would come through the lowering unchanged and the case would
    // test nothing, so that is reported as a failure.
    if (m.body[5] == before) ADD_FAILURE() << "no letter to lower";
    v.push_back({"lower-case digits", m.text(), 0});
    m = c;
    // The end has been seen by the time these digits arrive, yet a bad character in the checksum
    // still refuses. Stopping early is allowed, wrong digits are not.
    m.eof = ":00000001ff";
    v.push_back({"lower-case checksum of the end", m.text(), 0});
  }
  return v;
}

std::vector<Case> contentCases() {
  const Image p = minimalImage(true);
  const Image c = minimalImage(false);
  std::vector<Case> v;
  // Builds a minimal image whose EEPROM has the right signature words, 0022 at 30 and 0072 at 31,
  // except that word i is replaced. The last four records of the body are the old EEPROM and are
  // dropped first; the new ones go to the EEPROM offset of the layout.
  auto eepromWithout = [&](bool is1840, unsigned i, unsigned word) {
    Image m = minimalImage(is1840);
    std::vector<unsigned> ee(32, 0xFF);
    ee[30] = 0x22;
    ee[31] = 0x72;
    ee[i] = word;
    m.body.resize(m.body.size() - 4);
    for (const std::string& l : dataRecords(is1840 ? 0xE000 : 0x4200, littleEndian(ee))) m.body.push_back(l);
    return m.text();
  };
  v.push_back({"signature byte 30 of 23", eepromWithout(false, 30, 0x23), 0});
  // The low byte 22 is right and only the high byte is wrong, so a reader that compared just the
  // low bytes would accept this image. The 1840 case does the same to word 31.
  v.push_back({"signature word 22 01", eepromWithout(false, 30, 0x0122), 0});
  v.push_back({"signature word 72 01, 1840", eepromWithout(true, 31, 0x0172), 0});
  {
    Image m = c;
    m.body.resize(m.body.size() - 4);
    v.push_back({"no EEPROM", m.text(), 0});
    m = c;
    m.body.erase(m.body.begin(), m.body.begin() + 64);
    v.push_back({"no key table", m.text(), 0});
    m = c;
    // The words of the missing record keep the blank value 3FFF, whose high byte 3F is not the 34
    // of a RETLW.
    m.body.erase(m.body.begin() + 20);
    v.push_back({"a gap in the key table", m.text(), 0});
  }
  // The first word of the key table, one in the middle and the last. A word lies at twice its
  // number, so 3FF is at byte 7FE. The added record comes later than the table's own and
  // overwrites that word with 3500, refused, or with 3400, accepted.
  for (unsigned w : {0x200u, 0x2FFu, 0x3FFu}) {
    v.push_back({"broken RETLW at word " + std::to_string(w),
                 plus(c, record(static_cast<uint16_t>(2 * w), 0, {0x00, 0x35})).text(), 0});
    v.push_back({"RETLW 0 at word " + std::to_string(w),
                 plus(c, record(static_cast<uint16_t>(2 * w), 0, {0x00, 0x34})).text(), 1});
  }
  return v;
}

// Records at the edges of the areas of both address maps.
std::vector<Case> mapCases() {
  const Image p = minimalImage(true);
  const Image c = minimalImage(false);
  std::vector<Case> v;
  // Adds one record of n equal bytes to the classic image, which has no region switch, so the
  // address is the offset itself. The case names show it in decimal.
  auto classic = [&](uint16_t at, size_t n, int flag) {
    v.push_back({"classic, " + std::to_string(n) + " bytes at " + std::to_string(at),
                 plus(c, record(at, 0, std::vector<uint8_t>(n, 0x11))).text(), flag});
  };
  classic(0x3FF8, 16, 1);   // ROM and user ID
  classic(0x4008, 6, 1);    // between the user ID and the configuration words
  classic(0x400E, 2, 1);    // configuration word 1
  classic(0x4010, 2, 1);    // configuration word 2
  classic(0x4010, 3, 0);    // runs into the refused area
  classic(0x4012, 1, 0);
  classic(0x41FF, 1, 0);
  // The 16 bytes replace words 0 to 7 of the EEPROM. The signature in words 30 and 31, at 423C to
  // 423F, is not touched, so the image is still accepted.
  classic(0x4200, 16, 1);   // EEPROM
  classic(0x43FE, 2, 1);
  classic(0x43FF, 2, 0);    // runs past the EEPROM
  classic(0x4400, 1, 0);
  classic(0xFFF8, 16, 0);
  // The record goes after the extended address record of the 1840 image, so its address counts
  // from the start of the upper region.
  auto upper = [&](uint16_t at, size_t n, int flag) {
    v.push_back({"1840 upper, " + std::to_string(n) + " bytes at " + std::to_string(at),
                 plus(p, record(at, 0, std::vector<uint8_t>(n, 0x22))).text(), flag});
  };
  upper(0x0000, 16, 1);     // user ID, the words after it, configuration word 1
  upper(0x000C, 2, 1);
  upper(0x000E, 4, 1);
  upper(0x0012, 14, 1);     // the words after the configuration words, up to 0x20
  upper(0x0012, 15, 0);
  upper(0x0020, 1, 0);
  upper(0x4000, 2, 0);
  upper(0x8000, 2, 0);
  upper(0xDFFF, 1, 0);
  upper(0xE000, 16, 1);
  upper(0xE1FE, 2, 1);
  upper(0xE1FF, 2, 0);
  upper(0xE200, 1, 0);
  upper(0xFFF8, 16, 0);     // runs past 0xFFFF: no offset wraps
  // The record goes in just before the extended address record, so it is read while the lower
  // region is current and the layout has not yet switched.
  auto lower1840 = [&](uint16_t at, size_t n, int flag, const std::string& name) {
    Image m = p;
    m.body = withLine(m.body, elaAt(m), record(at, 0, std::vector<uint8_t>(n, 0x33)));
    v.push_back({name, m.text(), flag});
  };
  lower1840(0x3FFE, 2, 1, "1840 lower, last ROM word");
  // Until the first extended-address record the layout is still the classic
  // one: offset 4000 is the user ID.
  lower1840(0x3FFE, 4, 1, "1840 lower, before the upper region, past the ROM");
  {
    Image m = p;
    // Value 0 returns to the lower region but does not undo the switch to the 1840 layout. Offset
    // 4000, accepted above before the switch, is now refused, while ROM offsets still load.
    m.body.push_back(":020000040000FA");
    m.body.push_back(record(0x4000, 0, {0x44, 0x00}));
    v.push_back({"1840 back in the lower region, offset 4000", m.text(), 0});
    m.body.back() = record(0x0100, 0, {0x44, 0x00});
    v.push_back({"1840 back in the lower region, ROM", m.text(), 1});
  }
  return v;
}

// All cases of a table in one process: the verdict of each, and HEX-PARSE
// leaving nothing else on the data stack whatever way it ended.
void expectVerdicts(const std::vector<Case>& cases) {
  std::vector<Job> jobs;
  for (const Case& c : cases) jobs.push_back({c.text, "", false, ""});
  std::vector<Outcome> o = runJobs(jobs);
  // The outcomes are in the order of the jobs, so the index ties each one to its case, and the
  // name in the message tells which one failed.
  for (size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(o[k].image.flag, cases[k].flag) << cases[k].name;
    EXPECT_EQ(o[k].image.depth, 0) << cases[k].name;
  }
}

TEST(Reader, Grammar) { expectVerdicts(grammarCases()); }
TEST(Reader, ContentTests) { expectVerdicts(contentCases()); }
TEST(Reader, AddressMaps) { expectVerdicts(mapCases()); }

// Why a file is refused, and on which line (counted by line feeds, from 1):
// the text of REFUSAL, the same whether HEX-PARSE has the whole file at HERE
// or HEX-READ reads it in pieces, even of one byte.
struct RefusalCase {
  std::string name;
  std::string text;
  // Empty means that the file must be accepted; the tests derive the expected flag from that.
  std::string refusal;
};

std::string atLine(size_t line, const std::string& reason) {
  return "line " + std::to_string(line) + ": " + reason;
}

std::vector<RefusalCase> refusalCases() {
  const Image p = minimalImage(true);
  const Image c = minimalImage(false);
  const size_t pEnd = p.body.size() + 1;  // the line of the end-of-file record
  const size_t cEnd = c.body.size() + 1;
  // elaAt counts from 0 and file lines count from 1.
  const size_t ela = elaAt(p) + 1;
  std::vector<RefusalCase> v;
  v.push_back({"accepted", p.text(), ""});
  auto edit = [&](const std::string& name, size_t at, auto change, const std::string& reason,
                  const std::string& end = "\n") {
    Image m = c;
    change(m.body[at]);
    v.push_back({name, m.text(end), atLine(at + 1, reason)});
  };
  edit("checksum", 5, [](std::string& l) { l.back() = l.back() == '0' ? '1' : '0'; }, "bad checksum");
  edit("checksum, CR LF", 5, [](std::string& l) { l.back() = l.back() == '0' ? '1' : '0'; },
       "bad checksum", "\r\n");
  edit("lower-case digits", 12, [](std::string& l) {
    std::transform(l.begin(), l.end(), l.begin(), [](char ch) { return static_cast<char>(std::tolower(ch)); });
  }, "lower-case digit");
  edit("a space inside a record", 3, [](std::string& l) { l.insert(9, " "); }, "not a digit");
  edit("a tab inside a record", 3, [](std::string& l) { l.insert(9, "\t"); }, "not a digit");
  // Position 3 is the first address digit, after the colon and the two count digits.
  edit("G for a digit", 3, [](std::string& l) { l[3] = 'G'; }, "not a digit");
  // Cutting the checksum puts the LF where a digit is due. The CR LF case cuts after the address,
  // so there a CR is the first wrong character, and it must give the same reason.
  edit("a record that ends early", 3, [](std::string& l) { l.resize(l.size() - 2); },
       "wrong number of digits");
  edit("a record that ends early, CR LF", 3, [](std::string& l) { l.resize(7); },
       "wrong number of digits", "\r\n");
  edit("digits where the line end belongs", 3, [](std::string& l) { l += "00"; }, "wrong number of digits");
  edit("a letter after the checksum", 3, [](std::string& l) { l += "G"; }, "no line end after the record");
  // No LF ever comes, so the line count is still 1 when the second record's colon is refused.
  v.push_back({"lines ended by CR alone", c.text("\r"), atLine(1, "no line end after the record")});
  v.push_back({"blank line between records", join(withLine(c.lines(), 3, "")),
               atLine(4, "record does not start with ':'")});
  v.push_back({"text before the first record", "x" + c.text(), atLine(1, "record does not start with ':'")});
  v.push_back({"type 03", join(withLine(c.lines(), 1, record(0, 3, {0, 0, 0, 0}))),
               atLine(2, "record type not allowed")});
  v.push_back({"type 10", join(withLine(c.lines(), 1, record(0, 0x10, {0, 0}))),
               atLine(2, "record type not allowed")});
  auto ext = [&](const std::string& name, const std::string& rec, const std::string& reason) {
    Image e = p;
    e.body[elaAt(e)] = rec;
    v.push_back({name, e.text(), atLine(ela, reason)});
  };
  ext("type 04 of value 0002", record(0, 4, {0x00, 0x02}), "extended address value not allowed");
  ext("type 02 of value 0800", record(0, 2, {0x08, 0x00}), "extended address value not allowed");
  ext("type 04 with count 01", record(0, 4, {0x01}), "malformed extended address record");
  ext("type 02 at address 0001", record(1, 2, {0x10, 0x00}), "malformed extended address record");
  // The added record takes the line that the end record had in the unchanged image, hence cEnd
  // here and pEnd for the 1840 image.
  v.push_back({"classic, offset 4012", plus(c, record(0x4012, 0, {1})).text(),
               atLine(cEnd, "address outside the device")});
  v.push_back({"1840 upper, offset 20", plus(p, record(0x0020, 0, {1})).text(),
               atLine(pEnd, "address outside the device")});
  {
    Image m = c;
    m.eof = record(0, 1, {0x00});
    v.push_back({"end-of-file record with a data byte", m.text(), atLine(cEnd, "data in the end-of-file record")});
  }
  v.push_back({"end-of-file mark 1A after the end", p.text() + "\x1A",
               atLine(pEnd + 1, "character after the end-of-file record")});
  // The text already ends with an LF, so the added CR LF makes an empty line at pEnd + 1 and the
  // second end record stands on pEnd + 2.
  v.push_back({"a second end-of-file record", p.text() + "\r\n" + p.eof,
               atLine(pEnd + 2, "character after the end-of-file record")});
  // This reason has no line number because it is found only when the input is used up. Input that
  // stops inside a record ends the same way.
  v.push_back({"no end-of-file record", join(p.body), "missing end-of-file record"});
  v.push_back({"input stops inside a record", join(p.body) + ":10040000", "missing end-of-file record"});
  {
    Image m = c;
    m.body.resize(m.body.size() - 4);
    v.push_back({"no EEPROM", m.text(), "no device signature"});
  }
  // The key table is missing as well, but the signature is checked first and gives the reason.
  v.push_back({"only the end-of-file record", ":00000001FF", "no device signature"});
  v.push_back({"broken RETLW", plus(c, record(0x600, 0, {0x00, 0x35})).text(), "key table not RETLW words"});
  return v;
}

TEST(Reader, SaysWhyItRefuses) {
  const std::vector<RefusalCase> cases = refusalCases();
  std::vector<Job> jobs;
  // The third reader sets CHUNK to 1 for its read and puts 10000 back afterwards, so the one-byte
  // pieces do not last beyond the job.
  for (const char* reader : {"PARSE-FILE", "READ-FILE", "1 CHUNK ! READ-FILE 10000 CHUNK !"})
    for (const RefusalCase& c : cases) jobs.push_back({c.text, "", false, "", reader});
  std::vector<Outcome> o = runJobs(jobs);
  for (size_t j = 0; j < jobs.size(); ++j) {
    // The jobs hold the whole case list once per reader, so the remainder finds the case again for
    // every reader.
    const RefusalCase& c = cases[j % cases.size()];
    SCOPED_TRACE(jobs[j].reader + ": " + c.name);
    EXPECT_EQ(o[j].image.refusal, c.refusal);
    EXPECT_EQ(o[j].image.flag, c.refusal.empty() ? 1 : 0);
    EXPECT_EQ(o[j].image.depth, 0);
  }
}

// REFUSAL is a counted string with a NUL after it, in a buffer of its own;
// .REFUSAL prints the message and the reason on two lines.
TEST(Reader, RefusalText) {
  TempDir dir;
  writeAll(dir.file("bad.hex"), ":0000000");
  // HEX sets the number base for the following commands too, so their numbers are read and printed
  // in hexadecimal.
  std::string read = "HEX BUFFERS \" " + dir.file("bad.hex") + "\" 0 FILE DROP DUP HEX-READ . CLOSE DROP";
  std::vector<std::string> said = sayEach({read, ".REFUSAL",
                                           "REFUSAL COUNT DUP . + C@ . REFUSAL PAD 200 ERASE COUNT TYPE",
                                           "12345 HEX-READ . .REFUSAL"});
  EXPECT_EQ(said[0], "0 ");
  EXPECT_EQ(said[1], "It is not xxxx-5100 !\r\nmissing end-of-file record\r\n");
  // The reason is 26 characters long, printed as 1A, and the 0 is the byte right after it. The
  // text is typed after PAD has been erased, so it cannot be kept there.
  EXPECT_EQ(said[2], "1A 0 missing end-of-file record");
  EXPECT_EQ(said[3], "0 It is not xxxx-5100 !\r\nread failure\r\n");
}

// A full image of every program word in records of 4 bytes: about 84 KB.
std::string fullImageIn4ByteRecords() {
  std::vector<std::string> lines;
  std::vector<unsigned> rom;
  // The key words have to be valid or the image is refused. The remainder by 3FFF never reaches
  // 3FFF, the blank value, so an ordinary word that was not loaded cannot pass for a loaded one.
  for (unsigned w = 0; w < 0x2000; ++w) rom.push_back(w >= 0x200 && w < 0x400 ? minimalKeyWord(w) : (w * 0x135 + 0x2801) % 0x3FFF);
  std::vector<uint8_t> bytes = littleEndian(rom);
  for (size_t at = 0; at < bytes.size(); at += 4)
    lines.push_back(record(static_cast<uint16_t>(at), 0, std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 4)));
  Image c = minimalImage(false);
  // The first 64 records are the key table, already written above with the rest of the ROM. The
  // EEPROM is needed for the signature.
  for (size_t k = 64; k < c.body.size(); ++k) lines.push_back(c.body[k]);  // the EEPROM
  lines.push_back(c.eof);
  return join(lines);
}

// HEX-READ takes the whole file up to HEX-LIMIT (4 MiB) and refuses a larger
// one unread; an empty file is neither parsed nor refused.
TEST(Reader, ReadsWholeFiles) {
  const size_t limit = 0x400000;
  const std::string full = fullImageIn4ByteRecords();
  // The image must be larger than 64 KiB, or the PARSE-FILE job below would see all of it and its
  // expected refusal would not come.
  ASSERT_GT(full.size(), 0x10000u);
  const std::string p = minimalImage(true).text();
  // Spaces are allowed after the end record, so the padded file is valid at exactly the limit. The
  // file one byte over it is padded with LFs, equally allowed, so its size is the only reason to
  // refuse it.
  const std::string atLimit = p + std::string(limit - p.size(), ' ');
  const std::string c = minimalImage(false).text();
  const std::string pastLimit = c + std::string(limit + 1 - c.size(), '\n');
  // The order matters: the two unread files follow an 1840 image and are checked against what it
  // left in the buffers, and a classic image comes last to show that reading works again.
  std::vector<Outcome> o = runJobs({{full, "", false, "", "READ-FILE"},
                                    {full, "", false, "", "PARSE-FILE"},
                                    {atLimit, "", false, "", "READ-FILE"},
                                    {pastLimit, "", false, "", "READ-FILE"},
                                    {"", "", false, "", "READ-FILE"},
                                    {c, "", false, "", "READ-FILE"}});
  const DeviceImage& whole = o[0].image;
  EXPECT_EQ(whole.flag, 1);
  EXPECT_EQ(whole.size, static_cast<int>(full.size()));
  EXPECT_EQ(whole.refusal, "");
  // For the last ROM word this is 767, far from the blank 3FFF, so it shows that the read got to
  // the end of the program.
  EXPECT_EQ(whole.romWord(0x1FFF), (0x1FFFu * 0x135 + 0x2801) % 0x3FFF);
  EXPECT_EQ(whole.romWord(0x200), minimalKeyWord(0x200));
  // 64 KiB of it at HERE is not the whole file
  EXPECT_EQ(o[1].image.flag, 0);
  EXPECT_EQ(o[1].image.refusal, "missing end-of-file record");
  EXPECT_EQ(o[2].image.flag, 1);
  EXPECT_EQ(o[2].image.size, static_cast<int>(limit));
  // A file past the limit, and an empty one, leave the buffers of the last read.
  for (size_t k : {3, 4}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(o[k].image.flag, 0);
    EXPECT_EQ(o[k].image.depth, 0);
    EXPECT_EQ(o[k].image.rom, o[2].image.rom);
    // The file past the limit is a classic image, so a flag still at 1 shows that it was not
    // parsed.
    EXPECT_EQ(o[k].image.is1840, 1);
  }
  EXPECT_EQ(o[3].image.refusal, "too large");
  EXPECT_EQ(o[3].image.size, static_cast<int>(limit + 1));
  EXPECT_EQ(o[4].image.refusal, "");
  EXPECT_EQ(o[4].image.size, 0);
  EXPECT_EQ(o[5].image.flag, 1);
  EXPECT_EQ(o[5].image.is1840, 0);
}

// HEX-READ reads from the start whatever the file position, and a handle it
// cannot read from is a read failure.
TEST(Reader, ReadFailures) {
  const std::string c = minimalImage(false).text();
  std::vector<Outcome> o =
      runJobs({{c, "", false, "", "0 FILE DROP >R R HEX-READ DROP R HEX-READ RESULT ! DEPTH DEPTH0 ! R> CLOSE DROP"},
               {std::nullopt, "$OUT 1001 FILE DROP >R R HEX-READ RESULT ! DEPTH DEPTH0 ! R> CLOSE DROP", false, ""},
               {std::nullopt, "12345 HEX-READ RESULT ! DEPTH DEPTH0 !", false, ""}});
  EXPECT_EQ(o[0].image.flag, 1);
  EXPECT_EQ(o[0].image.size, static_cast<int>(c.size()));
  for (size_t k : {1, 2}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(o[k].image.flag, 0);
    EXPECT_EQ(o[k].image.depth, 0);
    EXPECT_EQ(o[k].image.refusal, "read failure");
    // Size 0 with no reason stands for an empty file, so a failed read must leave some other size.
    EXPECT_NE(o[k].image.size, 0);
  }
}

// Where the bytes go, against the buffers of the minimal image.
TEST(Reader, RoutesBytes) {
  const Image p = minimalImage(true);
  const Image c = minimalImage(false);
  // Bytes A0 to AF, so the low digit of a stored byte tells its place in the record and any shift
  // shows up.
  std::vector<uint8_t> seq;
  for (uint8_t b = 0; b < 16; ++b) seq.push_back(0xA0 + b);
  Image ext = p;
  ext.body[elaAt(ext)] = record(0, 2, {0x10, 0x00});
  Image back = p;
  back.body.push_back(":020000040000FA");
  // Offset 100 is ROM word 80, and the bytes 44 05 make 0544, since the low byte comes first.
  back.body.push_back(record(0x0100, 0, {0x44, 0x05}));
  std::vector<Outcome> o = runJobs({
      {c.text(), "", false, ""},                                                   // 0
      {p.text(), "", false, ""},                                                   // 1
      {join(withLine(c.lines(), 2, record(0x1234, 0, {}))), "", false, ""},        // 2
      {ext.text(), "", false, ""},                                                 // 3
      {plus(c, record(0x3FF8, 0, seq)).text(), "", false, ""},                     // 4
      {plus(c, record(0x4008, 0, seq)).text(), "", false, ""},                     // 5: 4008-4017
      {plus(p, record(0x0000, 0, seq)).text(), "", false, ""},                     // 6
      {plus(p, record(0x0012, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})).text(), "",
       false, ""},                                                                 // 7
      {back.text(), "", false, ""},                                                // 8
  });
  const DeviceImage& classic = o[0].image;
  const DeviceImage& p1840 = o[1].image;
  EXPECT_EQ(classic.is1840, 0);
  EXPECT_EQ(p1840.is1840, 1);
  for (unsigned w = 0x200; w < 0x400; ++w) ASSERT_EQ(classic.romWord(w), minimalKeyWord(w));
  EXPECT_EQ(classic.unitAddress(), "\xAB\xCD\xEF\x01");
  EXPECT_EQ(classic.uid, std::string("\xFF\x3F\xFF\x3F\xFF\x3F\xFF\x3F"));
  // count 00 stores nothing; type 02 1000 is the upper region
  EXPECT_EQ(o[2].image.rom, classic.rom);
  EXPECT_EQ(o[3].image.is1840, 1);
  EXPECT_EQ(o[3].image.eeprom, p1840.eeprom);
  EXPECT_EQ(o[3].image.rom, p1840.rom);
  // classic: 8 bytes into the ROM, 8 into the user ID
  EXPECT_EQ(o[4].image.rom.substr(0x3FF8), std::string("\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7"));
  EXPECT_EQ(o[4].image.uid, std::string("\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF"));
  EXPECT_EQ(o[4].image.flag, 1);
  // classic 4008-4017: the words after the user ID (4008-400D), configuration
  // words 1 (400E) and 2 (4010), then refused at 4012 after storing them
  EXPECT_EQ(o[5].image.flag, 0);
  // The ID buffer starts at 4000, so places 8 to D hold 4008 to 400D. Bytes A6 and A7 then fall on
  // 400E and 400F and read as the word A7A6.
  EXPECT_EQ(o[5].image.ids.substr(8, 6), std::string("\xA0\xA1\xA2\xA3\xA4\xA5"));
  EXPECT_EQ(o[5].image.configWord(0), 0xA7A6u);
  EXPECT_EQ(o[5].image.configWord(1), 0xA9A8u);
  EXPECT_EQ(o[5].image.uid, classic.uid);
  EXPECT_EQ(o[5].image.refusal,
            "line " + std::to_string(c.body.size() + 1) + ": address outside the device");
  // 1840 upper 0-F: user ID, the words after it (8-D), configuration word 1 at E
  EXPECT_EQ(o[6].image.uid, std::string("\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7"));
  EXPECT_EQ(o[6].image.ids.substr(8, 6), std::string("\xA8\xA9\xAA\xAB\xAC\xAD"));
  EXPECT_EQ(o[6].image.configWord(0), 0xAFAEu);
  // The record stops at offset F, so the second configuration word at 10 keeps its blank value.
  EXPECT_EQ(o[6].image.configWord(1), 0x3FFFu);
  EXPECT_EQ(o[6].image.flag, 1);
  // 1840 upper 12-1F: the words after the configuration words
  EXPECT_EQ(o[7].image.flag, 1);
  // Offset 12 is the first one after the two configuration words, so neither they nor the user ID
  // may change.
  EXPECT_EQ(o[7].image.config, p1840.config);
  EXPECT_EQ(o[7].image.uid, p1840.uid);
  EXPECT_EQ(o[7].image.ids.substr(0x12), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E"));
  // back in the lower region: ROM, and still the 1840 layout
  EXPECT_EQ(o[8].image.romWord(0x80), 0x0544u);
  EXPECT_EQ(o[8].image.is1840, 1);
}

// A refused file leaves whatever had been routed before the failing point.
TEST(Reader, RefusalKeepsWhatWasRouted) {
  Image p = minimalImage(true);
  // This record goes in front of the extended address record and so into the ROM: offset 10 is
  // word 8, and 21 43 reads as 4321. The next one follows that record and lands in the user ID.
  p.body.insert(p.body.begin(), record(0x0010, 0, {0x21, 0x43}));
  p.body.push_back(record(0x0000, 0, {0x55, 0x66}));
  // 01 + E0 is E1, so the checksum would have to be 1F. It is read after the data byte, by which
  // time the earlier records have all been stored.
  p.body.push_back(":01E000000000");  // bad checksum
  DeviceImage im = parse(p.text());
  EXPECT_EQ(im.flag, 0);
  EXPECT_EQ(im.depth, 0);
  EXPECT_EQ(im.romWord(8), 0x4321u);
  EXPECT_EQ(im.uidWord(0), 0x6655u);
  EXPECT_EQ(im.is1840, 1);
  EXPECT_EQ(im.unitAddress(), "\xAB\xCD\xEF\x01");
}

// Each read starts from the blank buffers, whatever an earlier read left.
TEST(Reader, StartsFromBlank) {
  Image c = minimalImage(false);
  Image p = minimalImage(true);
  // The first job fills the start of the user ID, which the second image does not give, so
  // anything left over would show there.
  std::vector<Outcome> o = runJobs({{plus(p, record(0x0000, 0, {1, 2, 3, 4})).text(), "", false, ""},
                                    {c.text(), "", false, ""}});
  EXPECT_EQ(o[0].image.uidWord(0), 0x0201u);
  EXPECT_EQ(o[1].image.uid, std::string("\xFF\x3F\xFF\x3F\xFF\x3F\xFF\x3F"));
  EXPECT_EQ(o[1].image.is1840, 0);
  // These loops skip what the minimal image provides, the key table in words 200 to 3FF and the
  // first 32 EEPROM words; everything else must be blank.
  for (unsigned w = 0; w < 0x200; ++w) ASSERT_EQ(o[1].image.romWord(w), 0x3FFFu);
  for (unsigned w = 0x400; w < 0x2000; ++w) ASSERT_EQ(o[1].image.romWord(w), 0x3FFFu);
  for (unsigned i = 32; i < 256; ++i) ASSERT_EQ(o[1].image.eepromWord(i), 0x3FFFu);
}

}  // namespace
}  // namespace tarn::test::device
