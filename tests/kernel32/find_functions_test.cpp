// FindFirstFileA, FindNextFileA and FindClose through KERNEL32's export
// table: the names that match, in their order, the record of each, the end
// of a search, and the handles of their own kind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel32/folder_search.h"
#include "tests/support/forth_run.h"
#include "tests/support/kernel32_host.h"
#include "win32/constants.h"
#include "win32/errors.h"

namespace tarn::test {
namespace {

using namespace win32;

// Runs searches over a small folder on the real file system and reads the answers out of guest
// memory. The pattern goes to the start of the host's buffer and the record 0x1000 bytes further
// on, and calls are made by export name with those addresses. Every call that succeeds overwrites
// the one record, so a test must check its cells before it asks for the next name. The fixture's
// helpers start a search or walk one to its end, and a test that starts its own must also close
// it. The last test leaves the folder aside and gives names and patterns straight to the matcher.
constexpr addr_t kPattern = Kernel32Host::kBuffer;
constexpr addr_t kRecord = Kernel32Host::kBuffer + 0x1000;

// A folder of files of several kinds, and the searches in it.
class Search : public testing::Test {
 protected:
  Search() {
    writeAll(dir.file("a.txt"), "12345");
    writeAll(dir.file("B.TXT"), "");
    writeAll(dir.file("c.dat"), "");
    writeAll(dir.file("Prüfung-ä.txt"), "");
    writeAll(dir.file("_under"), "");
    std::filesystem::create_directory(dir.file("sub"));
  }
  // The names that pattern (%D: the folder) finds, in order, to the end.
  std::vector<std::string> found(const std::string& pattern) {
    // The first call has already filled the record, so the loop stores a name before it asks for
    // the next one. A search that finds nothing gives an empty list, with the last error left for
    // the caller to check.
    std::vector<std::string> names;
    uint32_t h = first(pattern);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(k.text(kRecord + FIND_DATA_NAME));
    } while (k.call("FindNextFileA", {h, kRecord}));
    EXPECT_EQ(k.lastError(), ERROR_NO_MORE_FILES) << pattern;
    EXPECT_EQ(k.call("FindNextFileA", {h, kRecord}), 0u) << "and stays at the end";
    EXPECT_EQ(k.call("FindClose", {h}), 1u);
    return names;
  }
  uint32_t first(std::string pattern) {
    for (size_t p; (p = pattern.find("%D")) != std::string::npos;) pattern.replace(p, 2, dir.path());
    return k.call("FindFirstFileA", {k.put(kPattern, pattern), kRecord});
  }
  uint32_t cell(uint32_t offset) { return k.memory().read32(kRecord + offset); }

