/*
 * Writes the extra source, runs tarn-build through the shell and returns its exit code and error
 * text.
 */
#include "tests/support/kernel_build.h"

#include <sys/wait.h>

#include <cstdlib>

namespace tarn::test {

Built buildKernel(const TempDir& dir, const std::string& extraSource, const std::string& image,
                  const std::string& start) {
  // The file names are fixed, so a second build in the same dir replaces the first one's source
  // and errors.
  writeAll(dir.file("extra.fs"), extraSource);
  std::string cmd = buildDir() + "/tarn-build --order " + sourceDir() +
                    "/vm/kernel_words.txt --out " + image +
                    (start.empty() ? "" : " --start " + start) + " --extra " +
                    dir.file("extra.fs") + " " + TARN_KERNEL_SOURCE_LIST + " 2>" +
                    dir.file("build-errors");
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(dir.file("build-errors"))};
}

}  // namespace tarn::test
