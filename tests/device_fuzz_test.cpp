// Mutated images through HEX-PARSE: flipped, inserted and deleted characters
// of valid files, and records altered with a checksum made to fit. Never a
// fault or a hang; the verdict and the buffers are those of a second reading
// of the grammar (tests/device_hex_model.cpp); every accepted file survives a
// save and a second read. Deterministic: a fixed seed.
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "tests/device_harness.h"
#include "tests/device_hex_model.h"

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

unsigned wordAt(const std::string& b, size_t i) {
  return static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8;
}

// What a buffer reads back after a save: its trailing words not below blank
// are not written, so they come back as the blank program word.
std::string afterSave(std::string b, unsigned blank) {
  for (size_t n = b.size(); n >= 2 && wordAt(b, n - 2) >= blank; n -= 2) {
    b[n - 2] = '\xFF';
    b[n - 1] = '\x3F';
  }
  return b;
}

TEST(HexFuzz, MutatedImages) {
  std::mt19937 rng(kSeed);
  std::vector<std::string> base = seeds();
  std::vector<std::string> inputs;
  for (int k = 0; k < kMutants; ++k)
    inputs.push_back(mutate(base[static_cast<size_t>(k) % base.size()], rng, k % 3 == 0));

  std::vector<Job> jobs;
  for (const std::string& in : inputs) jobs.push_back({in, "", false, ""});
  std::vector<Outcome> read = runJobs(jobs);
  ASSERT_EQ(read.size(), inputs.size());

  std::vector<size_t> accepted;
  for (size_t k = 0; k < inputs.size(); ++k) {
    const DeviceImage& im = read[k].image;
    ModelImage want = modelParse(inputs[k]);
    ASSERT_TRUE(im.flag == 0 || im.flag == 1) << "input " << k << ": " << im.flag;
    ASSERT_EQ(im.depth, 0) << "input " << k;
    ASSERT_EQ(im.flag, want.flag) << "input " << k << ":\n" << inputs[k];
    ASSERT_EQ(im.is1840, want.is1840) << "input " << k;
    ASSERT_EQ(im.rom, want.rom) << "input " << k;
    ASSERT_EQ(im.eeprom, want.eeprom) << "input " << k;
    ASSERT_EQ(im.uid, want.uid) << "input " << k;
    ASSERT_EQ(im.config, want.config) << "input " << k;
    if (im.flag == 1) accepted.push_back(k);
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
    EXPECT_EQ(b.rom, afterSave(a.rom, 0x3FFF));
    EXPECT_EQ(b.uid, afterSave(a.uid, 0x3FFF));
    if (a.is1840) {
      EXPECT_EQ(b.config, afterSave(a.config, 0x3FFF));
    } else {
      EXPECT_EQ(b.config, afterSave(a.config.substr(0, 2), 0x3FFF) + "\xFF\x3F");
    }
    EXPECT_EQ(b.eeprom, afterSave(clearHighBytes(a.eeprom), 0xFF));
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
