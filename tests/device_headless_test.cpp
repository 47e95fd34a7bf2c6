// Opening, editing and saving an image from the console, as the scripts of
// docs/device-image.md do.
#include <gtest/gtest.h>

#include "tests/device_harness.h"
#include "tests/forth_run.h"

namespace tarn::test::device {
namespace {

// Feeds Forth scripts to the editor core and checks the transcript and the files left on disk. The
// input files are written to a temporary folder first, so the fixtures stay as they are. Where a
// rewritten image is compared whole, the expected bytes come from saving the same input through
// the harness's runJob, not from a stored copy.
RunResult runScript(const std::string& script, const std::string& file) {
  RunOptions o;
  o.arguments = {file};
  return runImage(editorCoreExe(), script, o);
}

// The file the writer makes of an image, for comparison.
std::string saved(const std::string& hex) { return runJob({hex, "", true, ""}).output; }

TEST(Headless, CycleScriptRewritesTheImage) {
  const std::string script = readAll(sourceDir() + "/bench/hex/cycle.fs");
  ASSERT_FALSE(script.empty());
  for (const char* name : {"t5100-1840.hex", "t5100-classic.hex"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    std::string in = fixture(name);
    writeAll(dir.file("image.hex"), in);
    RunResult r = runScript(script, dir.file("image.hex"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The transcript echoes the input line, so the match ties the printed 1 to this very HEX-OPEN.
    EXPECT_NE(r.out.find("CMD-LINE HEX-OPEN DUP .\r\n1  Ok"), std::string::npos) << r.out;
    EXPECT_EQ(readAll(dir.file("image.hex")), saved(in));
  }
}

TEST(Headless, RefusedMissingOrEmptyFilesAreLeftAlone) {
  const std::string script = readAll(sourceDir() + "/bench/hex/cycle.fs");
  TempDir dir;
  // The record is well formed, so its checksum is no reason to refuse it: 04+00+00+00+01+02+03+04
  // is 0E, and its negative in one byte is F2.
  const std::string other = ":0400000001020304F2\n:00000001FF\n";
  writeAll(dir.file("other.hex"), other);
  writeAll(dir.file("empty.hex"), "");
  for (const char* name : {"other.hex", "empty.hex", "missing.hex"}) {
    SCOPED_TRACE(name);
    RunResult r = runScript(script, dir.file(name));
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("CMD-LINE HEX-OPEN DUP .\r\n0  Ok"), std::string::npos) << r.out;
  }
  EXPECT_EQ(readAll(dir.file("other.hex")), other);
  EXPECT_EQ(readAll(dir.file("empty.hex")), "");
}

// A second HEX-OPEN closes the first file unwritten; HEX-SAVE writes only the
// file that is open, and only once.
TEST(Headless, OpenClosesTheEarlierFile) {
  TempDir dir;
  std::string a = fixture("t5100-1840.hex");
  std::string b = fixture("t5100-classic.hex");
  writeAll(dir.file("a.hex"), a);
  writeAll(dir.file("b.hex"), b);
  std::string script = "\" " + dir.file("a.hex") + "\" HEX-OPEN .\n\" " + dir.file("b.hex") +
                       "\" HEX-OPEN .\nHEX-SAVE hFile ? HEX-SAVE\n";
  RunResult r = runImage(editorCoreExe(), script);
  EXPECT_NE(r.out.find("HEX-OPEN .\r\n1  Ok\r\n\" "), std::string::npos) << r.out;
  // The 0 is what hFile holds after the first save, printed before the second HEX-SAVE runs.
  EXPECT_NE(r.out.find("HEX-SAVE hFile ? HEX-SAVE\r\n0  Ok"), std::string::npos) << r.out;
  EXPECT_EQ(readAll(dir.file("a.hex")), a);
  EXPECT_EQ(readAll(dir.file("b.hex")), saved(b));
}

// The unit address and a key byte changed by a script.
TEST(Headless, ScriptedEdit) {
  // Numbers are hexadecimal from the first line on. UA! stores from the top of the stack down, so
  // b3 goes to 1A and b0 to 14, one address byte in every second EEPROM byte. KEY! with slot 1 and
  // j 0 writes 5A at ROM offset 400 + 1*40 + 0 = 440. The final 0= turns a nonzero flag from
  // HEX-SAVE into exit code 0.
  const std::string script =
      "HEX\n"
      ": UA! ( b0 b1 b2 b3 -- )  EEPROM 1A + C!  EEPROM 18 + C!  EEPROM 16 + C!  EEPROM 14 + C! ;\n"
      ": .UA ( -- )  4 0 DO EEPROM 14 + I 2 * + C@ >H 2 TYPE LOOP ;\n"
      ": KEY! ( b slot j -- )  2 * SWAP 40 * + ROM 400 + + C! ;\n"
      "CMD-LINE HEX-OPEN DUP .\n"
      ".UA 0A 0B 0C 0D UA! .UA\n"
      "5A 1 0 KEY!\n"
      "HEX-SAVE 0= BYE\n";
  TempDir dir;
  writeAll(dir.file("image.hex"), fixture("t5100-classic.hex"));
  RunResult r = runScript(script, dir.file("image.hex"));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // .UA prints no blank or line end, so the old address 12345678 and the new 0A0B0C0D run
  // together.
  EXPECT_NE(r.out.find("UA! .UA\r\n123456780A0B0C0D Ok"), std::string::npos) << r.out;
  DeviceImage im = parse(readAll(dir.file("image.hex")));
  EXPECT_EQ(im.flag, 1);
  EXPECT_EQ(im.unitAddress(), "\x0A\x0B\x0C\x0D");
  EXPECT_EQ(im.keyByte(1, 0), 0x5A);
  // Slot 0 must keep its byte, which shows that KEY! reached slot 1 alone of the two.
  EXPECT_EQ(im.keyByte(0, 0), 0x01);
}

}  // namespace
}  // namespace tarn::test::device
