/*
 * Drives the editor's core image through generated Forth scripts and turns what it leaves behind
 * into values that tests can compare. runJobs writes the input files, has the script dump the
 * device buffers after each job, and cuts the dumps into DeviceImage fields at fixed offsets, so
 * DUMP-TO in kHarness and runJobs must agree on the layout. savedRuns predicts the bytes a save
 * writes; afterSave builds on it for a second read, expectedBytes for the check with srec_cat and
 * intelhex. The record builders make Intel HEX text without running the image.
 */
#include "tests/editor/device_harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "tests/support/fixtures.h"
#include "tests/support/forth_run.h"

namespace tarn::test::device {

std::string editorCoreExe() { return buildDir() + "/editor-core.exe"; }

std::string fixture(const std::string& name) {
  std::string text = readAll(fixturePath(name));
  if (text.empty()) ADD_FAILURE() << "no fixture " << name;
  return text;
}

namespace {

// Little-endian: the bytes FF 3F give 0x3FFF. The casts keep bytes from 0x80 up from
// sign-extending, and at() throws when the word lies past the end.
unsigned word(const std::string& s, unsigned i) {
  return static_cast<uint8_t>(s.at(2 * i)) | static_cast<uint8_t>(s.at(2 * i + 1)) << 8;
}

// A 32-bit little-endian cell, read from its top byte down; FF FF FF FF comes out as -1.
int cellAt(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(s.at(at + k));
  return static_cast<int>(v);
}

// Words every job uses, typed at the prompt before the jobs (BASE 16).
const char* const kHarness = R"(HEX BUFFERS
0 VARIABLE RESULT  0 VARIABLE DEPTH0
: PARSE-FILE ( name -- )  0 FILE DROP >R HERE 10000 R READ DROP fSize ! R> CLOSE DROP
  HEX-PARSE RESULT ! DEPTH DEPTH0 ! ;
: READ-FILE ( name -- )  0 FILE DROP >R  R HEX-READ RESULT ! DEPTH DEPTH0 !  R> CLOSE DROP ;
: DUMP-TO ( name -- )  1001 FILE DROP >R  ROM 4200 R WRITE DROP  IDCFG 20 R WRITE DROP
  1840? 4 R WRITE DROP  RESULT 4 R WRITE DROP  DEPTH0 4 R WRITE DROP  fSize 4 R WRITE DROP
  REFUSAL COUNT R WRITE DROP  R> CLOSE DROP ;
: OUT-FILE ( name -- )  1001 FILE DROP hFile !  #HEX-OUT 0! ;
: END-FILE ( -- )  FLUSH-OUT  hFile @ CLOSE DROP hFile 0! ;
: SAVE-TO ( name -- )  2 FILE DROP hFile ! WRITE-IMAGE END-FILE ;
)";

// The reports of the interpreter and of machine faults, as tarn-compile
// recognises them.
const std::regex kErrorReport(
    "\\? (Underflow |Unbalanced |Name missed |Compile only |Execute only |Fence |"
    "Declare vocabulary |Error |(Access violation|Invalid instruction|Division by zero|"
    "Division overflow|Not a function|Callback return broken) at [0-9A-F]{8} |)\r\n");

void checkTranscript(const RunResult& r) {
  std::smatch m;
  if (std::regex_search(r.out, m, kErrorReport)) {
    size_t from = static_cast<size_t>(std::max<long>(0, m.position(0) - 200));
    ADD_FAILURE() << "error report in the transcript:\n" << r.out.substr(from, 240);
  }
  if (!r.err.empty()) ADD_FAILURE() << "standard error: " << r.err;
}

// The space after the opening quote ends the Forth word that reads the literal; it is not part of
// the path. The path itself must hold no double quote.
std::string quoted(const std::string& path) { return "\" " + path + "\""; }

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, or the loop would not end.
void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size())
    s.replace(at, what.size(), with);
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

unsigned DeviceImage::eepromWord(unsigned i) const { return word(eeprom, i); }
unsigned DeviceImage::uidWord(unsigned i) const { return word(uid, i); }
unsigned DeviceImage::configWord(unsigned i) const { return word(config, i); }
std::string DeviceImage::unitAddress() const {
  std::string ua;
  for (unsigned i = 10; i < 14; ++i) ua.push_back(static_cast<char>(eepromByte(i)));
  return ua;
}

