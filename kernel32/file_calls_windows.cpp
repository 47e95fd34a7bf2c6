// The table of file calls on Windows: the system's own files, opened with
// CreateFileA and read, written, flushed and measured with ReadFile,
// WriteFile, FlushFileBuffers and GetFileInformationByHandle on their
// handles, so every byte goes as it is (no runtime text mode, no 32-bit
// sizes). Each handle sits in a slot of the C runtime's descriptor table
// (_open_osfhandle) only to be named by a number as the table's callers
// expect; the runtime never reads or writes through it. A rename replaces
// its target in one step (MoveFileExA), as on POSIX, once no other program
// has the target open.
//
// Files are shared as OpenFile shares them, and for deleting too: while
// Tarn has a file open, another program may read it, write it, or move
// it away. A replacement's temporary file is the exception.
//
// The table speaks errno: each system error becomes the errno that
// fromErrno (win32/errors.h) turns back into the same code where one
// exists, so that the guest still sees the system's own code.
#include "kernel32/posix_file_calls.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include <windows.h>

namespace tarn {

namespace {

struct ErrnoOf {
  DWORD code;
  int err;
};

constexpr ErrnoOf kErrnos[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOTDIR},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_INVALID_NAME, EILSEQ},
    {ERROR_BAD_PATHNAME, EILSEQ},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
};

// errno from the system's last error; -1 for the caller to return.
int failed() {
  DWORD code = GetLastError();
  errno = EIO;
  for (const ErrnoOf& e : kErrnos) {
    if (e.code == code) errno = e.err;
  }
  return -1;
}

HANDLE systemHandle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The handle behind fd, or nullptr with errno EBADF.
HANDLE handleOf(int fd) {
  HANDLE h = fd < 0 ? INVALID_HANDLE_VALUE : systemHandle(fd);
  if (h != INVALID_HANDLE_VALUE) return h;
  errno = EBADF;
  return nullptr;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD accessOf(int flags) {
  switch (flags & (_O_RDONLY | _O_WRONLY | _O_RDWR)) {
    case _O_WRONLY: return GENERIC_WRITE;
    case _O_RDWR: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

DWORD dispositionOf(int flags) {
  if (flags & _O_CREAT) {
    return flags & _O_EXCL ? CREATE_NEW : flags & _O_TRUNC ? CREATE_ALWAYS : OPEN_ALWAYS;
  }
  return flags & _O_TRUNC ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

int openFile(const char* path, int flags) {
  DWORD access = accessOf(flags);
  // A read-only file is not opened for writing. The system refuses that
  // itself; asked first, so that it is refused under every account (wine
  // run by root would open it) and before CREATE_ALWAYS could empty it.
  DWORD attributes = GetFileAttributesA(path);
  if ((access & GENERIC_WRITE) && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EACCES;
    return -1;
  }
  // A file made here exclusively is a replacement's temporary file: others
  // may read it but neither write, move nor delete it while it is open.
  DWORD share = (flags & _O_CREAT) && (flags & _O_EXCL) ? FILE_SHARE_READ : kShareAll;
  // No SECURITY_ATTRIBUTES: the handle is not inherited by child processes.
  HANDLE h = CreateFileA(path, access, share, nullptr, dispositionOf(flags),
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return failed();
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

ssize_t readFile(int fd, void* buffer, size_t count) {
  HANDLE h = handleOf(fd);
  if (!h) return -1;
  DWORD got = 0;
  if (ReadFile(h, buffer, static_cast<DWORD>(count), &got, nullptr)) return got;
  // A pipe whose writer has gone is at its end.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : failed();
}

ssize_t writeFile(int fd, const void* buffer, size_t count) {
  HANDLE h = handleOf(fd);
  if (!h) return -1;
  DWORD put = 0;
  if (WriteFile(h, buffer, static_cast<DWORD>(count), &put, nullptr)) return put;
  return failed();
}

int flushFile(int fd) {
  HANDLE h = handleOf(fd);
  if (!h) return -1;
  return FlushFileBuffers(h) ? 0 : failed();
}

// What the system says of the file behind h, in the runtime's record: its
// kind, whether it may be written (the read-only attribute) and its 64-bit
// size.
// (One call for a disk file, whose size a reader of standard input asks
// before every byte: only a device or a pipe has no such information.)
int describe(HANDLE h, FileStatus* st) {
  *st = {};
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    switch (GetFileType(h)) {
      case FILE_TYPE_CHAR: st->st_mode = _S_IFCHR | _S_IREAD | _S_IWRITE; return 0;
      case FILE_TYPE_PIPE: st->st_mode = _S_IFIFO | _S_IREAD | _S_IWRITE; return 0;
      default: return failed();
    }
  }
  bool folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  bool readOnly = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  st->st_mode = static_cast<unsigned short>((folder ? _S_IFDIR : _S_IFREG) | _S_IREAD |
                                            (readOnly ? 0 : _S_IWRITE));
  st->st_nlink = static_cast<short>(info.nNumberOfLinks);
  st->st_size = static_cast<__int64>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
  return 0;
}

int describeOpen(int fd, FileStatus* st) {
  HANDLE h = handleOf(fd);
  return h ? describe(h, st) : -1;
}

// The file (or folder, or device) by its name, opened only to be described.
int describeNamed(const char* path, FileStatus* st) {
  HANDLE h = CreateFileA(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return failed();
  int r = describe(h, st);
  CloseHandle(h);
  return r;
}

// A target that some program has open for a moment (a reader, a virus
// scanner, the indexer) cannot be replaced while it is: the move is tried
// again for a second before it fails.
int replacingRename(const char* from, const char* to) {
  constexpr int kTries = 20;
  constexpr DWORD kPause = 50;  // ms
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    DWORD code = GetLastError();
    bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
                code == ERROR_LOCK_VIOLATION;
    if (!held || attempt == kTries) return failed();
    Sleep(kPause);
  }
}

int removeFile(const char* path) { return DeleteFileA(path) ? 0 : failed(); }

int listFolder(const char* folder, std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((std::string(folder) + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : failed();
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return 0;
}

}  // namespace

PosixFileCalls::PosixFileCalls()
    : open([](const char* path, int flags, mode_t) { return openFile(path, flags); }),
      read(readFile),
      write(writeFile),
      fsync(flushFile),
      // Closes the slot and the system's handle in it.
      close(::_close),
      rename(replacingRename),
      unlink(removeFile),
      // Windows keeps no POSIX permission bits or owners: there is nothing
      // to carry over to a replacement (its attributes are carried over
      // when it is put in place, kernel32/file_replacement_windows.cpp).
      fchmod([](int, mode_t) { return 0; }),
      fchown([](int, uid_t, gid_t) { return 0; }),
      fstat(describeOpen),
      // A name is the file it opens: links are followed by the system.
      lstat(describeNamed),
      readlink([](const char*, char*, size_t) -> ssize_t {
        errno = EINVAL;
        return -1;
      }),
      // Windows locks a file by its name, not through a descriptor
      // (kernel32/file_lock_windows.cpp), and its temporary files always
      // have a name: a replacement holds its file open without delete
      // sharing.
      flock([](int, int) {
        errno = EINVAL;
        return -1;
      }),
      link([](int, const char*) {
        errno = EINVAL;
        return -1;
      }),
      list(listFolder) {}

}  // namespace tarn
