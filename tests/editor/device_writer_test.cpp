// The HEX writer: HEX> and its trimming, the file WRITE-IMAGE makes in each
// layout, the round trip through the reader, and two readers of Intel HEX
// that nobody here wrote (srec_cat of srecord, Python's intelhex).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/editor/device_harness.h"
#include "tests/support/forth_run.h"

namespace tarn::test::device {
namespace {

const std::string kEnd = ":00000001FF";

// The records of a written file: CR LF after each but the last, which is the
// end-of-file record.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> r;
  size_t at = 0;
  for (size_t e; (e = text.find("\r\n", at)) != std::string::npos; at = e + 2) r.push_back(text.substr(at, e - at));
  r.push_back(text.substr(at));
  return r;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// What a save of image must write, record by record, built from the buffers:
// the ROM, in the 1840 layout the extended address, the other runs.
std::string expectedFile(const DeviceImage& im) {
  std::vector<std::string> l;
  std::vector<SavedRun> runs = savedRuns(im);
  for (bool rom : {true, false}) {
    if (!rom && im.is1840) l.push_back(":020000040001F9");
    for (const SavedRun& r : runs) {
      if ((r.buffer == &DeviceImage::rom) != rom) continue;
      for (const std::string& rec : dataRecords(static_cast<uint16_t>(r.address), bytesOf(r.bytes))) l.push_back(rec);
    }
  }
  l.push_back(kEnd);
  return join(l, "\r\n", false);
}

TEST(Writer, MinimalImagesRecordByRecord) {
  std::vector<Outcome> o = runJobs({{minimalImage(false).text(), "", true, ""},
                                    {minimalImage(true).text(), "", true, ""}});
  for (const Outcome& out : o) {
    ASSERT_TRUE(out.hasOutput);
    EXPECT_EQ(out.output, expectedFile(out.image));
    std::vector<std::string> r = records(out.output);
    bool is1840 = out.image.is1840 == 1;
    // 0x400 blank bytes before the key table are written, the blank ROM after
    // it is not: 128 ROM records, the last a full one at 07F0.
    ASSERT_EQ(r.size(), 128u + (is1840 ? 1 : 0) + 4 + 1);
    EXPECT_EQ(r[127].substr(0, 9), ":1007F000");
    EXPECT_EQ(r[0], record(0, 0, littleEndian(std::vector<unsigned>(8, 0x3FFF))));
    // exactly four EEPROM records, the signature in the last
    size_t ee = is1840 ? 129 : 128;
    for (unsigned k = 0; k < 4; ++k) {
      char head[16];
      std::snprintf(head, sizeof head, ":10%04X00", (is1840 ? 0xE000 : 0x4200) + 16 * k);
      EXPECT_EQ(r[ee + k].substr(0, 9), head) << k;
    }
    EXPECT_EQ(r[ee + 3].substr(9 + 2 * 12, 8), "22007200");
    if (is1840) {
      EXPECT_EQ(r[128], ":020000040001F9");
    }
    EXPECT_EQ(r.back(), kEnd);
  }
}

// HEX> on its own, into the output file: the trimming rule and the records.
struct TrimCase {
  const char* name;
  const char* setup;     // Forth on the ROM buffer after it is made blank
  const char* call;      // the HEX> call
  std::vector<std::string> expect;
};

std::vector<TrimCase> trimCases() {
  std::vector<std::string> at408;
  std::vector<uint8_t> blank408;
  for (unsigned w = 0; w < 0x204; ++w) {
    blank408.push_back(0xFF);
    blank408.push_back(0x3F);
  }
  blank408.push_back(0x34);
  blank408.push_back(0x12);
  at408 = dataRecords(0x1000, blank408);
  std::vector<uint8_t> seq;
  for (unsigned b = 0; b < 32; ++b) seq.push_back(static_cast<uint8_t>(b));
  return {
      {"last word below the bound at 408", "1234 ROM 408 + W!", "1000 ROM 4000 3FFF HEX>", at408},
      {"a blank word first", "2801 ROM 2 + W!", "0 ROM 4000 3FFF HEX>", {record(0, 0, {0xFF, 0x3F, 0x01, 0x28})}},
      {"trailing FFFF words", "0123 ROM W! FFFF ROM 2 + W! FFFF ROM 4 + W! 7FFF ROM 6 + W!", "0 ROM 4000 3FFF HEX>",
       {record(0, 0, {0x23, 0x01})}},
      {"blank words inside are written", "1 ROM W! 2 ROM 4 + W!", "0 ROM 4000 3FFF HEX>",
       {record(0, 0, {0x01, 0x00, 0xFF, 0x3F, 0x02, 0x00})}},
      {"all blank", "", "0 ROM 4000 3FFF HEX>", {}},
      {"bound FF", "34 ROM W! 0FF ROM 2 + W! 12 ROM 4 + W! 0FF ROM 6 + W! 100 ROM 8 + W!", "0 ROM 0A FF HEX>",
       {record(0, 0, {0x34, 0x00, 0xFF, 0x00, 0x12, 0x00})}},
      {"address above FFFF: its low 16 bits",
       ": SEQ ROM 20 + ROM DO I ROM - I C! LOOP ; SEQ", "1FFF0 ROM 20 10000 HEX>",
       {record(0xFFF0, 0, std::vector<uint8_t>(seq.begin(), seq.begin() + 16)),
        record(0x0000, 0, std::vector<uint8_t>(seq.begin() + 16, seq.end()))}},
  };
}

TEST(Writer, TrimsOnlyTheBlankWordsAtTheEnd) {
  std::vector<TrimCase> cases = trimCases();
  std::vector<Job> jobs;
  for (const TrimCase& c : cases)
    jobs.push_back({std::nullopt, std::string("ROM 2000 3FFF-FILL ") + c.setup + "\n$OUT OUT-FILE " + c.call + " END-FILE",
                    false, ""});
  std::vector<Outcome> o = runJobs(jobs);
  for (size_t k = 0; k < cases.size(); ++k) {
    ASSERT_TRUE(o[k].hasOutput) << cases[k].name;
    std::string want = join(cases[k].expect, "\r\n");
    EXPECT_EQ(o[k].output, want) << cases[k].name;
  }
  EXPECT_EQ(records(o[0].output).size(), 65u + 1);  // and the empty piece after the last CR LF
}

// The fixed records, the order of the buffers and the trimming of UID,
// CONFIG and the EEPROM in each layout.
TEST(Writer, LayoutsAndTheirRecords) {
  Image p = minimalImage(true);
  Image c = minimalImage(false);
  Image pWithUid = p;
  pWithUid.body.push_back(record(0x0000, 0, {0xFF, 0x3F, 0x05, 0x00}));
  pWithUid.body.push_back(record(0x000E, 0, {0x34, 0x12, 0xFF, 0x3F}));
  Image cWithUid = c;
  cWithUid.body.push_back(record(0x4000, 0, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}));
  cWithUid.body.push_back(record(0x400E, 0, {0x34, 0x12}));
  Image eeGap = c;  // EEPROM byte 40 given, 32-39 not, a high byte of 01
  eeGap.body.push_back(record(0x4200 + 80, 0, {0x55, 0x00}));
  eeGap.body.push_back(record(0x4200 + 10, 0, {0x66, 0x01}));
  Image eeHighLast = p;  // the last EEPROM word given: FF with a high byte of 01
  eeHighLast.body.push_back(record(0xE000 + 80, 0, {0xFF, 0x01}));
  Image dropped = c;
  dropped.body.push_back(record(0x4008, 0, {9, 9, 9, 9, 9, 9}));
  dropped.body.push_back(record(0x4010, 0, {9, 9}));
  Image droppedUp = p;
  droppedUp.body.push_back(record(0x000C, 0, {9, 9}));
  droppedUp.body.push_back(record(0x0012, 0, {9, 9}));
  std::vector<Outcome> o = runJobs({{pWithUid.text(), "", true, ""},
                                    {cWithUid.text(), "", true, ""},
                                    {eeGap.text(), "", true, ""},
                                    {dropped.text(), "", true, ""},
                                    {droppedUp.text(), "", true, ""},
                                    {c.text(), "", true, ""},
                                    {p.text(), "", true, ""},
                                    {eeHighLast.text(), "", true, ""}});
  for (const Outcome& out : o) {
    ASSERT_EQ(out.image.flag, 1);
    EXPECT_EQ(out.output, expectedFile(out.image));
  }
  std::vector<std::string> r = records(o[0].output);
  // 1840: the ROM, the extended address, UID word 1 only, configuration word 1 only
  EXPECT_EQ(r[128], ":020000040001F9");
  EXPECT_EQ(r[129], record(0x0000, 0, {0xFF, 0x3F, 0x05, 0x00}));
  EXPECT_EQ(r[130], record(0x000E, 0, {0x34, 0x12}));
  EXPECT_EQ(r[131].substr(0, 7), ":10E000");
  r = records(o[1].output);
  EXPECT_EQ(r[128], record(0x4000, 0, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}));
  EXPECT_EQ(r[129], record(0x400E, 0, {0x34, 0x12}));
  EXPECT_EQ(r[130].substr(0, 7), ":104200");
  // EEPROM: a byte not given reads FF with its high byte cleared; the high
  // byte 01 of byte 5 is written as the file gave it
  r = records(o[2].output);
  std::vector<std::string> ee(r.begin() + 128, r.end() - 1);
  ASSERT_EQ(ee.size(), 6u);
  EXPECT_EQ(ee[0].substr(9 + 20, 4), "6601");
  EXPECT_EQ(ee[4], record(0x4240, 0, std::vector<uint8_t>{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,
                                                           0xFF, 0, 0xFF, 0, 0xFF, 0}));
  EXPECT_EQ(ee[5], record(0x4250, 0, {0x55, 0x00}));
  // Bytes between and after the user ID and configuration words are kept and
  // written back, each area a run of its own; the file is otherwise that of
  // the image without them.
  auto without = [](std::vector<std::string> r, const std::vector<std::string>& kept) {
    for (const std::string& k : kept) {
      auto at = std::find(r.begin(), r.end(), k);
      if (at == r.end()) {
        ADD_FAILURE() << "no record " << k;
        return r;
      }
      r.erase(at);
    }
    return r;
  };
  EXPECT_EQ(without(records(o[3].output), {record(0x4008, 0, {9, 9, 9, 9, 9, 9}),
                                           record(0x400E, 0, {0xFF, 0x3F, 9, 9})}),
            records(o[5].output));
  EXPECT_EQ(records(o[3].output)[128], record(0x4008, 0, {9, 9, 9, 9, 9, 9}));
  EXPECT_EQ(without(records(o[4].output), {record(0x0008, 0, {0xFF, 0x3F, 0xFF, 0x3F, 9, 9}),
                                           record(0x0012, 0, {9, 9})}),
            records(o[6].output));
  EXPECT_EQ(records(o[4].output)[129], record(0x0008, 0, {0xFF, 0x3F, 0xFF, 0x3F, 9, 9}));
  // an EEPROM word with a high byte is not blank, even at the end
  r = records(o[7].output);
  EXPECT_EQ(r[r.size() - 2], record(0xE050, 0, {0xFF, 0x01}));
}

