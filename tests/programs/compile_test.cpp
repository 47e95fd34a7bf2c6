// tarn-compile, the build's compiler of images: it fails on any error report
// and on a missing image, showing the line that failed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

// The result of one compiler run; exitCode is -1 when the compiler did not exit by itself, for
// example when a signal ended it.
struct Compiled {
  int exitCode;
  std::string err;
};

// Writes the source to src.fs and runs the compiler through the shell, with its standard error
// sent to a file that is read back. A second call with the same dir overwrites src.fs and err.
Compiled compile(const TempDir& dir, const std::string& source, const std::string& out) {
  writeAll(dir.file("src.fs"), source);
  std::string cmd = buildDir() + "/tarn-compile --image " + forthExe() + " --log " +
                    dir.file("log") + " --out " + out + " " + dir.file("src.fs") + " 2>" +
                    dir.file("err");
  // The result is a wait status, not an exit code: an exit with 1 comes back as 256, and
  // WEXITSTATUS turns that into 1.
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(dir.file("err"))};
}

TEST(Compile, MakesAnImage) {
  TempDir dir;
  std::string out = dir.file("app.exe");
  // The source saves the image itself, to the same path that --out names.
  Compiled c = compile(dir, ": HI .\" hi\" ;\n' HI CFA ' (MAIN) !\nSAVE " + out + "\n", out);
  EXPECT_EQ(c.exitCode, 0) << c.err;
  RunResult r = runImage(out, "");
  // Just the first two characters count here, since HI does not end the program; other output may
  // follow.
  EXPECT_EQ(r.out.substr(0, 2), "hi");
  EXPECT_NE(readAll(dir.file("log")).find("SAVE"), std::string::npos);
}

TEST(Compile, AnErrorFailsTheBuildAndShowsTheLine) {
  TempDir dir;
  std::string out = dir.file("app.exe");
  // The first line is valid, so the report has to pick out the second.
  Compiled c = compile(dir, ": A 1 ;\n: B A NOSUCHWORD ;\nSAVE " + out + "\n", out);
  EXPECT_EQ(c.exitCode, 1);
  EXPECT_NE(c.err.find(": B A NOSUCHWORD ;"), std::string::npos) << c.err;
  EXPECT_NE(c.err.find("NOSUCHWORD?"), std::string::npos) << c.err;
}

TEST(Compile, AMachineFaultFailsTheBuild) {
  TempDir dir;
  std::string out = dir.file("app.exe");
  Compiled c = compile(dir, "0 @\nSAVE " + out + "\n", out);
  EXPECT_EQ(c.exitCode, 1);
  EXPECT_NE(c.err.find("Access violation at 00000000"), std::string::npos) << c.err;
}

// A source file that fails, or cannot be opened, fails the build too.
TEST(Compile, AnIncludedFileFailsTheBuild) {
  TempDir dir;
  std::string out = dir.file("app.exe");
  writeAll(dir.file("part.fs"), ": C 1 ;\n: D C NOSUCHWORD ;\n");
  Compiled c = compile(dir, "INCLUDE " + dir.file("part.fs") + "\nSAVE " + out + "\n", out);
  EXPECT_EQ(c.exitCode, 1);
  EXPECT_NE(c.err.find(dir.file("part.fs") + ":2: NOSUCHWORD?"), std::string::npos) << c.err;
  // Nothing wrote none.fs, so here the opening fails, not the text.
  c = compile(dir, "INCLUDE " + dir.file("none.fs") + "\nSAVE " + out + "\n", out);
  EXPECT_EQ(c.exitCode, 1);
  EXPECT_NE(c.err.find("The system cannot find the file specified."), std::string::npos) << c.err;
}

TEST(Compile, NoImageFailsTheBuild) {
  TempDir dir;
  // The source is valid but has no SAVE, so no error report can account for the failure.
  Compiled c = compile(dir, ": A 1 ;\n", dir.file("never.exe"));
  EXPECT_EQ(c.exitCode, 1);
  EXPECT_NE(c.err.find("no image"), std::string::npos) << c.err;
}

TEST(Compile, WindowedImageStillWritesToStandardOutput) {
  TempDir dir;
  std::string out = dir.file("gui.exe");
  // 3 BYE ends the program with exit code 3 right after the text, so the whole output can be
  // compared. A failed build stops the test, as there would be no image to run.
  Compiled c = compile(dir, ": HI .\" hi\" 3 BYE ;\n' HI CFA ' (MAIN) !\nGUI SAVE " + out + "\n", out);
  ASSERT_EQ(c.exitCode, 0) << c.err;
  RunResult r = runImage(out, "");
  EXPECT_EQ(r.out, "hi");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(readAll(out)[0x9C], 2);
}

}  // namespace
}  // namespace tarn::test