// The jobs share one process, so variables and definitions set by one job's Forth lines stay in
// force for the later ones. All files are written before the process starts; the script only
// refers to them by job number.
std::vector<Outcome> runJobs(const std::vector<Job>& jobs) {
  TempDir dir;
  std::string script = kHarness;
  for (size_t k = 0; k < jobs.size(); ++k) {
    const Job& job = jobs[k];
    std::string n = std::to_string(k);
    std::string out = quoted(dir.file("o" + n + ".hex"));
    if (job.hex) {
      writeAll(dir.file("i" + n + ".hex"), *job.hex);
      script += quoted(dir.file("i" + n + ".hex")) + " " + job.reader + "\n";
    }
    std::string forth = job.forth;
    replaceAll(forth, "$OUT", out);
    if (!forth.empty()) script += forth + "\n";
    // The dump comes before the save, so the image shows the buffers that WRITE-IMAGE was given,
    // not what it left.
    script += quoted(dir.file("d" + n + ".bin")) + " DUMP-TO\n";
    if (job.save) {
      // The old file exists before the save even when oldFile is empty, so hasOutput is true for a
      // save job whether or not anything was written.
      writeAll(dir.file("o" + n + ".hex"), job.oldFile);
      script += out + " SAVE-TO\n";
    }
  }
  RunResult r = runImage(editorCoreExe(), script);
  checkTranscript(r);
  std::vector<Outcome> outcomes(jobs.size());
  for (size_t k = 0; k < jobs.size(); ++k) {
    std::string n = std::to_string(k);
    std::string dump = readAll(dir.file("d" + n + ".bin"));
    // The least a dump can hold: ROM with EEPROM (0x4200), IDCFG (0x20) and four cells of 4 bytes.
    // The refusal text follows from 0x4230 and may be empty. A job with a shorter dump keeps the
    // -1 defaults.
    if (dump.size() < 0x4200 + 0x20 + 16) {
      ADD_FAILURE() << "job " << k << ": no dump of the buffers";
      continue;
    }
    DeviceImage& im = outcomes[k].image;
    im.rom = dump.substr(0, 0x4000);
    im.eeprom = dump.substr(0x4000, 0x200);
    im.ids = dump.substr(0x4200, 0x20);
    im.uid = im.ids.substr(0, 8);
    im.config = im.ids.substr(0x0E, 4);
    im.is1840 = cellAt(dump, 0x4220);
    im.flag = cellAt(dump, 0x4224);
    im.depth = cellAt(dump, 0x4228);
    im.size = cellAt(dump, 0x422C);
    im.refusal = dump.substr(0x4230);
    std::string outPath = dir.file("o" + n + ".hex");
    outcomes[k].hasOutput = exists(outPath);
    if (outcomes[k].hasOutput) outcomes[k].output = readAll(outPath);
  }
  return outcomes;
}

std::vector<std::string> sayEach(const std::vector<std::string>& lines) {
  std::string script;
  for (const std::string& l : lines) script += l + "\n";
  RunResult r = runImage(editorCoreExe(), script);
  checkTranscript(r);
  std::vector<std::string> said;
  const std::string banner = "\r\nTarn Forth 1.0\r\n";
  size_t at = r.out.compare(0, banner.size(), banner) == 0 ? banner.size() : 0;
  for (const std::string& l : lines) {
    std::string echo = l + "\r\n";
    // Without the expected echo the position stays where it was, so the next line is still looked
    // for from there and the result keeps one entry a line.
    if (r.out.compare(at, echo.size(), echo) != 0) {
      said.push_back("<no echo of " + l + ">");
      continue;
    }
    at += echo.size();
    // The transcript "1  Ok" gives "1 ", since the second space belongs to the prompt. If no Ok
    // follows, the rest of the transcript is taken as this line's output.
    size_t ok = r.out.find(" Ok\r\n", at);
    if (ok == std::string::npos) ok = r.out.size();
    said.push_back(r.out.substr(at, ok - at));
    at = std::min(r.out.size(), ok + 5);
  }
  return said;
}

std::string say(const std::string& line) { return sayEach({line}).front(); }

// The count field has two digits, so data may hold at most 255 bytes. Example: 01 02 03 04 at
// address 0 sums to 4 + 10 = 0x0E, and the checksum is F2.
std::string record(uint16_t address, uint8_t type, const std::vector<uint8_t>& data) {
  char buf[16];
  std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size() & 0xFF),
                address, type);
  std::string r = buf;
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  for (uint8_t b : data) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    r += buf;
    sum += b;
  }
  std::snprintf(buf, sizeof buf, "%02X", -sum & 0xFF);
  return r + buf;
}

