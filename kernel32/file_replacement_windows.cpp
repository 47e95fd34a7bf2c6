// Replacing a file whole on Windows: the new content goes to a hidden,
// uniquely named temporary file in the target's folder (".NAME.tarn-N"),
// which is flushed to the disk and then moved over the target in one step
// (MoveFileExA with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// through the table's rename); it takes the target's attributes (hidden,
// system, archive) as it is put in place. While it is written it is open
// without delete sharing, so that the next replacement of the same file,
// which deletes the leftovers of replacements whose process died, cannot
// delete it. A device (NUL, CON) is written directly; a folder is refused,
// and so is a read-only file, before anything is written: Windows does not
// replace one. A target that another program holds open cannot be replaced
// either: the move fails and the file stays as it was.
#include "kernel32/file_replacement.h"
#include "kernel32/link_target.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include <windows.h>

namespace tarn {

namespace {

constexpr char kTag[] = ".tarn-";

// Where the name's folder ends: after its last '/' or '\', or 0.
size_t folderEnd(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// The start of every temporary name of target: ".NAME.tarn-".
std::string tempStem(const std::string& target) {
  return "." + target.substr(folderEnd(target)) + kTag;
}

// A fresh temporary file beside target, open for writing: its descriptor,
// or -1 with errno set.
int createTemp(const PosixFileCalls& calls, const std::string& target, std::string& temp) {
  std::string stem = target.substr(0, folderEnd(target)) + tempStem(target);
  unsigned seed = GetCurrentProcessId() * 7919u + GetTickCount();
  for (unsigned tries = 0; tries < 100; ++tries) {
    temp = stem + std::to_string(seed + tries);
    int fd = calls.open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL, 0666);
    if (fd >= 0) {
      SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_HIDDEN);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Deletes the temporary files of target left by replacements whose process
// died: a running one holds its file open, and the delete fails for it.
void removeLeftovers(const PosixFileCalls& calls, const std::string& target) {
  const std::string folder = target.substr(0, folderEnd(target));
  const std::string stem = tempStem(target);
  std::vector<std::string> names;
  if (calls.list(folder.empty() ? "." : folder.substr(0, folder.size() - 1).c_str(), names) != 0)
    return;
  for (const std::string& name : names) {
    bool digits = name.size() > stem.size() &&
                  name.find_first_not_of("0123456789", stem.size()) == std::string::npos;
    if (digits && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                                 static_cast<int>(stem.size()), stem.c_str(),
                                 static_cast<int>(stem.size())) == CSTR_EQUAL)
      calls.unlink((folder + name).c_str());
  }
}

}  // namespace

int beginReplacement(const PosixFileCalls& calls, const std::string& name, FileReplacement& out) {
  out = {};
  if (name.empty()) return ENOENT;
  if (folderEnd(name) == name.size()) return EISDIR;
  FileStatus st{};
  bool exists = false;
  std::string target;
  linkTarget(calls, name, target, st, exists);  // target: the name itself
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = calls.open(target.c_str(), _O_WRONLY, 0);
    if (fd < 0) return errno;
    out.fd = fd;
    out.direct = true;
    out.target = target;
    return 0;
  }
  if (exists && !(st.st_mode & _S_IWRITE)) return EACCES;
  removeLeftovers(calls, target);
  std::string temp;
  int fd = createTemp(calls, target, temp);
  if (fd < 0) {
    int err = errno;
    out.folderRefused = err == EACCES || err == EROFS;
    return err;
  }
  out.fd = fd;
  out.temp = temp;
  out.target = target;
  return 0;
}

// The temporary file has its name from the start.
int beforeClosing(const PosixFileCalls&, FileReplacement&) { return 0; }

// The temporary file was hidden while it was written; the file it becomes
// has the attributes the target had (a new file none).
void beforePlacing(const FileReplacement& r) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  DWORD had = GetFileAttributesA(r.target.c_str());
  DWORD kept = had == INVALID_FILE_ATTRIBUTES ? 0 : had & kKept;
  SetFileAttributesA(r.temp.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
}

// MOVEFILE_WRITE_THROUGH has made the move durable already.
void afterPlacing(const PosixFileCalls&, FileReplacement&) {}

void dropTemp(const PosixFileCalls& calls, FileReplacement& r) {
  if (!r.temp.empty()) calls.unlink(r.temp.c_str());
}

}  // namespace tarn
