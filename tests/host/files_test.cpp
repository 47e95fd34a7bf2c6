// The file words, the command line and BYE, as a Forth program sees them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/file_faults.h"
#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

// Runs lines with a folder at hand: %D in the text stands for its path.
std::string inFolder(const TempDir& dir, std::string text) {
  for (size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, dir.path());
  return text;
}

// Expected lines of a transcript, in order.
void expectInOrder(const std::string& out, std::initializer_list<const char*> lines) {
  size_t at = 0;
  for (const char* e : lines) {
    size_t found = out.find(e, at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << e << "\" in\n" << out;
    at = found;
  }
}

TEST(Files, ResultConventions) {
  TempDir dir;
  writeAll(dir.file("empty"), "");
  writeAll(dir.file("abc"), "abcdef");
  std::string script = inFolder(dir,
      "\" %D/missing\" 2 FILE . DEPTH .\n"
      "\" %D/empty\" 2 FILE . CONSTANT H\n"
      "H SIZE . . . DEPTH .\n"
      "PAD 10 H READ . . H CLOSE . H CLOSE .\n"
      "\" %D/abc\" 0 FILE . CONSTANT A\n"
      "0 0 A 0 SEEK . . . 4 0 A 0 SEEK . . .\n"
      "PAD 10 A READ . . PAD 2 TYPE PAD 10 A READ . .\n"
      "-10 -1 A 1 SEEK . DEPTH .\n"
      "PAD 3 A WRITE . A CLOSE .\n");
  RunResult r = runForth(script);
  expectInOrder(r.out, {
      "2 0  Ok",           // a missing file: the error code alone
      "0  Ok",             // a handle and 0
      "0 0 0 0  Ok",       // the size of an empty file, a double, then 0
      "0 0 0 6  Ok",       // READ at the end gives 0 0; CLOSE 0, then the error 6
      "0  Ok",
      "0 0 0 0 0 4  Ok",   // SEEK to 0 and to 4
      "0 2 ef0 0  Ok",     // the last two bytes, then the end
      "131 0  Ok",         // a position before the start: the error code alone
      "5 0  Ok",           // WRITE to a file opened for reading: the error code
  });
}

TEST(Files, CreateWriteAndWriteResult) {
  TempDir dir;
  std::string script = inFolder(dir,
      "\" %D/new.txt\" 4097 FILE . CONSTANT H\n"
      "\" hello\" 1+ 5 H WRITE . H CLOSE .\n"
      "\" /dev/full\" 1 FILE . CONSTANT F PAD 4 F WRITE . F CLOSE .\n");
  RunResult r = runForth(script);
  EXPECT_NE(r.out.find("0 0  Ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 112 0  Ok"), std::string::npos) << r.out;
  EXPECT_EQ(readAll(dir.file("new.txt")), "hello");
}

TEST(Files, RewriteReplacesOnlyAtCommit) {
  TempDir dir;
  writeAll(dir.file("t"), "old content");
  chmod(dir.file("t").c_str(), 0640);
  ASSERT_EQ(symlink("t", dir.file("link").c_str()), 0);
  RunResult r = runForth(inFolder(dir,
      "\" %D/link\" REWRITE . CONSTANT H \" fresh\" 1+ 5 H WRITE .\n"
      // Before the commit the file reads as it was.
      "\" %D/t\" 0 FILE . CONSTANT T PAD 20 T READ . PAD SWAP TYPE T CLOSE .\n"
      "H COMMIT . DEPTH .\n"
      // CLOSE without COMMIT discards what was written.
      "\" %D/t\" REWRITE . CONSTANT K \" zzz\" 1+ 3 K WRITE . K SIZE . . . K CLOSE . DEPTH .\n"
      // A handle FILE opened is no replacement: COMMIT refuses it, it stays open.
      "\" %D/t\" 0 FILE . CONSTANT F F COMMIT . F CLOSE .\n"
      "\" %D/new\" REWRITE . COMMIT . DEPTH .\n"
      "\" %D\" REWRITE . \" %D/no/such\" REWRITE . DEPTH .\n"));
  expectInOrder(r.out, {
      "0 0  Ok",                   // a handle and 0, then WRITE's 0
      "0 0 old content0  Ok",      // the file as it was
      "0 0  Ok",                   // COMMIT 0, the stack empty
      "0 0 0 0 3 0 0  Ok",         // SIZE counts the temporary file; CLOSE 0
      "0 6 0  Ok",
      "0 0 0  Ok",                 // an empty new file
      "5 3 0  Ok",                 // a folder; a missing folder
  });
  EXPECT_EQ(readAll(dir.file("t")), "fresh");
  EXPECT_EQ(modeOf(dir.file("t")), 0640u);
  struct stat st;
  ASSERT_EQ(lstat(dir.file("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link became a file";
  EXPECT_EQ(readAll(dir.file("new")), "");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"link", "new", "t"}));
}

TEST(Files, CommitAfterAFailedWriteKeepsTheFileAndNamesTheReason) {
  TempDir dir;
  writeAll(dir.file("t"), "old content");
  RunOptions o;
  o.files = FileFault{FileCall::write, ENOSPC, 4}.calls();
  RunResult r = runForth(inFolder(dir,
      "\" %D/t\" REWRITE . CONSTANT H \" fresh bytes\" 1+ 11 H WRITE . H COMMIT . DEPTH .\n"
      "KERNEL32: FormatMessageA 0 100 PAD 0 112 0 4608 FormatMessageA DUP . PAD SWAP TYPE\n"),
      o);
  expectInOrder(r.out, {
      "0 -1 112 0  Ok",  // the short write, then COMMIT with the reason
      "40 There is not enough space on the disk.\r\n Ok",
  });
  EXPECT_EQ(readAll(dir.file("t")), "old content");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

TEST(CommandLine, TailAtPad) {
  RunOptions o;
  o.arguments = {"data.hex", "two words"};
  RunResult r = runForth("CMD-LINE DUP PAD = . COUNT TYPE CMD-LINE COUNT + C@ .\n", o);
  EXPECT_NE(r.out.find("1 data.hex \"two words\"0  Ok"), std::string::npos) << r.out;
  EXPECT_EQ(said("CMD-LINE C@ . CMD-LINE 1+ C@ ."), "0 0 ");
}

TEST(CommandLine, LongTailKeepsTheLowByteOfItsLength) {
  RunOptions o;
  o.arguments = {std::string(300, 'x')};
  RunResult r = runForth("CMD-LINE C@ . CMD-LINE 1+ 299 + C@ . CMD-LINE 301 + C@ .\n", o);
  EXPECT_NE(r.out.find("44 120 0  Ok"), std::string::npos) << r.out;
}

TEST(Bye, ExitCode) {
  EXPECT_EQ(runForth("5 BYE\n").exitCode, 5);
  EXPECT_EQ(runForth("0 BYE\n.\" not reached\"\n").out.find("not reached"), std::string::npos);
}

}  // namespace
}  // namespace tarn::test
