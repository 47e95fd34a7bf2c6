// The searches of FindFirstFileA and FindNextFileA: the names in one folder
// that match a pattern of * and ? in the last part of a path, each with what
// WIN32_FIND_DATAA tells of it.
//
// Over POSIX (folder_search_posix.cpp) the folder is read once, when the
// search starts: its names that match, "." and ".." first (as Windows lists
// them in any folder but the root), then the others in the order of their
// names with letters in one case. Letters match in any case, as in Windows'
// file names. On Windows (folder_search_windows.cpp) the search is the
// system's own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tarn {

struct FoundFile {
  uint32_t attributes = 0;  // FILE_ATTRIBUTE_*
  uint64_t created = 0;     // FILETIMEs
  uint64_t accessed = 0;
  uint64_t written = 0;
  uint64_t size = 0;
  std::string name;
  std::string shortName;  // the 8.3 name, where the system has one
};

// The 320 bytes of WIN32_FIND_DATAA: dwFileAttributes, the three FILETIMEs,
// nFileSizeHigh and nFileSizeLow, two reserved cells (0), cFileName[260]
// and cAlternateFileName[14], each name cut to fit with its NUL.
std::array<uint8_t, 320> findData(const FoundFile& found);

// Whether name matches pattern: * any run of characters, ? any one (a UTF-8
// character whole), letters in any case; "*.*" is "*", as Windows takes it
// (a name without a dot matches too).
bool matchesPattern(const std::string& name, const std::string& pattern);

class FolderSearch {
 public:
  // The search for pattern (a path whose last part may hold * and ?): 0 and
  // the first file found, or the failure's Win32 code: ERROR_FILE_NOT_FOUND
  // when nothing matches, ERROR_PATH_NOT_FOUND when the folder is missing.
  static uint32_t start(const std::string& pattern, std::unique_ptr<FolderSearch>& out,
                        FoundFile& first);
  // The next file found: 0, or ERROR_NO_MORE_FILES once all have been.
  uint32_t next(FoundFile& out);

  // What a search holds is each system's own (folder_search_posix.cpp,
  // folder_search_windows.cpp); start makes it.
  struct State;
  explicit FolderSearch(std::unique_ptr<State> state);
  ~FolderSearch();
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tarn
