// KERNEL32 over POSIX: results and last-error codes as Win32 gives them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "kernel32/kernel32.h"
#include "win32/errors.h"
#include "tests/support/forth_run.h"
#include "vm/image_layout.h"

namespace tarn::test {
namespace {

using namespace win32;

// Calls the methods of a Kernel32 directly, over mapped guest memory and a temporary folder, and
// compares return values, last errors and the bytes left in memory. Data and texts go at the start
// of the buffer and the open record at 0x8000 in it, so neither overwrites the other. The last
// error belongs to the latest call, so it is checked before the next call is made. The pipe test
// builds a second Kernel32 over the same memory because its standard input must be set at
// construction. The final test needs no fixture and checks that error codes have texts.
class Kernel32Test : public testing::Test {
 protected:
  static constexpr uint32_t kBuf = 0x100000;
  Kernel32Test() : k32(memory, libraries, streams()) {
    memory.map(kBuf, 0x10000, Access::readWrite);
    memory.map(layout::kHostData, layout::kHostDataSize, Access::readWrite);
    // LibrariesAndProcedures finds kernel32.dll and its exports through this table.
    libraries.add(Kernel32::library());
  }
  // Static, because the constructor calls it while the object is still being built.
  // StandardHandlesAndConsole expects CON to be refused with the console name cleared.
  static ProcessStreams streams() {
    ProcessStreams s;
    s.console.clear();
    return s;
  }
  uint32_t open(const std::string& name, uint32_t style) {
    return k32.openFile(name, kBuf + 0x8000, style);
  }
  // Members are built in the order declared, so memory and libraries must stay above k32, whose
  // constructor receives them.
  GuestMemory memory;
  HostLibraries libraries;
  Kernel32 k32;
  TempDir dir;
};

TEST_F(Kernel32Test, OpenFileErrors) {
  EXPECT_EQ(open(dir.file("missing.hex"), 2), 0xFFFFFFFFu);
  EXPECT_EQ(k32.lastError(), ERROR_FILE_NOT_FOUND);
  // The record is filled on failure too: its first byte is its own size, 8 bytes of header plus
  // 128 of path, and the error code sits at offset 2.
  EXPECT_EQ(memory.read8(kBuf + 0x8000), 136);
  EXPECT_EQ(memory.read16(kBuf + 0x8002), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(open(dir.file("no/such/dir.hex"), 0), 0xFFFFFFFFu);
  EXPECT_EQ(k32.lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(open(dir.path(), 2), 0xFFFFFFFFu);
  EXPECT_EQ(k32.lastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Kernel32Test, CreateWriteReadSeekTruncate) {
  std::string name = dir.file(std::string(150, 'n') + ".bin");  // longer than the record's path
  // Style 0x1000 creates the file and 1 opens it for writing only.
  uint32_t h = open(name, 0x1001);
  ASSERT_NE(h, 0xFFFFFFFFu);
  // The path field holds 128 bytes, so a longer name is cut to 127 and a NUL. Only the record's
  // copy is cut: the file is opened again below by its full name.
  EXPECT_EQ(memory.cString(kBuf + 0x8008).size(), 127u);
  memory.write(kBuf, "hello, world", 12);
  uint32_t n = 0;
  EXPECT_TRUE(k32.writeFile(h, kBuf, 12, n));
  EXPECT_EQ(n, 12u);
  EXPECT_TRUE(k32.closeHandle(h));
  EXPECT_FALSE(k32.closeHandle(h));
  EXPECT_EQ(k32.lastError(), ERROR_INVALID_HANDLE);

  h = open(name, 2);
  ASSERT_NE(h, 0xFFFFFFFFu);
  // Starts at 7 so that the 0 checked below must have been written by the call.
  uint32_t high = 7;
  EXPECT_EQ(k32.getFileSize(h, &high), 12u);
  EXPECT_EQ(high, 0u);
  EXPECT_TRUE(k32.readFile(h, kBuf + 0x100, 100, n));
  EXPECT_EQ(n, 12u);
  EXPECT_TRUE(k32.readFile(h, kBuf + 0x100, 100, n));
  EXPECT_EQ(n, 0u);  // the end: success, nothing read
  // With a high half given, 0xFFFFFFFF can be a valid low half, so callers tell success by a last
  // error of 0.
  high = 0;
  EXPECT_EQ(k32.setFilePointer(h, 5, &high, 0), 5u);
  EXPECT_EQ(k32.lastError(), 0u);
  // Cuts the file at the pointer, which stands at 5: "hello, world" becomes "hello".
  EXPECT_TRUE(k32.setEndOfFile(h));
  EXPECT_EQ(k32.getFileSize(h, nullptr), 5u);
  // Without a high half the distance is a signed 32-bit number. From position 5, moving by -10
  // would give -5, which is refused.
  EXPECT_EQ(k32.setFilePointer(h, static_cast<uint32_t>(-10), nullptr, 1), 0xFFFFFFFFu);
  EXPECT_EQ(k32.lastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(k32.setFilePointer(h, 0, nullptr, 2), 5u);
  EXPECT_TRUE(k32.closeHandle(h));
  EXPECT_EQ(readAll(name), "hello");
}

TEST_F(Kernel32Test, FullDeviceIsDiskFull) {
  uint32_t h = open("/dev/full", 1);
  ASSERT_NE(h, 0xFFFFFFFFu);
  // Starts at 99 to show that a failed write sets the count to 0.
  uint32_t n = 99;
  EXPECT_FALSE(k32.writeFile(h, kBuf, 16, n));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(k32.lastError(), ERROR_DISK_FULL);
}

TEST_F(Kernel32Test, StandardHandlesAndConsole) {
  EXPECT_NE(k32.getStdHandle(Kernel32::kStdOutput), INVALID_HANDLE_VALUE);
  EXPECT_EQ(k32.getStdHandle(12345), INVALID_HANDLE_VALUE);
  EXPECT_EQ(k32.createFile("CON", 0x80000000, 3), INVALID_HANDLE_VALUE);
  uint32_t n = 0;
  EXPECT_FALSE(k32.consoleEvents(0x1234, n));
  EXPECT_EQ(k32.lastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Kernel32Test, PipeAnswersASize) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ProcessStreams s;
  // The read end becomes standard input. A pipe has no size to report, so the answer is 0 with a
  // last error of 0, which marks it as a success. The test closes both ends itself.
  s.in = p[0];
  s.console.clear();
  Kernel32 piped(memory, libraries, s);
  EXPECT_EQ(piped.getFileSize(piped.getStdHandle(Kernel32::kStdInput), nullptr), 0u);
  EXPECT_EQ(piped.lastError(), 0u);
  close(p[0]);
  close(p[1]);
}

TEST_F(Kernel32Test, LibrariesAndProcedures) {
  uint32_t m = k32.loadLibrary("kernel32.dll");
  // Library names match in any case and with or without .dll, and give the same handle. Procedure
  // names must match in case, as the lookup of "exitprocess" shows.
  EXPECT_EQ(m, k32.loadLibrary("KERNEL32"));
  EXPECT_NE(m, 0u);
  EXPECT_EQ(k32.loadLibrary("USER99"), 0u);
  EXPECT_EQ(k32.lastError(), ERROR_MOD_NOT_FOUND);
  // Twelve bytes are the 11 letters and their NUL.
  memory.write(kBuf, "ExitProcess", 12);
  uint32_t f = k32.getProcAddress(m, kBuf);
  EXPECT_NE(f, 0u);
  EXPECT_STREQ(libraries.resolve(f)->name, "ExitProcess");
  memory.write(kBuf, "exitprocess", 12);
  EXPECT_EQ(k32.getProcAddress(m, kBuf), 0u);
  EXPECT_EQ(k32.lastError(), ERROR_PROC_NOT_FOUND);
}

TEST_F(Kernel32Test, ModuleFileNameTruncates) {
  k32.setProcess("/some/where/forth.exe", "forth.exe", true);
  EXPECT_EQ(k32.getModuleFileName(0, kBuf, 260), 21u);
  EXPECT_EQ(memory.cString(kBuf), "/some/where/forth.exe");
  // Six bytes hold "/some" and its NUL. The result is then the buffer's size, not the 5 characters
  // copied, whereas the full path above returns its length of 21 without the NUL.
  EXPECT_EQ(k32.getModuleFileName(0, kBuf, 6), 6u);
  EXPECT_EQ(k32.lastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(memory.cString(kBuf), "/some");
  EXPECT_EQ(memory.cString(k32.commandLine()), "forth.exe");
}

TEST_F(Kernel32Test, FormatMessageGivesTheSystemsTexts) {
  constexpr uint32_t kFromSystem = 0x1000, kIgnoreInserts = 0x200;
  constexpr uint32_t kFlags = kFromSystem | kIgnoreInserts;
  struct Case {
    uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
      {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
      {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
      {ERROR_INVALID_NAME,
       "The filename, directory name, or volume label syntax is incorrect.\r\n"},
      {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
      {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error.\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(k32.formatMessage(kFlags, c.code, 0, kBuf, 256), std::strlen(c.text)) << c.code;
    EXPECT_EQ(memory.cString(kBuf), c.text);
  }
  // Room for the text but not for its NUL: nothing is written.
  memory.write(kBuf, "untouched", 10);
  // "Access is denied." with its line end is 19 characters and needs 20 bytes with the NUL. A size
  // of 19 therefore fails, and 20 succeeds below and returns 19.
  EXPECT_EQ(k32.formatMessage(kFlags, ERROR_ACCESS_DENIED, 0, kBuf, 19), 0u);
  EXPECT_EQ(k32.lastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(memory.cString(kBuf), "untouched");
  EXPECT_EQ(k32.formatMessage(kFlags, ERROR_ACCESS_DENIED, 0x409, kBuf, 20), 19u);
  struct Refusal {
    uint32_t flags, code, language, error;
  };
  // Each row departs from a working call in one point, so the error it expects can be put down to
  // that point.
  const Refusal refusals[] = {
      {kFlags, 9999, 0, ERROR_MR_MID_NOT_FOUND},                   // no such message
      {kIgnoreInserts, ERROR_ACCESS_DENIED, 0, ERROR_INVALID_PARAMETER},  // not the system's
      {kFlags | 0x100, ERROR_ACCESS_DENIED, 0, ERROR_INVALID_PARAMETER},  // allocate the buffer
      {kFromSystem, ERROR_MR_MID_NOT_FOUND, 0, ERROR_INVALID_PARAMETER},  // inserts to fill
      {kFlags, ERROR_ACCESS_DENIED, 0x407, ERROR_RESOURCE_LANG_NOT_FOUND},  // German
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(k32.formatMessage(r.flags, r.code, r.language, kBuf, 256), 0u) << r.code;
    EXPECT_EQ(k32.lastError(), r.error) << r.code;
  }
}

// The loop also passes 0 and numbers that are no errno value, so fromErrno must turn even an
// unknown number into a code that has a text. The second list is kept by hand: a code the host
// layer newly sets has to be added to it to be covered.
TEST(Win32Errors, EveryCodeThatIsSetHasItsText) {
  for (int err = 0; err < 256; ++err) EXPECT_NE(messageText(fromErrno(err)), nullptr) << err;
  // The codes the host layer sets itself.
  for (uint32_t code : {ERROR_INVALID_HANDLE, ERROR_NEGATIVE_SEEK, ERROR_INSUFFICIENT_BUFFER,
                        ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND, ERROR_NOACCESS,
                        ERROR_MR_MID_NOT_FOUND, ERROR_RESOURCE_LANG_NOT_FOUND,
                        ERROR_NOT_SAME_DEVICE, ERROR_NO_MORE_FILES, ERROR_DIR_NOT_EMPTY,
                        ERROR_ALREADY_EXISTS, ERROR_ENVVAR_NOT_FOUND, ERROR_DIRECTORY})
    EXPECT_NE(messageText(code), nullptr) << code;
}

}  // namespace
}  // namespace tarn::test
