// tarn: runs a Tarn image.
//
//   tarn [--no-console] [IMAGE [ARGS...]]
//
// With no image, runs tarn5100.exe from the folder that holds tarn itself.
// --no-console: the process gets no console input buffer ("CON" cannot be
// opened), as when it runs without a terminal.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/extra_libraries.h"
#include "kernel32/posix_exit_signals.h"
#include "vm/machine.h"

namespace {

std::string besideSelf(const char* file) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return file;
  self[n] = 0;
  std::string path(self);
  auto slash = path.find_last_of('/');
  return path.substr(0, slash + 1) + file;
}

}  // namespace

int main(int argc, char** argv) {
  tarn::MachineOptions options;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    if (std::strcmp(argv[i], "--no-console") == 0) {
      options.streams.console.clear();
    } else if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: tarn [--no-console] [IMAGE [ARGS...]]\n");
      return 0;
    } else {
      std::fprintf(stderr, "tarn: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  options.imagePath = i < argc ? argv[i++] : besideSelf("tarn5100.exe");
  for (; i < argc; ++i) options.arguments.push_back(argv[i]);
  options.libraries = tarn::extraLibraries();
  tarn::Machine machine(std::move(options));
  // SIGTERM, SIGINT and SIGHUP still write out what standard output holds.
  tarn::ExitSignals exitSignals(machine.kernel32());
  return machine.run();
}
