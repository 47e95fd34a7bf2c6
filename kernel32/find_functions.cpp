/*
 * Serves the guest's file searches by turning each call into steps of a FolderSearch. The pattern
 * is read from guest memory, and a file found is written back there as a fixed-size record.
 * Between calls the search is kept by the kernel32 object, under the handle the guest was given.
 */
#include "kernel32/find_functions.h"

#include <memory>
#include <string>

#include "kernel32/folder_search.h"
#include "kernel32/kernel32.h"
#include "win32/errors.h"

namespace tarn::find_functions {

using namespace win32;

namespace {

void putFound(LibraryHost& host, addr_t at, const FoundFile& found) {
  std::array<uint8_t, 320> record = findData(found);
  host.memory().write(at, record.data(), static_cast<uint32_t>(record.size()));
}

}  // namespace

uint32_t findFirstFileA(LibraryHost& host, const Args& a) {
  std::unique_ptr<FolderSearch> search;
  FoundFile first;
  if (uint32_t code = FolderSearch::start(host.memory().cString(a[0], 4096), search, first)) {
    host.kernel32().setLastError(code);
    return INVALID_HANDLE_VALUE;
  }
  putFound(host, a[1], first);  // a fault here ends the search with it
  return host.kernel32().addSearch(std::move(search));
}

uint32_t findNextFileA(LibraryHost& host, const Args& a) {
  FolderSearch* search = host.kernel32().search(a[0]);
  FoundFile found;
  // The end of the search is a code like any failure, so it takes the same path as an unknown
  // handle: last error set, 0 returned, the caller's record untouched.
  uint32_t code = search ? search->next(found) : ERROR_INVALID_HANDLE;
  if (code) {
    host.kernel32().setLastError(code);
    return 0;
  }
  putFound(host, a[1], found);
  return 1;
}

uint32_t findClose(LibraryHost& host, const Args& a) { return host.kernel32().closeSearch(a[0]); }

}  // namespace tarn::find_functions