// Read, write, read again: the same key table, UA, user ID and configuration
// words, and the same layout; the file is cut off after the end record.
TEST(Writer, RoundTrip) {
  const std::string longOld(70000, 'x');
  std::vector<std::string> inputs = {fixture("t5100-1840.hex"), fixture("t5100-classic.hex"),
                                     minimalImage(true).text(), minimalImage(false).text()};
  std::vector<Job> first;
  for (const std::string& in : inputs) first.push_back({in, "", true, longOld});
  // an edit of a key byte and of the UA before the save
  first.push_back({inputs[0], "AA ROM 400 + C! 99 EEPROM 14 + C! 5A ROM 7FE + C!", true, ""});
  std::vector<Outcome> o = runJobs(first);
  std::vector<Job> second;
  for (const Outcome& out : o) second.push_back({out.output, "", true, ""});
  std::vector<Outcome> again = runJobs(second);
  for (size_t k = 0; k < o.size(); ++k) {
    SCOPED_TRACE(k);
    const DeviceImage& a = o[k].image;
    const DeviceImage& b = again[k].image;
    ASSERT_EQ(a.flag, 1);
    EXPECT_EQ(b.flag, 1);
    EXPECT_EQ(b.is1840, a.is1840);
    EXPECT_EQ(b.keyTable(), a.keyTable());
    EXPECT_EQ(b.unitAddress(), a.unitAddress());
    EXPECT_EQ(b.uid, a.uid);
    EXPECT_EQ(b.config, a.config);
    EXPECT_EQ(b.rom, a.rom);
    EXPECT_EQ(b.ids, a.ids);
    EXPECT_EQ(b.eeprom, afterSave(a).eeprom);
    // A second save gives the same file: the writer's output is a fixed point.
    EXPECT_EQ(again[k].output, o[k].output);
    EXPECT_EQ(o[k].output.size() - o[k].output.rfind(kEnd), kEnd.size());
    EXPECT_EQ(o[k].output.find('x'), std::string::npos);
  }
  EXPECT_EQ(again[4].image.keyByte(0, 0), 0xAA);
  EXPECT_EQ(again[4].image.keyByte(15, 31), 0x5A);
  EXPECT_EQ(again[4].image.unitAddress(), "\x99\x34\x56\x78");
}