// Addresses are cut to 16 bits; data in the upper region needs an extended address record put
// before these by the caller. No bytes give no records.
std::vector<std::string> dataRecords(uint16_t address, const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size(); at += 16) {
    size_t n = std::min<size_t>(16, bytes.size() - at);
    lines.push_back(record(static_cast<uint16_t>(address + at), 0,
                           std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + n)));
  }
  return lines;
}

std::vector<uint8_t> littleEndian(const std::vector<unsigned>& words) {
  std::vector<uint8_t> bytes;
  for (unsigned w : words) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

std::string join(const std::vector<std::string>& lines, const std::string& end, bool lastEnd) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    s += lines[i];
    if (lastEnd || i + 1 < lines.size()) s += end;
  }
  return s;
}

std::vector<std::string> Image::lines() const {
  std::vector<std::string> l = body;
  l.push_back(eof);
  return l;
}

// Slots are 32 words long, so slot 2 is words 0x240 to 0x25F, with zero low bytes. Elsewhere the
// low byte varies with the address: word 0x200 gives 0xE03 & 0xFF, so 0x3403.
unsigned minimalKeyWord(unsigned w) {
  unsigned slot = (w - 0x200) / 32;
  return 0x3400 | (slot == 2 ? 0 : (w * 7 + 3) & 0xFF);
}

Image minimalImage(bool is1840) {
  std::vector<unsigned> keys;
  for (unsigned w = 0x200; w < 0x400; ++w) keys.push_back(minimalKeyWord(w));
  std::vector<unsigned> eeprom(32, 0xFF);
  eeprom[10] = 0xAB;
  eeprom[11] = 0xCD;
  eeprom[12] = 0xEF;
  eeprom[13] = 0x01;
  eeprom[30] = 0x22;
  eeprom[31] = 0x72;
  Image im;
  // Program word 0x200 is byte address 0x400, as a word takes two bytes in the file.
  im.body = dataRecords(0x400, littleEndian(keys));
  // Sets the upper address half to 1, so that the EEPROM records at 0xE000 land at 0x1E000, where
  // savedRuns expects them.
  if (is1840) im.body.push_back(":020000040001F9");
  for (const std::string& l : dataRecords(is1840 ? 0xE000 : 0x4200, littleEndian(eeprom)))
    im.body.push_back(l);
  return im;
}

// Only the tail is trimmed: blank words before the last word below blank stay counted. A buffer of
// nothing but blank words gives 0.
size_t trimmedLength(const std::string& buffer, unsigned blank) {
  size_t n = buffer.size();
  while (n >= 2 && word(buffer, static_cast<unsigned>(n / 2 - 1)) >= blank) n -= 2;
  return n;
}

std::vector<SavedRun> savedRuns(const DeviceImage& im) {
  std::vector<SavedRun> runs;
  // The run keeps a member pointer instead of a reference, so afterSave can put the bytes into
  // another image's buffer.
  auto add = [&](uint32_t address, std::string DeviceImage::*buffer, size_t offset, size_t len,
                 unsigned blank) {
    std::string bytes = (im.*buffer).substr(offset, len);
    bytes.resize(trimmedLength(bytes, blank));
    if (!bytes.empty()) runs.push_back({address, buffer, offset, bytes});
  };
  add(0, &DeviceImage::rom, 0, 0x4000, 0x3FFF);
  uint32_t ids = im.is1840 ? 0x10000 : 0x4000;
  // The areas are trimmed one by one, so blank words at the end of one are left out even when the
  // next holds data.
  add(ids, &DeviceImage::ids, 0, 8, 0x3FFF);
  add(ids + 8, &DeviceImage::ids, 8, 6, 0x3FFF);
  add(ids + 0x0E, &DeviceImage::ids, 0x0E, 4, 0x3FFF);
  if (im.is1840) add(ids + 0x12, &DeviceImage::ids, 0x12, 0x0E, 0x3FFF);
  // The words the file did not give are erased EEPROM bytes, FF 00; those
  // at the end are left out, and only those.
  std::string ee = im.eeprom;
  // Blank words between given ones are written as FF 00, so they are changed before trimming.
  for (size_t i = 0; i + 1 < ee.size(); i += 2)
    if (ee.compare(i, 2, "\xFF\x3F") == 0) ee[i + 1] = 0;
  // trimmedLength does not serve here: its test is "at or above blank", and with 0x00FF it would
  // also drop real words such as 0x0100.
  size_t n = ee.size();
  while (n >= 2 && ee.compare(n - 2, 2, std::string("\xFF\x00", 2)) == 0) n -= 2;
  if (n > 0) runs.push_back({im.is1840 ? 0x1E000u : 0x4200u, &DeviceImage::eeprom, 0, ee.substr(0, n)});
  return runs;
}

