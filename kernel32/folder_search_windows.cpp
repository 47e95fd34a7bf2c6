// Searches on Windows: the system's FindFirstFileA, FindNextFileA and
// FindClose.
#include "kernel32/folder_search.h"

#include <windows.h>

namespace tarn {

struct FolderSearch::State {
  // Open for as long as the State lives: start makes one only after FindFirstFileA succeeded, so
  // the destructor closes it without a check.
  HANDLE handle;
};

namespace {

// The high half is widened before the shift, since shifting 32 bits by 32 is undefined: high 1 and
// low 2 give 0x100000002.
uint64_t time(const FILETIME& t) { return uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime; }

FoundFile found(const WIN32_FIND_DATAA& d) {
  FoundFile f;
  f.attributes = d.dwFileAttributes;
  f.created = time(d.ftCreationTime);
  f.accessed = time(d.ftLastAccessTime);
  f.written = time(d.ftLastWriteTime);
  f.size = uint64_t{d.nFileSizeHigh} << 32 | d.nFileSizeLow;
  f.name = d.cFileName;
  f.shortName = d.cAlternateFileName;
  return f;
}

}  // namespace

FolderSearch::FolderSearch(std::unique_ptr<State> state) : state_(std::move(state)) {}

FolderSearch::~FolderSearch() { FindClose(state_->handle); }

uint32_t FolderSearch::start(const std::string& pattern, std::unique_ptr<FolderSearch>& out,
                             FoundFile& first) {
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA(pattern.c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  // out owns the handle before the names are copied, so an exception there still closes it.
  out = std::make_unique<FolderSearch>(std::make_unique<State>(State{h}));
  first = found(d);
  return ERROR_SUCCESS;
}

uint32_t FolderSearch::next(FoundFile& out) {
  WIN32_FIND_DATAA d;
  // After the last match this returns the system's ERROR_NO_MORE_FILES, with out unchanged.
  if (!FindNextFileA(state_->handle, &d)) return GetLastError();
  out = found(d);
  return ERROR_SUCCESS;
}

}  // namespace tarn
