// Folders and file names over POSIX: getcwd(2), chdir(2), mkdir(2),
// rmdir(2), renameat2(2) that refuses to replace, and copies read and
// written through the table of file calls.
#include "kernel32/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kernel32/file_replacement.h"
#include "kernel32/posix_file_attributes.h"
#include "kernel32/posix_paths.h"
#include "win32/constants.h"
#include "win32/errors.h"

namespace tarn::file_system {

using namespace win32;

namespace {

// A call on a folder failed with err: a path that names a file is
// ERROR_DIRECTORY, a file on the way to it ERROR_PATH_NOT_FOUND.
uint32_t folderError(int err, const std::string& path) {
  if (err != ENOTDIR) return fromErrno(err, path);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;
  return ERROR_PATH_NOT_FOUND;
}

// The errno of a name that is taken (rmdir and rename give either).
bool taken(int err) { return err == EEXIST || err == ENOTEMPTY; }

// Writes all n bytes: 0, or the errno of the failure (ENOSPC for a write
// that takes nothing).
int writeAll(const PosixFileCalls& calls, int out, const char* bytes, size_t n) {
  while (n > 0) {
    ssize_t put = calls.write(out, bytes, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put == 0 ? ENOSPC : errno;
    bytes += put;
    n -= static_cast<size_t>(put);
  }
  return 0;
}

// The bytes of in to out, and source's time of the last write: 0, or the
// errno of the failure.
int pour(const PosixFileCalls& calls, int in, int out, const FileStatus& source) {
  std::vector<char> piece(1 << 16);
  for (;;) {
    ssize_t got = calls.read(in, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    if (int err = writeAll(calls, out, piece.data(), static_cast<size_t>(got))) return err;
  }
  const timespec times[2] = {{0, UTIME_NOW}, source.st_mtim};
  return futimens(out, times) == 0 ? 0 : errno;
}

// The copy as a new file (its permissions the source's, less the umask):
// 0, or the errno of the failure, after which the new file is gone again;
// EEXIST, and nothing done, when the name is taken.
int copyToNew(const PosixFileCalls& calls, int in, const FileStatus& source,
              const std::string& to) {
  int out = calls.open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source.st_mode & 0777);
  if (out < 0) return errno;
  int err = pour(calls, in, out, source);
  if (calls.close(out) != 0 && !err) err = errno;
  if (err) calls.unlink(to.c_str());
  return err;
}

// The copy in place of the file named to, which keeps its permissions: 0,
// or the errno of the failure, with that file as it was.
int copyOver(const PosixFileCalls& calls, int in, const FileStatus& source,
             const std::string& to) {
  FileReplacement r;
  if (int err = beginReplacement(calls, to, r)) return err;
  if (int err = pour(calls, in, r.fd, source)) {
    abandonReplacement(calls, r);
    return err;
  }
  return commitReplacement(calls, r);
}

// The copy of the file open on in to the name to: 0, or the Win32 code.
uint32_t copyOpen(const PosixFileCalls& calls, int in, const std::string& to, bool failIfExists) {
  FileStatus source;
  if (calls.fstat(in, &source) != 0) return fromErrno(errno);
  if (S_ISDIR(source.st_mode)) return ERROR_ACCESS_DENIED;
  FileStatus there;
  bool exists = ::stat(to.c_str(), &there) == 0;
  // A file copied onto itself: Windows holds it open for the copy.
  if (exists && there.st_dev == source.st_dev && there.st_ino == source.st_ino)
    return ERROR_SHARING_VIOLATION;
  // A read-only file is not written over, by any user, as on Windows.
  if (exists && !failIfExists &&
      (fileAttributes(there, posix_path::nameOf(to)) & FILE_ATTRIBUTE_READONLY))
    return ERROR_ACCESS_DENIED;
  int err = exists ? EEXIST : copyToNew(calls, in, source, to);
  if (err == EEXIST && !failIfExists) err = copyOver(calls, in, source, to);
  return err == EEXIST ? ERROR_FILE_EXISTS : fromErrno(err, to);
}

}  // namespace

uint32_t currentFolder(std::string& out) {
  std::vector<char> here(4096);
  while (!getcwd(here.data(), here.size())) {
    if (errno != ERANGE) return fromErrno(errno);
    here.resize(here.size() * 2);
  }
  out = here.data();
  return ERROR_SUCCESS;
}

uint32_t changeFolder(const std::string& path) {
  return chdir(path.c_str()) == 0 ? ERROR_SUCCESS : folderError(errno, path);
}

uint32_t makeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return ERROR_SUCCESS;
  if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
  // Only a folder on the way can be missing.
  if (errno == ENOENT || errno == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  return fromErrno(errno, path);
}

uint32_t removeFolder(const std::string& path) {
  if (rmdir(path.c_str()) == 0) return ERROR_SUCCESS;
  if (taken(errno)) return ERROR_DIR_NOT_EMPTY;
  return folderError(errno, path);
}

uint32_t deleteFile(const PosixFileCalls& calls, const std::string& path) {
  FileStatus st;
  if (calls.lstat(path.c_str(), &st) != 0) return fromErrno(errno, path);
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (fileAttributes(st, posix_path::nameOf(path)) & FILE_ATTRIBUTE_READONLY)
    return ERROR_ACCESS_DENIED;
  return calls.unlink(path.c_str()) == 0 ? ERROR_SUCCESS : fromErrno(errno, path);
}

uint32_t moveFile(const PosixFileCalls& calls, const std::string& from, const std::string& to) {
  FileStatus st;
  if (calls.lstat(from.c_str(), &st) != 0) return fromErrno(errno, from);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return ERROR_SUCCESS;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // A file system that cannot refuse the replacement itself: asked first.
    FileStatus there;
    if (calls.lstat(to.c_str(), &there) == 0) return ERROR_ALREADY_EXISTS;
    if (::rename(from.c_str(), to.c_str()) == 0) return ERROR_SUCCESS;
    err = errno;
  }
  if (taken(err)) return ERROR_ALREADY_EXISTS;
  if (err == EXDEV) {
    if (S_ISDIR(st.st_mode)) return ERROR_NOT_SAME_DEVICE;
    if (uint32_t code = copyFile(calls, from, to, true))
      return code == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : code;
    if (calls.unlink(from.c_str()) == 0) return ERROR_SUCCESS;
    err = errno;
    calls.unlink(to.c_str());
    return fromErrno(err, from);
  }
  // The file is there: what is missing is the new name's folder.
  return err == ENOENT ? ERROR_PATH_NOT_FOUND : fromErrno(err, from);
}

uint32_t copyFile(const PosixFileCalls& calls, const std::string& from, const std::string& to,
                  bool failIfExists) {
  int in = calls.open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (in < 0) return fromErrno(errno, from);
  uint32_t code = copyOpen(calls, in, to, failIfExists);
  calls.close(in);
  return code;
}

uint32_t attributes(const std::string& path, uint32_t& out) {
  FileStatus st;
  // A link to nothing is there all the same, as a file.
  if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
    return fromErrno(errno, path);
  out = fileAttributes(st, posix_path::nameOf(path));
  return ERROR_SUCCESS;
}

}  // namespace tarn::file_system
