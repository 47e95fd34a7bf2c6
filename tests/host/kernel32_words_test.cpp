// KERNEL32's functions as a Forth program calls them, through KERNEL32:
// words: a folder made and entered, files made there by relative names,
// copied, moved, found, compared, and taken away again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

// The folder the test ran in comes back when it ends.
class InFolder : public testing::Test {
 protected:
  InFolder() : was_(std::filesystem::current_path()) {}
  ~InFolder() override { std::filesystem::current_path(was_); }
  TempDir dir;

 private:
  std::filesystem::path was_;
};

const char* kWords =
    "KERNEL32: SetCurrentDirectoryA KERNEL32: GetCurrentDirectoryA KERNEL32: CreateDirectoryA\n"
    "KERNEL32: RemoveDirectoryA KERNEL32: GetFileAttributesA KERNEL32: CopyFileA\n"
    "KERNEL32: MoveFileA KERNEL32: DeleteFileA KERNEL32: FindFirstFileA KERNEL32: FindNextFileA\n"
    "KERNEL32: FindClose KERNEL32: GetLastError KERNEL32: lstrlenA KERNEL32: lstrcmpA\n"
    "KERNEL32: lstrcmpiA KERNEL32: Sleep KERNEL32: GetTickCount\n"
    "0 VARIABLE BUF 316 ALLOT\n"
    // .FOUND ( -- )  the name in the search record in BUF, and a blank
    ": .FOUND  BUF 44 + DUP lstrlenA TYPE SPACE ;\n"
    // FOUND ( addr -- )  the names the pattern at addr + 1 finds, then the
    // code that ended the search and FindClose's answer
    ": FOUND  BUF SWAP 1+ FindFirstFileA  DUP -1 = IF DROP GetLastError . ;S THEN\n"
    "  >R BEGIN .FOUND BUF R FindNextFileA 0= UNTIL GetLastError . R> FindClose . ;\n"
    ": IN  \" sub\" 1+ SetCurrentDirectoryA ;\n"
    ": OUT  \" ..\" 1+ SetCurrentDirectoryA ;\n"
    ": MADE  \" made.txt\" 4097 FILE . CONSTANT ;\n"
    ": COPY ( flag -- r )  \" copy.txt\" 1+ \" made.txt\" 1+ CopyFileA ;\n"
    ": MOVE  \" sub/moved.txt\" 1+ \" copy.txt\" 1+ MoveFileA ;\n"
    ": ORDER  \" co-op\" 1+ \" coop\" 1+ lstrcmpA  \" COOP\" 1+ \" coop\" 1+ lstrcmpiA ;\n";

TEST_F(InFolder, AProgramWorksInAFolderOfItsOwn) {
  std::string script = std::string(kWords) + "\" " + dir.path() +
                       "\" 1+ SetCurrentDirectoryA .\n"
                       "BUF 256 GetCurrentDirectoryA BUF SWAP TYPE\n"
                       "0 \" sub\" 1+ CreateDirectoryA .\n"
                       "\" sub\" 1+ GetFileAttributesA .\n"
                       "MADE H \" made\" 1+ 4 H WRITE . H CLOSE .\n"
                       "1 COPY . 1 COPY . GetLastError .\n"
                       "MOVE . MOVE . GetLastError .\n"
                       "\" *.txt\" FOUND\n"
                       "IN . \" *\" FOUND OUT .\n"
                       "\" sub\" 1+ RemoveDirectoryA . GetLastError .\n"
                       "\" sub/moved.txt\" 1+ DeleteFileA . \" sub\" 1+ RemoveDirectoryA .\n"
                       "\" sub\" 1+ GetFileAttributesA . GetLastError .\n"
                       "ORDER . .\n"
                       "GetTickCount 0= . 1 Sleep .\n";
  RunResult r = runForth(script);
  std::string real = std::filesystem::canonical(dir.path()).string();
  const std::string answers[] = {
      "SetCurrentDirectoryA .\r\n1  Ok",
      "BUF SWAP TYPE\r\n" + real + " Ok",
      "CreateDirectoryA .\r\n1  Ok",
      "GetFileAttributesA .\r\n16  Ok",  // FILE_ATTRIBUTE_DIRECTORY
      "H CLOSE .\r\n0 0 0  Ok",
      "1 COPY . 1 COPY . GetLastError .\r\n1 0 80  Ok",  // ERROR_FILE_EXISTS
      "MOVE . MOVE . GetLastError .\r\n1 0 2  Ok",       // the second finds nothing to move
      "\" *.txt\" FOUND\r\nmade.txt 18 1  Ok",            // ERROR_NO_MORE_FILES
      "IN . \" *\" FOUND OUT .\r\n1 . .. moved.txt 18 1 1  Ok",
      "RemoveDirectoryA . GetLastError .\r\n0 145  Ok",  // ERROR_DIR_NOT_EMPTY
      "RemoveDirectoryA .\r\n1 1  Ok",
      "GetFileAttributesA . GetLastError .\r\n-1 2  Ok",
      "ORDER . .\r\n0 -1  Ok",
      "1 Sleep .\r\n0 0  Ok",
  };
  size_t at = 0;
  for (const std::string& a : answers) {
    size_t found = r.out.find(a, at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << a << "\" in\n" << r.out;
    at = found;
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"made.txt"});
  EXPECT_EQ(readAll(dir.file("made.txt")), "made");
}

}  // namespace
}  // namespace tarn::test