// Starts from all-blank buffers and lays the runs of the original image over them, so whatever the
// save leaves out reads as 3FFF. Flag, depth, size and refusal are merely copied and predict
// nothing.
DeviceImage afterSave(const DeviceImage& im) {
  DeviceImage b = im;
  for (std::string* buffer : {&b.rom, &b.eeprom, &b.ids})
    for (size_t i = 0; i + 1 < buffer->size(); i += 2) buffer->replace(i, 2, "\xFF\x3F");
  for (const SavedRun& r : savedRuns(im)) (b.*r.buffer).replace(r.offset, r.bytes.size(), r.bytes);
  // uid and config are copies of parts of ids and must be cut again after ids changes.
  b.uid = b.ids.substr(0, 8);
  b.config = b.ids.substr(0x0E, 4);
  return b;
}

namespace {

ByteMap expectedBytes(const DeviceImage& im) {
  ByteMap m;
  for (const SavedRun& r : savedRuns(im))
    for (size_t i = 0; i < r.bytes.size(); ++i)
      m[r.address + static_cast<uint32_t>(i)] = static_cast<uint8_t>(r.bytes[i]);
  return m;
}

const char* const kPython = "/usr/bin/python3";

}  // namespace

const char* const kOtherReadersMissing =
    "needs srec_cat (Debian srecord) and Python's intelhex (python3-intelhex)";

bool haveOtherReaders() {
  int status = 0;
  runCommand(std::string(kPython) + " -c 'import intelhex' 2>/dev/null", status);
  return status == 0 && haveCommand("srec_cat");
}

void expectOtherReadersSee(const std::string& text, const DeviceImage& image) {
  TempDir dir;
  std::string hex = dir.file("f.hex");
  std::string bin = dir.file("f.bin");
  writeAll(hex, text);
  ByteMap want = expectedBytes(image);
  int status = 0;

  // Standard error is captured too, so that a mere warning fails the empty-output check below.
  std::string said = runCommand("srec_cat " + hex + " -Intel -o " + bin + " -Binary 2>&1", status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said, "");
  std::string data = readAll(bin);
  if (want.empty()) {
    EXPECT_EQ(data, "");
  } else {
    // The binary file starts at address 0 and ends with the highest byte given. Bytes in the gaps
    // are not compared here; the intelhex map below also shows surplus addresses.
    EXPECT_EQ(data.size(), want.rbegin()->first + 1);
    for (const auto& [address, byte] : want) {
      if (address >= data.size() || static_cast<uint8_t>(data[address]) != byte) {
        ADD_FAILURE() << "srec_cat reads another byte at " << std::hex << address;
        break;
      }
    }
  }

  EXPECT_EQ(intelHexBytes(text), want) << "intelhex reads other bytes";
}

ByteMap intelHexBytes(const std::string& text) {
  TempDir dir;
  std::string hex = dir.file("f.hex");
  writeAll(hex, text);
  int status = 0;
  std::string said = runCommand(std::string(kPython) +
                                    " -c 'import sys, intelhex\n"
                                    "h = intelhex.IntelHex(sys.argv[1])\n"
                                    "print(\" \".join(\"%X:%X\" % (a, h[a]) for a in h.addresses()))' " +
                                    hex + " 2>&1",
                                status);
  EXPECT_EQ(status, 0) << said;
  ByteMap got;
  // After a failure the output is an error message, not pairs, so nothing is parsed and the map
  // stays empty.
  std::istringstream in(status == 0 ? said : "");
  for (std::string pair; in >> pair;) {
    size_t colon = pair.find(':');
    got[static_cast<uint32_t>(std::stoul(pair.substr(0, colon), nullptr, 16))] =
        static_cast<uint8_t>(std::stoul(pair.substr(colon + 1), nullptr, 16));
  }
  return got;
}

// status is what pclose returns, a wait status: 0 means success, but exit code 1 arrives as 256 on
// Linux. It is -1 when the pipe cannot be opened.
std::string runCommand(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  status = pclose(p);
  return out;
}

bool haveCommand(const std::string& name) {
  int status = 0;
  runCommand("command -v " + name + " >/dev/null 2>&1", status);
  return status == 0;
}

}  // namespace tarn::test::device
