// Replacing a file whole over POSIX: a temporary file, fsync, rename.
#include <fcntl.h>

#include <cerrno>
#include <random>
#include <string_view>

#include "kernel32/file_replacement.h"
#include "kernel32/link_target.h"
#include "kernel32/posix_paths.h"

namespace tarn {

namespace {

using posix_path::folderOf, posix_path::join, posix_path::nameOf;

constexpr int kNameTries = 100;   // fresh names tried before giving up
constexpr size_t kNameMax = 255;  // bytes in one name of a path
constexpr std::string_view kTag = ".tarn-";
constexpr size_t kSuffix = 6;

// A fresh hidden file beside target, created exclusively: its descriptor,
// or -1 with errno set.
int createTemp(const PosixFileCalls& calls, const std::string& target, mode_t mode,
               std::string& temp) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = nameOf(target).substr(0, kNameMax - 1 - kTag.size() - kSuffix);
  std::random_device seed;
  std::mt19937_64 random(static_cast<uint64_t>(seed()) << 32 | seed());
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string suffix;
    for (size_t i = 0; i < kSuffix; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    temp = join(folderOf(target), "." + name + std::string(kTag) + suffix);
    int fd = calls.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void syncFolder(const PosixFileCalls& calls, const std::string& folder) {
  int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls.fsync(fd);
  calls.close(fd);
}

}  // namespace

int beginReplacement(const PosixFileCalls& calls, const std::string& name, FileReplacement& out) {
  out = {};
  if (name.empty()) return ENOENT;
  if (nameOf(name).empty()) return EISDIR;
  struct stat st{};
  bool exists = false;
  std::string target;
  if (int err = linkTarget(calls, name, target, st, exists)) return err;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = calls.open(target.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno;
    out = {fd, {}, target};
    return 0;
  }
  if (exists) {
    // The folder's permission would let a new file take the place of one
    // the user may not write: the file's own permission decides.
    int probe = calls.open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (probe < 0) return errno;
    calls.close(probe);
  }
  // An existing file's content must not be readable by more than it was,
  // even for a moment: its temporary file starts as the owner's alone. A new
  // file starts with its final mode, the umask applied by the system.
  std::string temp;
  int fd = createTemp(calls, target, exists ? 0600 : 0666, temp);
  if (fd < 0) {
    int err = errno;
    out.folderRefused = err == EACCES || err == EPERM || err == EROFS;
    return err;
  }
  if (exists) {
    // Owner first: a change of owner may clear the set-id bits.
    if (calls.fchown(fd, st.st_uid, st.st_gid) != 0)
      calls.fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    if (calls.fchmod(fd, st.st_mode & 07777) != 0) {
      int err = errno;
      calls.close(fd);
      calls.unlink(temp.c_str());
      return err;
    }
  }
  out = {fd, temp, target};
  return 0;
}

void beforePlacing(const FileReplacement&) {}

void afterPlacing(const PosixFileCalls& calls, const FileReplacement& r) {
  syncFolder(calls, folderOf(r.target));
}

}  // namespace tarn
