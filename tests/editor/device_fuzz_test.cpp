// Mutated images through HEX-PARSE and through HEX-READ in small pieces:
// flipped, inserted and deleted characters of valid files, and records
// altered with a checksum made to fit. Never a fault or a hang; the verdict,
// the buffers and the reason of a refusal are those of a second reading of
// the grammar (tests/editor/device_hex_model.cpp); every accepted file survives a
// save and a second read. Deterministic: a fixed seed.
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "tests/editor/device_harness.h"
#include "tests/editor/device_hex_model.h"

namespace tarn::test::device {
namespace {

constexpr unsigned kSeed = 5100;
constexpr int kMutants = 800;

std::vector<std::string> seeds() {
  std::vector<std::string> s = {fixture("t5100-1840.hex"), fixture("t5100-classic.hex"),
                                minimalImage(true).text("\r\n"), minimalImage(false).text()};
  Image tail = minimalImage(false);
  s.push_back(join(tail.lines(), "\n", false));
  return s;
}

int hexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// Sets the last two digits of the line around at to the checksum of the rest.
void fixChecksum(std::string& s, size_t at) {
  size_t start = s.rfind(':', at);
  if (start == std::string::npos) return;
  size_t end = start + 1;
  while (end < s.size() && std::isxdigit(static_cast<unsigned char>(s[end])) &&
         !std::islower(static_cast<unsigned char>(s[end])))
    ++end;
  if (end - start < 11 || (end - start - 1) % 2 != 0) return;
  unsigned sum = 0;
  for (size_t i = start + 1; i + 2 < end; i += 2) sum += 16 * hexValue(s[i]) + hexValue(s[i + 1]);
  const char* digits = "0123456789ABCDEF";
  unsigned c = -sum & 0xFF;
  s[end - 2] = digits[c >> 4];
  s[end - 1] = digits[c & 15];
}

// Flips, insertions and deletions of characters; with fitted set, only
// digits changed in records whose checksums are then made to fit, which gets
// past the syntax to the address maps and the content tests.
std::string mutate(std::string s, std::mt19937& rng, bool fitted) {
  static const char kChars[] = "0123456789ABCDEF0123456789ABCDEFabcdef::\r\n\n  \t\x1A\0G";
  static const std::string kAlphabet(kChars, sizeof kChars - 1);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto character = [&]() {
    return pick(8) == 0 ? static_cast<char>(pick(256)) : kAlphabet[pick(kAlphabet.size())];
  };
  int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits && !s.empty(); ++e) {
    size_t at = pick(s.size());
    switch (fitted ? 3 : pick(4)) {
      case 0: s[at] = character(); break;
      case 1: s.insert(s.begin() + static_cast<long>(at), character()); break;
      case 2: s.erase(at, 1 + pick(3)); break;
      case 3:
        while (fitted && !std::isxdigit(static_cast<unsigned char>(s[at]))) at = pick(s.size());
        if (std::isxdigit(static_cast<unsigned char>(s[at])) && !std::islower(static_cast<unsigned char>(s[at]))) {
          s[at] = "0123456789ABCDEF"[pick(16)];
          fixChecksum(s, at);
        }
        break;
    }
  }
  return s;
}

TEST(HexFuzz, MutatedImages) {
  std::mt19937 rng(kSeed);
  std::vector<std::string> base = seeds();
  std::vector<std::string> inputs;
  for (int k = 0; k < kMutants; ++k)
    inputs.push_back(mutate(base[static_cast<size_t>(k) % base.size()], rng, k % 3 == 0));

  // The whole file at HERE for HEX-PARSE; then, in the same process, the file
  // read by HEX-READ in pieces of 13 bytes, which split records everywhere.
  std::vector<Job> jobs;
  for (const std::string& in : inputs) jobs.push_back({in, "", false, ""});
  jobs.push_back({std::nullopt, "0D CHUNK !", false, ""});
  for (const std::string& in : inputs) jobs.push_back({in, "", false, "", "READ-FILE"});
  std::vector<Outcome> read = runJobs(jobs);
  ASSERT_EQ(read.size(), 2 * inputs.size() + 1);

  std::vector<size_t> accepted;
  for (size_t j = 0; j < jobs.size(); ++j) {
    if (!jobs[j].hex) continue;
    size_t k = j % (inputs.size() + 1);
    SCOPED_TRACE(jobs[j].reader + ", input " + std::to_string(k));
    const DeviceImage& im = read[j].image;
    ModelImage want = modelParse(inputs[k]);
    ASSERT_TRUE(im.flag == 0 || im.flag == 1) << im.flag;
    ASSERT_EQ(im.depth, 0);
    ASSERT_EQ(im.flag, want.flag) << inputs[k];
    ASSERT_EQ(im.refusal, want.refusal) << inputs[k];
    ASSERT_EQ(im.is1840, want.is1840);
    ASSERT_EQ(im.rom, want.rom);
    ASSERT_EQ(im.eeprom, want.eeprom);
    ASSERT_EQ(im.ids, want.ids);
    if (j < inputs.size() && im.flag == 1) accepted.push_back(k);
  }
  RecordProperty("accepted", static_cast<int>(accepted.size()));
  // Enough of both verdicts that the test means something.
  EXPECT_GT(accepted.size(), inputs.size() / 10);
  EXPECT_LT(accepted.size(), inputs.size() * 9 / 10);

  std::vector<Job> saves;
  for (size_t k : accepted) saves.push_back({inputs[k], "", true, inputs[k]});
  std::vector<Outcome> saved = runJobs(saves);
  std::vector<Job> rereads;
  for (const Outcome& o : saved) rereads.push_back({o.output, "", false, ""});
  std::vector<Outcome> again = runJobs(rereads);
  for (size_t i = 0; i < accepted.size(); ++i) {
    const DeviceImage& a = saved[i].image;
    const DeviceImage& b = again[i].image;
    SCOPED_TRACE("input " + std::to_string(accepted[i]) + ":\n" + inputs[accepted[i]]);
    ASSERT_EQ(b.flag, 1);
    EXPECT_EQ(b.is1840, a.is1840);
    EXPECT_EQ(b.keyTable(), a.keyTable());
    EXPECT_EQ(b.unitAddress(), a.unitAddress());
    const DeviceImage want = afterSave(a);
    EXPECT_EQ(b.rom, want.rom);
    EXPECT_EQ(b.ids, want.ids);
    EXPECT_EQ(b.eeprom, want.eeprom);
  }
  // The files written from mutants, read by srec_cat and intelhex (a sample:
  // each is two processes).
  if (!haveOtherReaders()) GTEST_SKIP() << kOtherReadersMissing;
  for (size_t i = 0; i < accepted.size() && i < 6; ++i) {
    SCOPED_TRACE("input " + std::to_string(accepted[i]));
    expectOtherReadersSee(saved[i].output, saved[i].image);
  }
}

}  // namespace
}  // namespace tarn::test::device
