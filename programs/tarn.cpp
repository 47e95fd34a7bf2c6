// tarn: runs a Tarn image.
//
//   tarn [--no-console] [IMAGE [ARGS...]]
//
// With no image, runs tarn5100.exe from the folder that holds tarn itself.
// --no-console: the process gets no console input buffer ("CON" cannot be
// opened), as when it runs without a terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/extra_libraries.h"
#include "host/process.h"
#include "host/self_path.h"
#include "kernel32/posix_exit_signals.h"

int main(int argc, char** argv) {
  tarn::ProcessOptions options;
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
  options.imagePath = i < argc ? argv[i++] : tarn::besideSelf("tarn5100.exe");
  for (; i < argc; ++i) options.arguments.push_back(argv[i]);
  options.libraries = tarn::extraLibraries();
  tarn::Process process(std::move(options));
  // SIGTERM, SIGINT and SIGHUP still write out what standard output holds.
  tarn::ExitSignals exitSignals(process.kernel32());
  return process.run();
}
