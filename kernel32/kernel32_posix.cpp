// KERNEL32's files on a POSIX system: descriptors, open(2) flags, errno.
#include "kernel32/system_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "kernel32/stream_buffers.h"
#include "win32/errors.h"

namespace tarn::system_file {

const int kOpenFlags = O_CLOEXEC;

using namespace win32;

std::string consoleDevice() { return "/dev/tty"; }

// Terminals are asked for last, so a device such as /dev/null ends up as other; a closed
// descriptor has no kind.
std::optional<HandleKind> kindOf(int file) {
  struct stat st;
  if (file < 0 || fstat(file, &st) != 0) return std::nullopt;
  if (S_ISREG(st.st_mode)) return HandleKind::file;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return HandleKind::pipe;
  if (isatty(file)) return HandleKind::terminal;
  return HandleKind::other;
}

// realpath needs an existing file; otherwise the answer is the name as given, even a relative one.
std::string fullPath(const std::string& name) {
  std::string full = name;
  if (char* real = realpath(name.c_str(), nullptr)) {
    full = real;
    std::free(real);
  }
  return full;
}

// Works on the text alone, so links are not followed: "/a/./b/../c" gives "/a/c", and ".." at the
// root stays there. Empty when the working directory cannot be had.
std::string absoluteName(const std::string& name) {
  std::string path = name;
  if (path.empty() || path[0] != '/') {
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return {};
    path = std::string(here) + "/" + path;
  }
  std::vector<std::string> parts;
  for (size_t at = 0; at <= path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool openForWriting(int file) {
  int flags = fcntl(file, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// A timeout of 0 asks without waiting. A pipe whose writer is gone counts as waiting too, since
// reading it returns at once.
bool inputWaiting(int file) {
  pollfd p{file, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

uint32_t seek(int file, int64_t distance, uint32_t method, uint64_t& at) {
  // Win32's method is the index, so callers must rule out values above 2, as setFilePointer does.
  const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t now = lseek(file, static_cast<off_t>(distance), whence[method]);
  if (now < 0) {
    return errno == EINVAL ? ERROR_NEGATIVE_SEEK
           : errno == ESPIPE ? ERROR_INVALID_FUNCTION
                             : fromErrno(errno);
  }
  at = static_cast<uint64_t>(now);
  return ERROR_SUCCESS;
}

uint32_t endHere(int file) {
  // ftruncate lengthens too: position 10 cuts a file of 100 bytes and pads one of 4 with zeros.
  off_t at = lseek(file, 0, SEEK_CUR);
  if (at < 0 || ftruncate(file, at) != 0) return fromErrno(errno);
  return ERROR_SUCCESS;
}

}  // namespace tarn::system_file