  // Members are destroyed in reverse order, so the host goes before the folder it searches.
  TempDir dir;
  Kernel32Host k;
};

using Names = std::vector<std::string>;

TEST_F(Search, EveryNameInTheOrderOfTheirLetters) {
  // The order compares letters as capitals: B.TXT falls between a.txt and c.dat, and _under comes
  // last because '_' (0x5F) lies after 'S' (0x53). Compared as small letters, '_' would come
  // before 'a' (0x61).
  EXPECT_EQ(found("%D/*"),
            (Names{".", "..", "a.txt", "B.TXT", "c.dat", "Prüfung-ä.txt", "sub", "_under"}));
  // Each call closes its search before the other starts, so sharing the record does no harm,
  // whichever runs first.
  EXPECT_EQ(found("%D/*.*"), found("%D/*")) << "*.* takes names without a dot too";
}

struct PatternCase {
  const char* pattern;
  Names names;
};

class SearchPattern : public Search, public testing::WithParamInterface<PatternCase> {};

TEST_P(SearchPattern, FindsTheNamesThatMatch) {
  EXPECT_EQ(found(std::string("%D/") + GetParam().pattern), GetParam().names);
}

// A lone ? finds only "." because no other entry is one character long. *u* finds Prüfung-ä.txt by
// the u in "fung", not by its ü.
const PatternCase kPatterns[] = {
    {"*.txt", {"a.txt", "B.TXT", "Prüfung-ä.txt"}},  // letters in any case
    {"?.TXT", {"a.txt", "B.TXT"}},
    {"Pr?fung-?.*", {"Prüfung-ä.txt"}},  // ? takes ü and ä whole
    {"*u*", {"Prüfung-ä.txt", "sub", "_under"}},
    {"c.dat", {"c.dat"}},
    {"C.DAT", {"c.dat"}},
    {"sub", {"sub"}},
    {"?", {"."}},
    {"..", {".."}},
};
INSTANTIATE_TEST_SUITE_P(Patterns, SearchPattern, testing::ValuesIn(kPatterns));

TEST_F(Search, TheRecordOfAFileAndOfAFolder) {
  struct stat st;
  ASSERT_EQ(stat(dir.file("a.txt").c_str(), &st), 0);
  uint32_t h = first("%D/a.txt");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(cell(0), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(cell(FIND_DATA_SIZE_LOW), 5u);
  EXPECT_EQ(cell(FIND_DATA_SIZE_HIGH), 0u);
  // The write time is a 64-bit count of 100 ns steps since 1601, low half at 20 and high half at
  // 24. 11644473600 is the number of seconds from 1601 to 1970, so a file time of 1 s and 250 ns
  // gives 11644473601 * 10000000 + 2.
  uint64_t written = uint64_t{cell(24)} << 32 | cell(20);
  EXPECT_EQ(written, (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600) * 10000000 +
                         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100);
  EXPECT_EQ(cell(36), 0u);
  EXPECT_EQ(cell(40), 0u);
  EXPECT_EQ(k.text(kRecord + FIND_DATA_SHORT_NAME), "");
  EXPECT_EQ(k.call("FindClose", {h}), 1u);
  h = first("%D/sub");
  EXPECT_EQ(cell(0), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(cell(FIND_DATA_SIZE_LOW), 0u);
  EXPECT_EQ(k.call("FindClose", {h}), 1u);
}

TEST_F(Search, AFileOfFiveGigabytes) {
  int fd = ::open(dir.file("big").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // Five GiB is 4 GiB plus 1 GiB, so the high half is 1 and the low half 2^30 + 7. The shift needs
  // the 64-bit 5, as the result does not fit an int.
  ASSERT_EQ(ftruncate(fd, (int64_t{5} << 30) + 7), 0);  // sparse: it takes no room
  ::close(fd);
  uint32_t h = first("%D/big");
  EXPECT_EQ(cell(FIND_DATA_SIZE_HIGH), 1u);
  EXPECT_EQ(cell(FIND_DATA_SIZE_LOW), (1u << 30) + 7);
  k.call("FindClose", {h});
}

TEST_F(Search, NothingToFind) {
  // The marker shows that none of the failed searches below writes to the record.
  k.put(kRecord, "untouched");
  // A folder that exists but holds no match gives "file not found". A folder part that is missing,
  // or is a file such as a.txt, gives "path not found".
  EXPECT_EQ(first("%D/*.none"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(k.lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(first("%D/missing/*"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(k.lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(first("%D/a.txt/*"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(k.lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(first("%D/"), INVALID_HANDLE_VALUE) << "a name that ends in a separator";
  EXPECT_EQ(k.lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k.text(kRecord), "untouched");
}

TEST_F(Search, TheRootHasNoDotEntries) {
  uint32_t h = first("/*");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    std::string name = k.text(kRecord + FIND_DATA_NAME);
    EXPECT_NE(name, ".");
    EXPECT_NE(name, "..");
  } while (k.call("FindNextFileA", {h, kRecord}));
  k.call("FindClose", {h});
}

// A search's handle is no file's and a file's no search's.
TEST_F(Search, HandlesOfTheirOwnKind) {
  uint32_t h = first("%D/*");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The refused calls must leave the search open, which the successful FindClose below proves. In
  // the same way, the file handle must survive FindClose, so that closeHandle still succeeds at
  // the end.
  EXPECT_FALSE(k.kernel32().closeHandle(h));
  EXPECT_EQ(k.lastError(), ERROR_INVALID_HANDLE);
  uint32_t got = 0;
  EXPECT_FALSE(k.kernel32().readFile(h, kRecord, 10, got));
  EXPECT_EQ(k.call("FindClose", {h}), 1u);
  EXPECT_EQ(k.call("FindClose", {h}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(k.call("FindNextFileA", {h, kRecord}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_INVALID_HANDLE);
  uint32_t file = k.kernel32().createFile(dir.file("a.txt"), 0x80000000, 3);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(k.call("FindClose", {file}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(k.call("FindNextFileA", {file, kRecord}), 0u);
  EXPECT_TRUE(k.kernel32().closeHandle(file));
}

struct MatchCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(Pattern, StarsQuestionMarksAndCase) {
  const MatchCase cases[] = {
      {"anything", "*", true},     {"", "*", true},          {"a.b.c", "*.c", true},
      {"abc", "a*b*c", true},      {"abc", "a*c*", true},    {"abcd", "a*c", false},
      {"aaab", "*a*b", true},      {"ab", "*?*?*", true},    {"a", "??", false},
      {"ä", "?", true},            {"äb", "??", true},       {"äb", "???", false},
      {"ABC", "abc", true},        {"Ä", "ä", false},        // letters beyond ASCII as they are
      {"noext", "*.*", true},      {"noext", "*.?", false},  {"x.txt", "*.TXT", true},
      {"abc", "abd", false},       {"abc", "ab", false},     {"ab", "abc", false},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace tarn::test
