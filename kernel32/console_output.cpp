/*
 * Refuses a handle that is no console before any byte is written.
 */
#include "kernel32/console_output.h"

#include "kernel32/kernel32.h"
#include "win32/errors.h"

namespace tarn::console_output {

uint32_t writeConsoleA(LibraryHost& host, const Args& a) {
  Kernel32& k32 = host.kernel32();
  if (!k32.consoleOutput(a[0])) {
    k32.setLastError(win32::ERROR_INVALID_HANDLE);
    return 0;
  }
  uint32_t put = 0;
  bool ok = k32.writeFile(a[0], a[1], a[2], put);
  // The count is stored after a failed write too; a null address skips it.
  if (a[3]) host.memory().write32(a[3], put);
  return ok;
}

}  // namespace tarn::console_output
