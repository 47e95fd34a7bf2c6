// tarn: runs a Tarn image.
//
//   tarn [--no-console] [IMAGE [ARGS...]]
//   tarn --help | --version
//
// With no image, runs tarn5100.exe from the folder that holds tarn itself,
// or, installed, from PREFIX/share/tarn.
// --no-console: the process gets no console input buffer ("CON" cannot be
// opened), as when it runs without a terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/window_libraries.h"
#include "host/process.h"
#include "host/self_path.h"
#include "kernel32/posix_exit_signals.h"

namespace {

// What `tarn --help` prints: the images, the options and the exit codes.
constexpr char kHelp[] =
    "usage: tarn [--no-console] [IMAGE [ARGS...]]\n"
    "       tarn --help | --version\n"
    "\n"
    "Runs a Tarn image: a 32-bit Forth system saved as a PE32 file. The\n"
    "arguments after IMAGE are the image's command line.\n"
    "\n"
    "Images (beside tarn in a build folder, in PREFIX/share/tarn installed):\n"
    "  forth.exe        the Forth system alone, interactive\n"
    "  tarn5100.exe     the Tarn-5100 device image editor, a window\n"
    "  editor-core.exe  the editor's core without a window, interactive: scripts\n"
    "                   that read, change and write device images\n"
    "  tarn-keys.exe    the batch tool for the UA and keys of device images,\n"
    "                   run as tarn-keys (tarn-keys --help)\n"
    "With no IMAGE, tarn runs tarn5100.exe from the folder that holds tarn, or\n"
    "from PREFIX/share/tarn when installed.\n"
    "\n"
    "Options:\n"
    "  --no-console  no console input buffer (\"CON\" cannot be opened), as with\n"
    "                no terminal: the image reads standard input only and leaves\n"
    "                the terminal's mode alone\n"
    "  --            the next argument is IMAGE, even one that begins with --\n"
    "  --help        this text\n"
    "  --version     the version, as: tarn " TARN_VERSION "\n"
    "\n"
    "Exit codes (the shell sees the low byte of each):\n"
    "  N      the image ended itself with that code (BYE N, ExitProcess)\n"
    "  2      IMAGE is no Tarn image or cannot be read; an unknown option\n"
    "  5      a fatal machine fault (0xC0000005)\n"
    "  1      the window libraries cannot start (no display, no Qt)\n"
    "  128+S  ended by signal S (SIGTERM, SIGINT, SIGHUP), after what standard\n"
    "         output held was written out\n"
    "Each failure of tarn itself is one line \"tarn: ...\" on standard error.\n";

}  // namespace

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
      std::fputs(kHelp, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tarn %s\n", TARN_VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "tarn: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  options.imagePath =
      i < argc ? argv[i++] : tarn::companionPath("tarn5100.exe", tarn::Companion::image);
  for (; i < argc; ++i) options.arguments.push_back(argv[i]);
  options.libraries = tarn::windowLibraries();
  tarn::Process process(std::move(options));
  // SIGTERM, SIGINT and SIGHUP still write out what standard output holds.
  tarn::ExitSignals exitSignals(process.kernel32());
  return process.run();
}
