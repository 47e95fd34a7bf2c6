/*
 * Runs the guest's folder and file calls over file_system, whose functions return 0 or a Win32
 * error code. A handler reads its names from guest memory with name() and passes the code to
 * done(), which turns it into the guest's TRUE or FALSE. The two that answer with a value, the
 * current folder and the attributes, treat success apart.
 */
#include "kernel32/directory_functions.h"

#include <string>

#include "kernel32/file_system.h"
#include "kernel32/guest_text.h"
#include "kernel32/kernel32.h"
#include "win32/constants.h"

namespace tarn::directory_functions {

using namespace win32;

namespace {

std::string name(LibraryHost& host, addr_t at) { return host.memory().cString(at, 4096); }

// TRUE, or FALSE with code as the last error.
uint32_t done(LibraryHost& host, uint32_t code) {
  // Success leaves the last error as it was.
  if (!code) return 1;
  host.kernel32().setLastError(code);
  return 0;
}

}  // namespace

uint32_t getCurrentDirectoryA(LibraryHost& host, const Args& a) {
  std::string here;
  if (uint32_t code = file_system::currentFolder(here)) return done(host, code);
  // The guest passes the size first and the buffer second; giveText takes them the other way
  // round.
  return giveText(host.memory(), here, a[1], a[0]);
}

uint32_t setCurrentDirectoryA(LibraryHost& host, const Args& a) {
  return done(host, file_system::changeFolder(name(host, a[0])));
}

uint32_t createDirectoryA(LibraryHost& host, const Args& a) {
  return done(host, file_system::makeFolder(name(host, a[0])));
}

uint32_t removeDirectoryA(LibraryHost& host, const Args& a) {
  return done(host, file_system::removeFolder(name(host, a[0])));
}

uint32_t deleteFileA(LibraryHost& host, const Args& a) {
  return done(host, file_system::deleteFile(host.kernel32().fileCalls(), name(host, a[0])));
}

uint32_t moveFileA(LibraryHost& host, const Args& a) {
  const PosixFileCalls& calls = host.kernel32().fileCalls();
  return done(host, file_system::moveFile(calls, name(host, a[0]), name(host, a[1])));
}

uint32_t copyFileA(LibraryHost& host, const Args& a) {
  const PosixFileCalls& calls = host.kernel32().fileCalls();
  return done(host, file_system::copyFile(calls, name(host, a[0]), name(host, a[1]), a[2] != 0));
}

uint32_t getFileAttributesA(LibraryHost& host, const Args& a) {
  uint32_t bits = 0;
  if (uint32_t code = file_system::attributes(name(host, a[0]), bits)) {
    host.kernel32().setLastError(code);
    // done() would not fit here: its 0 could be read as an empty set of attribute bits.
    return INVALID_FILE_ATTRIBUTES;
  }
  return bits;
}

}  // namespace tarn::directory_functions