// The digits are hexadecimal whatever BASE holds when the save runs.
TEST(Writer, IndependentOfBase) {
  std::string in = fixture("t5100-classic.hex");
  std::vector<Outcome> o = runJobs({{in, "", true, ""}, {in, "DECIMAL", true, ""}, {in, "2 BASE !", true, ""}});
  EXPECT_EQ(o[1].output, o[0].output);
  EXPECT_EQ(o[2].output, o[0].output);
  // and BASE is back as it was
  TempDir dir;
  EXPECT_EQ(say("HEX BUFFERS \" " + dir.file("out.hex") +
                "\" 1001 FILE DROP hFile ! DECIMAL WRITE-IMAGE hFile @ CLOSE DROP BASE ?"),
            "10 ");
}

// Every byte that a file gives survives a save without edits, at its address
// as intelhex reads both files; the save adds only blank words inside the
// runs it writes: program words FF 3F, EEPROM bytes FF 00.
TEST(Writer, KeepsEveryByteOfTheFile) {
  if (!haveOtherReaders()) GTEST_SKIP() << kOtherReadersMissing;
  // The fixture with more records before its end-of-file record.
  auto plusRecords = [](const std::string& name, const std::vector<std::string>& more) {
    std::string text = fixture(name);
    size_t end = text.rfind(":00000001FF");
    return text.substr(0, end) + join(more) + text.substr(end);
  };
  struct Input {
    std::string name;
    std::string text;
    std::vector<uint32_t> kept;  // addresses of bytes that are not blank fill
  };
  const std::vector<Input> inputs = {
      {"PIC16F88: configuration word 2", fixture("t5100-16f88.hex"), {0x4010, 0x4011}},
      {"classic: a word between the user ID and the configuration word",
       plusRecords("t5100-classic.hex", {record(0x400A, 0, {0x05, 0x10})}), {0x400A, 0x400B}},
      {"classic: the word before the configuration word, and word 2",
       plusRecords("t5100-classic.hex", {record(0x400C, 0, {0x18, 0x3F}), record(0x4010, 0, {0xFC, 0x3F})}),
       {0x400D, 0x4011}},
      {"1840: words after the user ID and after the configuration words",
       plusRecords("t5100-1840.hex", {record(0x0008, 0, {0x21}), record(0x000C, 0, {0x43, 0x05}),
                                       record(0x0012, 0, {0x65}), record(0x001F, 0, {0x07})}),
       {0x10008, 0x1000C, 0x10012, 0x1001F}},
      {"1840: EEPROM words with a high byte, the last one FF 01",
       plusRecords("t5100-1840.hex", {record(0xE050, 0, {0xA5, 0x01}), record(0xE1FE, 0, {0xFF, 0x01})}),
       {0x1E051, 0x1E1FF}},
  };
  std::vector<Job> jobs;
  for (const Input& in : inputs) jobs.push_back({in.text, "", true, ""});
  std::vector<Outcome> o = runJobs(jobs);
  for (size_t k = 0; k < inputs.size(); ++k) {
    SCOPED_TRACE(inputs[k].name);
    ASSERT_EQ(o[k].image.flag, 1);
    bool is1840 = o[k].image.is1840 == 1;
    ByteMap given = intelHexBytes(inputs[k].text);
    ByteMap saved = intelHexBytes(o[k].output);
    for (uint32_t a : inputs[k].kept) EXPECT_EQ(given.count(a), 1u) << std::hex << a;
    std::vector<uint32_t> lost, added;
    for (const auto& [address, byte] : given) {
      auto at = saved.find(address);
      if (at == saved.end() || at->second != byte) lost.push_back(address);
    }
    uint32_t ee = is1840 ? 0x1E000 : 0x4200;
    for (const auto& [address, byte] : saved) {
      if (given.count(address)) continue;
      bool eeprom = address >= ee && address < ee + 0x200;
      unsigned fill = address % 2 == 0 ? 0xFF : eeprom ? 0x00 : 0x3F;
      if (byte != fill) added.push_back(address);
    }
    EXPECT_EQ(lost, std::vector<uint32_t>{}) << "bytes lost or changed";
    EXPECT_EQ(added, std::vector<uint32_t>{}) << "bytes the file did not give";
  }
}

TEST(Writer, OtherToolsReadTheFiles) {
  if (!haveOtherReaders()) GTEST_SKIP() << kOtherReadersMissing;
  Image gap = minimalImage(false);
  gap.body.push_back(record(0x4200 + 80, 0, {0x55, 0x00}));
  gap.body.push_back(record(0x0000, 0, {0x01, 0x28}));
  std::vector<Outcome> o = runJobs({{fixture("t5100-1840.hex"), "", true, ""},
                                    {fixture("t5100-classic.hex"), "", true, ""},
                                    {minimalImage(true).text(), "", true, ""},
                                    {gap.text(), "", true, ""}});
  for (size_t k = 0; k < o.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(o[k].image.flag, 1);
    expectOtherReadersSee(o[k].output, o[k].image);
  }
}

}  // namespace
}  // namespace tarn::test::device
