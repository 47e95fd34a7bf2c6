// Replacing a file whole over POSIX: an unnamed temporary file (O_TMPFILE),
// or a hidden named one where the file system has none; fsync; a name
// given just before the rename; rename; fsync of the folder.
#include <fcntl.h>
#include <sys/file.h>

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
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The start of every temporary name of target: ".NAME.tarn-", the name cut
// so that the whole stays one name of a path.
std::string tempStem(const std::string& target) {
  // Appended piece by piece: GCC 12 at -O3 takes "." + string for an
  // overlapping copy (-Wrestrict) where there is none.
  std::string stem(1, '.');
  stem += nameOf(target).substr(0, kNameMax - 1 - kTag.size() - kSuffix);
  stem += kTag;
  return stem;
}

// Whether name is a temporary name of target: the stem and six letters.
bool isTempName(const std::string& name, const std::string& stem) {
  if (name.size() != stem.size() + kSuffix || name.compare(0, stem.size(), stem) != 0) return false;
  return name.find_first_not_of(kLetters, stem.size()) == std::string::npos;
}

// Calls make(path) for fresh temporary names beside target until one is
// not taken: its result (a descriptor or 0), or -1 with errno set.
template <typename Make>
int withFreshName(const std::string& target, std::string& temp, Make make) {
  std::random_device seed;
  std::mt19937_64 random(static_cast<uint64_t>(seed()) << 32 | seed());
  const std::string stem = join(folderOf(target), tempStem(target));
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string suffix;
    for (size_t i = 0; i < kSuffix; ++i) suffix += kLetters[random() % kLetters.size()];
    temp = stem + suffix;
    int r = make(temp);
    if (r >= 0 || errno != EEXIST) return r;
  }
  errno = EEXIST;
  return -1;
}

// An unnamed file in target's folder, open for writing: its descriptor; -1
// with errno set, EOPNOTSUPP when the file system (or the kernel, or a
// missing /proc, through which it gets its name) cannot give one.
int createUnnamed(const PosixFileCalls& calls, const std::string& target, mode_t mode) {
  FileStatus proc{};
  if (calls.lstat("/proc/self/fd", &proc) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  int fd = calls.open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  // A kernel without O_TMPFILE takes it for O_DIRECTORY alone.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

// A fresh hidden file beside target, created exclusively: its descriptor,
// or -1 with errno set. temp: its name.
int createNamed(const PosixFileCalls& calls, const std::string& target, mode_t mode,
                std::string& temp) {
  return withFreshName(target, temp, [&](const std::string& path) {
    return calls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  });
}

// Removes the temporary files of target that a replacement left behind
// when its process died: those that no running replacement holds (a
// shared flock). Anything else in the folder stays.
void removeLeftovers(const PosixFileCalls& calls, const std::string& target) {
  std::vector<std::string> names;
  const std::string folder = folderOf(target), stem = tempStem(target);
  if (calls.list(folder.c_str(), names) != 0) return;
  for (const std::string& name : names) {
    if (!isTempName(name, stem)) continue;
    const std::string path = join(folder, name);
    int fd = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) continue;
    FileStatus held{}, named{};
    if (calls.fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        calls.flock(fd, LOCK_EX | LOCK_NB) == 0 && calls.lstat(path.c_str(), &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
      calls.unlink(path.c_str());
    calls.close(fd);
  }
}

void syncFolder(const PosixFileCalls& calls, const std::string& folder) {
  int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls.fsync(fd);
  calls.close(fd);
}

void letGo(const PosixFileCalls& calls, FileReplacement& r) {
  if (r.hold >= 0) calls.close(r.hold);
  r.hold = -1;
}

}  // namespace

int beginReplacement(const PosixFileCalls& calls, const std::string& name, FileReplacement& out) {
  out = {};
  if (name.empty()) return ENOENT;
  if (nameOf(name).empty()) return EISDIR;
  FileStatus st{};
  bool exists = false;
  std::string target;
  if (int err = linkTarget(calls, name, target, st, exists)) return err;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = calls.open(target.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno;
    out.fd = fd;
    out.direct = true;
    out.target = target;
    return 0;
  }
  if (exists) {
    // The folder's permission would let a new file take the place of one
    // the user may not write: the file's own permission decides.
    int probe = calls.open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (probe < 0) return errno;
    calls.close(probe);
  }
  removeLeftovers(calls, target);
  // An existing file's content must not be readable by more than it was,
  // even for a moment: its temporary file starts as the owner's alone. A new
  // file starts with its final mode, the umask applied by the system.
  const mode_t mode = exists ? 0600 : 0666;
  std::string temp;
  int fd = createUnnamed(calls, target, mode);
  if (fd < 0 && errno == EOPNOTSUPP) fd = createNamed(calls, target, mode, temp);
  if (fd < 0) {
    int err = errno;
    out.folderRefused = err == EACCES || err == EPERM || err == EROFS;
    return err;
  }
  // Held from the start: a named file's leftover cleaner leaves it alone,
  // and an unnamed one is held already when it gets its name.
  calls.flock(fd, LOCK_SH);
  out.fd = fd;
  out.temp = temp;
  out.target = target;
  if (exists) {
    // Owner first: a change of owner may clear the set-id bits.
    if (calls.fchown(fd, st.st_uid, st.st_gid) != 0)
      calls.fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    if (calls.fchmod(fd, st.st_mode & 07777) != 0) {
      int err = errno;
      abandonReplacement(calls, out);
      return err;
    }
  }
  return 0;
}

int beforeClosing(const PosixFileCalls& calls, FileReplacement& r) {
  if (r.temp.empty() &&
      withFreshName(r.target, r.temp, [&](const std::string& path) {
        return calls.link(r.fd, path.c_str());
      }) != 0) {
    int err = errno;
    r.temp.clear();
    return err;
  }
  // Closing the descriptor lets its lock go: a second one keeps the file
  // held until it has taken the target's place.
  r.hold = calls.open(r.temp.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (r.hold >= 0) calls.flock(r.hold, LOCK_SH);
  return 0;
}

void beforePlacing(const FileReplacement&) {}

void afterPlacing(const PosixFileCalls& calls, FileReplacement& r) {
  syncFolder(calls, folderOf(r.target));
  letGo(calls, r);
}

void dropTemp(const PosixFileCalls& calls, FileReplacement& r) {
  if (!r.temp.empty()) calls.unlink(r.temp.c_str());
  letGo(calls, r);
}

}  // namespace tarn
