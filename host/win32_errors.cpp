/*
 * Maps an errno value to a Win32 error code; several values share one code, and unlisted ones
 * become ERROR_GEN_FAILURE. Only ENOENT looks at the path.
 */
#include "host/win32_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace tarn::win32 {

uint32_t fromErrno(int err, const std::string& path) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: {
      // Windows tells a missing folder from a missing file. For "a/b" the folder "a" is checked; a
      // name without a slash, or directly under the root as "/b", has no folder to check and
      // counts as a missing file.
      auto slash = path.find_last_of('/');
      if (slash != std::string::npos && slash > 0) {
        struct stat st;
        if (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
          return ERROR_PATH_NOT_FOUND;
      }
      return ERROR_FILE_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EIO: return ERROR_IO_DEVICE;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace tarn::win32
