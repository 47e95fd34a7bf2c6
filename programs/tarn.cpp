// tarn: runs a Tarn image.
//
//   tarn [--no-console] [IMAGE [ARGS...]]
//   tarn [--no-console] FILE
//   tarn --bundle [--machine PROGRAM] IMAGE OUT
//   tarn --help | --version
//
// With no image, runs tarn5100.exe (tarn5100.tarn on Windows) from the
// folder that holds tarn itself,
// or, installed, from PREFIX/share/tarn; a FILE that is no image (no MZ
// signature, and no name ending in .exe) is handed to that editor.
// --no-console: the process gets no console input buffer ("CON" cannot be
// opened), as when it runs without a terminal.
//
// A tarn that carries an image appended to its own file (host/appended_image.h)
// runs that image instead and hands it every argument: it reads no option of
// its own then. Built for a program without a console (TARN_NO_CONSOLE, the
// Windows GUI subsystem), it shows its failures in a message box as well.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/appended_image.h"
#include "host/window_libraries.h"
#include "host/process.h"
#include "host/self_path.h"
#include "kernel32/posix_exit_signals.h"
#include "vm/file_bytes.h"
#include "vm/image_layout.h"
#ifdef TARN_NO_CONSOLE
#include "host/report_box.h"
#endif

namespace {

// The images' names end so on each system: on Windows in a name the system
// never runs itself (an image is no Windows program).
#ifdef _WIN32
#define TARN_IMAGE(name) name ".tarn"
#else
#define TARN_IMAGE(name) name ".exe"
#endif

// What `tarn --help` prints: the images, the options and the exit codes.
constexpr char kHelp[] =
    "usage: tarn [--no-console] [--dictionary MB] [IMAGE [ARGS...]]\n"
    "       tarn [--no-console] [FILE]\n"
    "       tarn --bundle [--machine PROGRAM] IMAGE OUT\n"
    "       tarn --help | --version\n"
    "\n"
    "Runs a Tarn image: a 32-bit Forth system saved as a PE32 file. The\n"
    "arguments after IMAGE are the image's command line. A FILE that is no\n"
    "image (a device image, FILE.hex) starts the Tarn-5100 key editor with\n"
    "it open, as tarn " TARN_IMAGE("tarn5100") " FILE does.\n"
    "\n"
#ifdef _WIN32
    "Images (beside tarn.exe):\n"
    "  forth.tarn        the Forth system alone, interactive (forth.exe)\n"
    "  tarn5100.tarn     the Tarn-5100 device image editor, a window\n"
    "                    (Tarn-5100.exe)\n"
    "  editor-core.tarn  the editor's core without a window, interactive:\n"
    "                    scripts that read, change and write device images\n"
    "  tarn-keys.tarn    the batch tool for the UA and keys of device images\n"
    "                    (tarn-keys.exe, tarn-keys --help)\n"
    "With no IMAGE, tarn runs tarn5100.tarn from the folder that holds tarn.\n"
#else
    "Images (beside tarn in a build folder, in PREFIX/share/tarn installed):\n"
    "  forth.exe        the Forth system alone, interactive\n"
    "  tarn5100.exe     the Tarn-5100 device image editor, a window\n"
    "  editor-core.exe  the editor's core without a window, interactive: scripts\n"
    "                   that read, change and write device images\n"
    "  tarn-keys.exe    the batch tool for the UA and keys of device images,\n"
    "                   run as tarn-keys (tarn-keys --help)\n"
    "With no IMAGE, tarn runs tarn5100.exe from the folder that holds tarn, or\n"
    "from PREFIX/share/tarn when installed.\n"
#endif
    "\n"
    "Options:\n"
    "  --no-console  no console input buffer (\"CON\" cannot be opened), as with\n"
    "                no terminal: the image reads standard input only and leaves\n"
    "                the terminal's mode alone\n"
    "  --dictionary MB\n"
    "                run IMAGE with a dictionary of MB megabytes (1 to 256) in\n"
    "                place of its own (1 MB unless it was saved with another);\n"
    "                SAVE writes that size into the image it saves\n"
    "  --            the next argument is IMAGE, even one that begins with --\n"
    "  --bundle      make OUT a program of its own: a copy of this machine with\n"
#ifdef _WIN32
    "                IMAGE appended (tarnw.exe, the machine without a console\n"
    "                window, for a windowed image), which runs IMAGE and hands\n"
    "                it every argument; --machine names another machine\n"
#else
    "                IMAGE appended, which runs IMAGE and hands it every\n"
    "                argument; --machine names another machine to copy\n"
#endif
    "  --help        this text\n"
    "  --version     the version, as: tarn " TARN_VERSION "\n"
    "\n"
#ifdef _WIN32
    // The console's control events end the process with the code the system
    // gives a console program it ends (kernel32/exit_signals_windows.cpp).
    "Exit codes:\n"
    "  N           the image ended itself with that code (BYE N, ExitProcess)\n"
    "  2           IMAGE is no Tarn image or cannot be read; an unknown option;\n"
    "              a bundle that cannot be made\n"
    "  0xC0000005  a fatal machine fault\n"
    "  0xC000013A  ended by Ctrl+C or Ctrl+Break, by closing the console, or at\n"
    "              log-off or shut-down (STATUS_CONTROL_C_EXIT; cmd shows\n"
    "              -1073741510), after what standard output held was written out\n"
    "(At the interactive console, standard input the console, Ctrl+C interrupts\n"
    "the running word instead, and the session goes on.)\n"
#else
    "Exit codes (the shell sees the low byte of each):\n"
    "  N      the image ended itself with that code (BYE N, ExitProcess)\n"
    "  2      IMAGE is no Tarn image or cannot be read; an unknown option; a\n"
    "         bundle that cannot be made\n"
    "  5      a fatal machine fault (0xC0000005)\n"
    "  1      the window libraries cannot start (no display, no Qt)\n"
    "  128+S  ended by signal S (SIGTERM, SIGINT, SIGHUP), after what standard\n"
    "         output held was written out\n"
    "(At the interactive console, standard input a terminal, Ctrl+C interrupts\n"
    "the running word instead, and the session goes on.)\n"
#endif
    "Each failure of tarn itself is one line \"tarn: ...\" on standard error.\n";

// One line "tarn: ..." on standard error (and in a box without a console).
void fail(const std::string& line) {
  std::fprintf(stderr, "tarn: %s\n", line.c_str());
#ifdef TARN_NO_CONSOLE
  tarn::showReportBox("tarn: " + line);
#endif
}

// Whether path names an image to run: a file that starts as one ("MZ"), or
// a name ending in .exe or .tarn, whose failure to load is told as an
// image's. Anything else is a file for the editor.
bool isImage(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* tail : {".exe", ".tarn"}) {
    size_t n = std::strlen(tail);
    if (name.size() > n && name.compare(name.size() - n, n, tail) == 0) return true;
  }
  char mz[2] = {};
  return tarn::FileBytes(path).read(0, mz, 2) && mz[0] == 'M' && mz[1] == 'Z';
}

