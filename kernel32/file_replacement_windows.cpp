// Replacing a file whole on Windows: the new content goes to a hidden,
// uniquely named temporary file in the target's folder (".NAME.tarn-N"),
// which is flushed to the disk and then moved over the target in one step
// (MoveFileExA with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// through the table's rename); it takes the target's attributes (hidden,
// system, archive) as it is put in place. A device (NUL, CON) is written
// directly; a folder is refused, and so is a read-only file, before anything
// is written: Windows does not replace one. A target that another program
// holds open cannot be replaced either: the move fails and the file stays
// as it was.
#include "kernel32/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <windows.h>

namespace tarn {

namespace {

// Where the name's folder ends: after its last '/' or '\', or 0.
size_t folderEnd(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// A fresh temporary file beside target, open for writing: its descriptor,
// or -1 with errno set.
int createTemp(const PosixFileCalls& calls, const std::string& target, std::string& temp) {
  size_t at = folderEnd(target);
  std::string stem = target.substr(0, at) + "." + target.substr(at) + ".tarn-";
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

}  // namespace

int beginReplacement(const PosixFileCalls& calls, const std::string& name, FileReplacement& out) {
  out = {};
  if (name.empty()) return ENOENT;
  if (folderEnd(name) == name.size()) return EISDIR;
  FileStatus st{};
  bool exists = calls.lstat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = calls.open(name.c_str(), _O_WRONLY, 0);
    if (fd < 0) return errno;
    out = {fd, {}, name};
    return 0;
  }
  if (exists && !(st.st_mode & _S_IWRITE)) return EACCES;
  std::string temp;
  int fd = createTemp(calls, name, temp);
  if (fd < 0) {
    int err = errno;
    out.folderRefused = err == EACCES || err == EROFS;
    return err;
  }
  out = {fd, temp, name};
  return 0;
}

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
void afterPlacing(const PosixFileCalls&, const FileReplacement&) {}

}  // namespace tarn
