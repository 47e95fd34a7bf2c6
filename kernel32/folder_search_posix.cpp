// Searches over POSIX: the folder's names read at the start (opendir(3)),
// each matching one described by stat(2) and statx(2).
#include "kernel32/folder_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "kernel32/posix_file_attributes.h"
#include "kernel32/posix_paths.h"
#include "kernel32/system_file.h"
#include "win32/errors.h"

namespace tarn {

using namespace win32;

struct FolderSearch::State {
  std::vector<FoundFile> found;
  size_t next = 0;
};

namespace {

// When the file at path was made, where the file system keeps it; else its
// last change stands in.
timespec madeAt(const std::string& path, int flags, const struct stat& st) {
  struct statx x;
  if (statx(AT_FDCWD, path.c_str(), flags, STATX_BTIME, &x) == 0 && (x.stx_mask & STATX_BTIME))
    return {static_cast<time_t>(x.stx_btime.tv_sec), static_cast<long>(x.stx_btime.tv_nsec)};
  return st.st_ctim;
}

// What the folder's entry name is, links followed (a link to nothing as
// itself); false when it is gone.
bool describe(const std::string& folder, const std::string& name, FoundFile& out) {
  std::string path = posix_path::join(folder, name);
  struct stat st;
  int flags = 0;
  if (stat(path.c_str(), &st) != 0) {
    if (lstat(path.c_str(), &st) != 0) return false;
    flags = AT_SYMLINK_NOFOLLOW;
  }
  out.attributes = fileAttributes(st, name);
  out.created = fileTime(madeAt(path, flags, st));
  out.accessed = fileTime(st.st_atim);
  out.written = fileTime(st.st_mtim);
  out.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  out.name = name;
  return true;
}

// "." and ".." first, then the names as Windows' file systems order them:
// letters in one case, then as they are.
bool before(const FoundFile& a, const FoundFile& b) {
  auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
  if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
  auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  auto less = [&](unsigned char x, unsigned char y) { return upper(x) < upper(y); };
  if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                   less))
    return true;
  if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                   less))
    return false;
  return a.name < b.name;
}

}  // namespace

FolderSearch::FolderSearch(std::unique_ptr<State> state) : state_(std::move(state)) {}

FolderSearch::~FolderSearch() = default;

uint32_t FolderSearch::start(const std::string& pattern, std::unique_ptr<FolderSearch>& out,
                             FoundFile& first) {
  std::string folder = posix_path::folderOf(pattern);
  std::string wanted = posix_path::nameOf(pattern);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : fromErrno(errno);
  // A root has no "." and "..", as on Windows.
  bool root = system_file::absoluteName(folder) == "/";
  auto state = std::make_unique<State>();
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (root && (name == "." || name == "..")) continue;
    FoundFile found;
    if (!wanted.empty() && matchesPattern(name, wanted) && describe(folder, name, found))
      state->found.push_back(std::move(found));
  }
  closedir(dir);
  if (state->found.empty()) return ERROR_FILE_NOT_FOUND;
  std::sort(state->found.begin(), state->found.end(), before);
  out = std::make_unique<FolderSearch>(std::move(state));
  return out->next(first);
}

uint32_t FolderSearch::next(FoundFile& out) {
  if (state_->next == state_->found.size()) return ERROR_NO_MORE_FILES;
  out = state_->found[state_->next++];
  return ERROR_SUCCESS;
}

}  // namespace tarn
