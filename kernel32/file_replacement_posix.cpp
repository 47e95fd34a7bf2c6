// Replacing a file whole over POSIX: a temporary file, fsync, rename.
#include <fcntl.h>
#include <limits.h>

#include <cerrno>
#include <random>
#include <string_view>

#include "kernel32/file_replacement.h"

namespace tarn {

namespace {

constexpr int kMaxLinks = 40;     // as the kernel's own limit on a path's links
constexpr int kNameTries = 100;   // fresh names tried before giving up
constexpr size_t kNameMax = 255;  // bytes in one name of a path
constexpr std::string_view kTag = ".tarn-";
constexpr size_t kSuffix = 6;

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Follows symbolic links from name to the file they end at. exists tells
// whether that file is there (st then describes it); a missing file or a
// dangling link gives the name itself, to be made as a new file.
int resolve(const PosixFileCalls& calls, const std::string& name, std::string& final,
            struct stat& st, bool& exists) {
  std::string path = name;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    if (calls.lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      final = name;
      exists = false;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      final = path;
      exists = true;
      return 0;
    }
    char link[PATH_MAX];
    ssize_t n = calls.readlink(path.c_str(), link, sizeof link);
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= sizeof link) return ENAMETOOLONG;
    std::string to(link, static_cast<size_t>(n));
    path = to[0] == '/' ? to : join(folderOf(path), to);
  }
  return ELOOP;
}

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
  if (int err = resolve(calls, name, target, st, exists)) return err;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = calls.open(target.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno;
    out = {fd, {}, target};
    return 0;
  }
  // An existing file's content must not be readable by more than it was,
  // even for a moment: its temporary file starts as the owner's alone. A new
  // file starts with its final mode, the umask applied by the system.
  std::string temp;
  int fd = createTemp(calls, target, exists ? 0600 : 0666, temp);
  if (fd < 0) return errno;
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
