// Running the editor's core image (editor-core.exe) on HEX files: batches of
// jobs in one process, the device buffers read back as bytes, and builders of
// Intel HEX text for the cases.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarn::test::device {

std::string editorCoreExe();
// The text of a file in tests/editor/fixtures/hex.
std::string fixture(const std::string& name);

// The device buffers and the reader's verdict after one job.
struct DeviceImage {
  int flag = -1;        // what HEX-PARSE left
  int depth = -1;       // the data stack depth after it (0 when balanced)
  int is1840 = -1;      // 1840?
  std::string rom;      // 0x4000 bytes
  std::string eeprom;   // 0x200 bytes
  std::string ids;      // IDCFG, 0x20 bytes: region offsets 0-0x1F
  std::string uid;      // 8 bytes, ids from 0
  std::string config;   // 4 bytes, ids from 0x0E
  int size = -1;        // fSize
  std::string refusal;  // the text of REFUSAL

  uint8_t romByte(unsigned i) const { return static_cast<uint8_t>(rom.at(i)); }
  unsigned romWord(unsigned w) const { return romByte(2 * w) | romByte(2 * w + 1) << 8; }
  uint8_t eepromByte(unsigned i) const { return static_cast<uint8_t>(eeprom.at(2 * i)); }
  unsigned eepromWord(unsigned i) const;
  unsigned uidWord(unsigned i) const;
  unsigned configWord(unsigned i) const;
  uint8_t keyByte(unsigned slot, unsigned j) const { return romByte(0x400 + 64 * slot + 2 * j); }
  std::string keyTable() const { return rom.substr(0x400, 0x400); }
  std::string unitAddress() const;  // EEPROM bytes 10-13
};

// One job: parse a HEX text (when given) with the harness word reader, then
// run Forth lines (BASE 16),
// then, when save is set, write the image with WRITE-IMAGE into a file that
// held oldFile. In forth, $OUT stands for the job's output file name as a
// string literal (the words OUT-FILE and END-FILE open it for writing and
// close it), so a job can write anything there itself.
struct Job {
  std::optional<std::string> hex;
  std::string forth;
  bool save = false;
  std::string oldFile;
  // PARSE-FILE: 64 KiB of the file to HERE and HEX-PARSE; READ-FILE: HEX-READ.
  std::string reader = "PARSE-FILE";
};

struct Outcome {
  DeviceImage image;        // the buffers after the parse and the Forth lines
  std::string output;       // the output file after the job, when one was made
  bool hasOutput = false;
};

// Runs all jobs in one process of editor-core.exe. Fails the current test
// when the transcript holds an error report or a machine fault.
std::vector<Outcome> runJobs(const std::vector<Job>& jobs);
inline Outcome runJob(const Job& job) { return runJobs({job}).front(); }
inline DeviceImage parse(const std::string& hex) { return runJob({hex, "", false, ""}).image; }

// What each line prints in editor-core.exe before its " Ok", one entry a line.
std::vector<std::string> sayEach(const std::vector<std::string>& lines);
std::string say(const std::string& line);

// Intel HEX text.
std::string record(uint16_t address, uint8_t type, const std::vector<uint8_t>& data);
// Data records of at most 16 bytes from address on.
std::vector<std::string> dataRecords(uint16_t address, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> littleEndian(const std::vector<unsigned>& words);
// The lines joined by end, with end after the last one too when lastEnd.
std::string join(const std::vector<std::string>& lines, const std::string& end = "\n",
                 bool lastEnd = true);

// The smallest image of each layout that the reader accepts: a key table in
// which slot 2 is switched off, the UA AB CD EF 01 and the signature; the
// lines before the end-of-file record and that record.
struct Image {
  std::vector<std::string> body;
  std::string eof = ":00000001FF";
  std::vector<std::string> lines() const;
  std::string text(const std::string& end = "\n") const { return join(lines(), end); }
};
Image minimalImage(bool is1840);
unsigned minimalKeyWord(unsigned word);  // the program word of the key table

// The byte count of a buffer up to its last 16-bit word below blank: what
// the writer writes of it.
size_t trimmedLength(const std::string& buffer, unsigned blank);

// A run of bytes that a save writes: its HEX address (0x10000 and up in the
// upper region) and where the bytes come from.
struct SavedRun {
  uint32_t address;
  std::string DeviceImage::*buffer;
  size_t offset;
  std::string bytes;
};
// The runs a save of image writes, in the order it writes them: the ROM, the
// ID and configuration areas, the EEPROM (its blank words as FF 00).
std::vector<SavedRun> savedRuns(const DeviceImage& image);
// The buffers that a read of the saved file gives.
DeviceImage afterSave(const DeviceImage& image);

// Two readers of Intel HEX that nobody here wrote: srec_cat (srecord) and
// Python's intelhex. expectOtherReadersSee checks that both accept the text
// and read from it exactly the bytes that a save of image writes, each at
// its address in the file's layout.
bool haveOtherReaders();
extern const char* const kOtherReadersMissing;
void expectOtherReadersSee(const std::string& hex, const DeviceImage& image);
// The bytes of an Intel HEX text as Python's intelhex reads them, by address.
using ByteMap = std::map<uint32_t, uint8_t>;
ByteMap intelHexBytes(const std::string& hex);

// Runs a command, its standard output captured; the exit status in status.
std::string runCommand(const std::string& command, int& status);
bool haveCommand(const std::string& name);

}  // namespace tarn::test::device