// --bundle [--machine PROGRAM] IMAGE OUT, from argument i on: the exit code.
// The machine copied is this program, or on Windows for a windowed image
// tarnw.exe beside it.
int bundleCommand(int argc, char** argv, int i) {
  std::optional<std::string> machine;
  if (i < argc && std::strcmp(argv[i], "--machine") == 0) {
    if (i + 1 >= argc) {
      fail("--machine needs the program to copy");
      return 2;
    }
    machine = argv[i + 1];
    i += 2;
  }
  if (argc - i != 2) {
    fail("usage: tarn --bundle [--machine PROGRAM] IMAGE OUT");
    return 2;
  }
  const std::string image = argv[i], out = argv[i + 1];
  if (!machine) {
#ifdef _WIN32
    if (tarn::appended::subsystemOf(image) == std::optional<uint16_t>(2))
      machine = tarn::companionPath("tarnw.exe", tarn::Companion::image);
#endif
    if (!machine) machine = tarn::programPath();
    if (!machine) {
      fail("the machine's own file cannot be found: give it with --machine");
      return 2;
    }
  }
  try {
    tarn::appended::bundle(*machine, image, out);
  } catch (const tarn::appended::BundleError& e) {
    fail(e.what());
    return 2;
  }
  return 0;
}

// A whole number from 1 to the largest dictionary's megabytes.
std::optional<uint32_t> megabytes(const char* text) {
  uint32_t n = 0;
  if (!*text) return std::nullopt;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint32_t>(*c - '0');
    if (n > tarn::layout::kLargestCodeSize / tarn::layout::kMegabyte) return std::nullopt;
  }
  if (n == 0) return std::nullopt;
  return n;
}

// tarn's own options, then IMAGE and its arguments; returns the exit code
// when the command ends here (--help, --version, --bundle, an unknown
// option).
std::optional<int> takeCommandLine(int argc, char** argv, tarn::ProcessOptions& options) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    if (std::strcmp(argv[i], "--no-console") == 0) {
      options.streams.console.clear();
    } else if (std::strcmp(argv[i], "--dictionary") == 0) {
      std::optional<uint32_t> mb = i + 1 < argc ? megabytes(argv[i + 1]) : std::nullopt;
      if (!mb) {
        fail("--dictionary needs a size of 1 to 256 (megabytes)");
        return 2;
      }
      options.dictionaryBytes = *mb * tarn::layout::kMegabyte;
      ++i;
    } else if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tarn %s\n", TARN_VERSION);
      return 0;
    } else if (std::strcmp(argv[i], "--bundle") == 0) {
      return bundleCommand(argc, argv, i + 1);
    } else {
      fail(std::string("unknown option ") + argv[i]);
      return 2;
    }
  }
  const std::string editor = tarn::companionPath(TARN_IMAGE("tarn5100"), tarn::Companion::image);
  options.imagePath = i < argc && isImage(argv[i]) ? argv[i++] : editor;
  for (; i < argc; ++i) options.arguments.push_back(argv[i]);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  tarn::ProcessOptions options;
  auto program = tarn::programPath();
  std::optional<tarn::ImageSpan> appended;
  try {
    if (program) appended = tarn::appended::find(*program);
  } catch (const tarn::appended::DamagedTrailer& e) {
    fail(*program + ": " + e.what());
    return 2;
  }
  if (appended) {
    // The image carried here gets every argument, tarn's options too.
    options.imagePath = *program;
    options.imageSpan = *appended;
    options.arguments.assign(argv + 1, argv + argc);
  } else if (auto code = takeCommandLine(argc, argv, options)) {
    return *code;
  }
  options.libraries = tarn::windowLibraries();
#ifdef TARN_NO_CONSOLE
  options.alsoReport = tarn::showReportBox;
#endif
  tarn::Process process(std::move(options));
  // SIGTERM, SIGINT and SIGHUP (on Windows the console's control events)
  // still write out what standard output holds; Ctrl+C at the console
  // interrupts the running word instead.
  tarn::ExitSignals exitSignals(process.kernel32(), &process);
  return process.run();
}
