// A tarn that carries an image appended to its own file: finding the image
// by the trailer, refusing a damaged one, running the image with every
// argument exactly as `tarn IMAGE ARGS...` does, and SAVE from it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/appended_image.h"
#include "tests/support/forth_run.h"
#include "tests/support/tarn_process.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// forth-plain.exe (forth.exe leaving its arguments to ARG) appended to a
// copy of build/tarn by tarn --bundle.
std::string bundle() { return buildDir() + "/forth-appended"; }

std::string little64(uint64_t v) {
  std::string s;
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

std::string trailer(uint64_t offset, uint64_t length, const std::string& mark = appended::kMark) {
  return little64(offset) + little64(length) + mark;
}

std::string realPath(const std::string& path) {
  char full[PATH_MAX];
  return realpath(path.c_str(), full) ? std::string(full) : path;
}

// A copy of the bundle with the bytes at `at` (from the end when negative)
// replaced, runnable.
std::string damagedCopy(const TempDir& dir, long at, const std::string& bytes) {
  std::string copy = dir.file("damaged");
  std::string file = readAll(bundle());
  size_t where = at < 0 ? file.size() - static_cast<size_t>(-at) : static_cast<size_t>(at);
  file.replace(where, bytes.size(), bytes);
  writeAll(copy, file);
  fs::permissions(copy, fs::perms::owner_all);
  return copy;
}

// ---- the trailer ----

struct TrailerCase {
  const char* name;
  std::string file;
  bool found;    // an image is there
  bool damaged;  // the trailer is refused
  uint64_t offset = 0, length = 0;
};

TEST(AppendedImage, TrailerIsFoundCheckedOrAbsent) {
  const std::string program(40, 'P'), image = "MZimage";
  const uint64_t p = program.size(), n = image.size();
  const std::string nearlyMark = "TARN-APPENDED-2\n";
  const std::vector<TrailerCase> cases = {
      {"a plain program", program + image, false, false},
      {"shorter than a trailer", "MZ", false, false},
      {"the mark alone would not fit", std::string(appended::kMark), false, false},
      {"an image and its trailer", program + image + trailer(p, n), true, false, p, n},
      {"a mark that differs in one byte", program + image + trailer(p, n, nearlyMark), false,
       false},
      {"no length", program + image + trailer(p + n, 0), false, true},
      {"a length that passes the file's start", image + trailer(0, n + 1), false, true},
      {"an offset one too far", program + image + trailer(p + 1, n), false, true},
      {"an offset one short", program + image + trailer(p - 1, n), false, true},
      {"a length one short", program + image + trailer(p, n - 1), false, true},
      {"a length near 2^64", program + image + trailer(p + n + 1, UINT64_MAX), false, true},
  };
  TempDir dir;
  for (const TrailerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file("program");
    writeAll(path, c.file);
    if (c.damaged) {
      EXPECT_THROW(appended::find(path), appended::DamagedTrailer);
      continue;
    }
    auto span = appended::find(path);
    ASSERT_EQ(span.has_value(), c.found);
    if (!span) continue;
    EXPECT_EQ(span->offset, c.offset);
    ASSERT_TRUE(span->length.has_value());
    EXPECT_EQ(*span->length, c.length);
  }
  EXPECT_FALSE(appended::find(dir.file("missing")).has_value());
}

TEST(AppendedImage, BundleEndsInTheTrailerOfItsImage) {
  std::string file = readAll(bundle());
  std::string image = readAll(plainForthExe());
  std::string tarn = readAll(buildDir() + "/tarn");
  ASSERT_EQ(file.size(), tarn.size() + image.size() + appended::kTrailerBytes);
  EXPECT_EQ(file.substr(0, tarn.size()), tarn);
  EXPECT_EQ(file.substr(tarn.size(), image.size()), image);
  EXPECT_EQ(file.substr(tarn.size() + image.size()), trailer(tarn.size(), image.size()));
}

// ---- running it ----

// Prints the command line and the first three arguments, each in brackets.
constexpr char kShowArguments[] =
    ": SHOW  91 EMIT COUNT TYPE 93 EMIT CR ;\n"
    "CMD-LINE SHOW ARG SHOW ARG SHOW ARG SHOW\n"
    "7 BYE\n";

TEST(AppendedImage, ImageGetsEveryArgumentAsFromTarnImage) {
  const std::vector<std::vector<std::string>> argumentLists = {
      {},
      {"one"},
      {"two words", "back\\slash", "a \"quote\""},
      {"--help"},
      {"--version", "--no-console"},
      {"--frob"},
      {"--", "x"},
  };
  for (const auto& args : argumentLists) {
    std::string shown;
    for (const auto& a : args) shown += "<" + a + ">";
    SCOPED_TRACE(shown);
    std::vector<std::string> plainArgs{plainForthExe()};
    plainArgs.insert(plainArgs.end(), args.begin(), args.end());
    Process plain(plainArgs, {}, kShowArguments);
    Process carried(Program{bundle()}, args, {}, kShowArguments);
    ASSERT_EQ(plain.wait(), 7);
    EXPECT_EQ(carried.wait(), 7);
    ASSERT_NE(plain.out().find("Tarn Forth"), std::string::npos) << plain.out();
    EXPECT_EQ(carried.out(), plain.out());
    EXPECT_EQ(carried.err(), "");
    if (!args.empty()) {
      EXPECT_NE(carried.out().find("\n[" + args[0] + "]\r\n"), std::string::npos);
    }
  }
}

TEST(AppendedImage, DamagedTrailerIsRefusedWithOneLine) {
  TempDir dir;
  // The length field, one larger than the image.
  uint64_t length = readAll(plainForthExe()).size();
  std::string copy = damagedCopy(dir, -24, little64(length + 1));
  Process p(Program{copy}, {"--help"}, {}, "1 BYE\n");
  EXPECT_EQ(p.wait(), 2);
  EXPECT_EQ(p.out(), "");
  EXPECT_EQ(p.err(), "tarn: " + realPath(copy) +
                         ": the trailer of the image appended to this program is damaged\n");
}

TEST(AppendedImage, DamagedImageIsRefusedByTheLoader) {
  TempDir dir;
  uint64_t tarnSize = readAll(buildDir() + "/tarn").size();
  std::string copy = damagedCopy(dir, static_cast<long>(tarnSize), "XZ");
  Process p(Program{copy}, {}, {}, "1 BYE\n");
  EXPECT_EQ(p.wait(), 2);
  EXPECT_EQ(p.out(), "");
  EXPECT_EQ(p.err(), "tarn: " + realPath(copy) + ": not an executable (no MZ signature)\n");
}

// SAVE copies the headers from the running image's own file: from the
// carried image, not from the program in front of it. What it writes is a
// plain image, the same as SAVE from `tarn forth.exe` writes.
TEST(AppendedImage, SaveWritesAPlainImage) {
  TempDir dir;
  auto input = [&](const std::string& name) {
    return ": HI .\" saved and started\" CR ;\nSAVE " + dir.file(name) + "\n0 BYE\n";
  };
  Process carried(Program{bundle()}, {}, {}, input("carried.exe"));
  Process plain({plainForthExe()}, {}, input("plain.exe"));
  ASSERT_EQ(carried.wait(), 0) << carried.out() << carried.err();
  ASSERT_EQ(plain.wait(), 0);
  std::string saved = readAll(dir.file("carried.exe"));
  ASSERT_GT(saved.size(), 0x400u);
  EXPECT_EQ(saved, readAll(dir.file("plain.exe")));
  EXPECT_EQ(saved.substr(0, 2), "MZ");
  EXPECT_FALSE(appended::find(dir.file("carried.exe")).has_value());

  Process started({dir.file("carried.exe")}, {}, "HI 0 BYE\n");
  EXPECT_EQ(started.wait(), 0);
  EXPECT_NE(started.out().find("\nsaved and started\r\n"), std::string::npos) << started.out();
}

// tarn --bundle makes a program that can be run; it refuses a machine that
// carries an image already (the trailer read is the last one: a second
// would hide the first), an image that is none, and files that are not
// there, and then leaves no file behind.
TEST(AppendedImage, BundleMakesAProgramOrRefusesAndLeavesNothing) {
  TempDir dir;
  std::string made = dir.file("mine");
  Process ok({"--bundle", forthExe(), made}, {});
  ASSERT_EQ(ok.wait(), 0) << ok.err();
  EXPECT_EQ(ok.out(), "");
  EXPECT_EQ(modeOf(made) & 0100, 0100u);
  Process run(Program{made}, {}, {}, "6 7 * . 0 BYE\n");
  EXPECT_EQ(run.wait(), 0);
  EXPECT_NE(run.out().find("42 "), std::string::npos) << run.out();

  writeAll(dir.file("text"), "no image");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string out = dir.file("out");
  for (const Case& c :
       {Case{{"--machine", bundle(), forthExe(), out}, bundle() + ": carries an image already"},
        Case{{forthExe() + ".missing", out}, forthExe() + ".missing: cannot be read"},
        Case{{dir.file("text"), out}, dir.file("text") + ": no image (no MZ signature)"},
        Case{{"--machine", dir.file("none"), forthExe(), out}, dir.file("none") + ": cannot be read"},
        Case{{forthExe()}, "usage: tarn --bundle [--machine PROGRAM] IMAGE OUT"}}) {
    std::vector<std::string> args{"--bundle"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Process p(args, {});
    EXPECT_EQ(p.wait(), 2) << c.err;
    EXPECT_EQ(p.err(), "tarn: " + c.err + "\n");
    EXPECT_FALSE(fs::exists(out)) << c.err;
  }
  std::vector<std::string> names = dir.names();
  EXPECT_EQ(names, (std::vector<std::string>{"mine", "text"}));
}

}  // namespace
}  // namespace tarn::test
