// tarn-build: lays down the kernel image forth.exe from the kernel's sources,
// and writes the Forth source that names the application's routines.
//
//   tarn-build --order WORDS --out FILE [--start WORD] [--extra FILE]... SOURCE...
//   tarn-build --order WORDS --routine-names FILE
#include <cstdio>
#include <cstring>
#include <fstream>

#include "vm/builder/kernel_image.h"
#include "vm/builder/routine_names.h"

// Gathers the command line into BuildOptions and up to two output paths, then makes each output
// asked for: the routine-name source from the order file alone, the kernel image from the whole
// set of options. Both may be asked for in one run. Exit code 2 means a bad command line, 1 a
// build or write failure, 0 success.
int main(int argc, char** argv) {
  tarn::builder::BuildOptions options;
  std::string out, routineNames;
  for (int i = 1; i < argc; ++i) {
    // Captures i by reference, so taking a value also moves the loop past it: with --out at index
    // 3, index 4 is returned and the loop goes on at 5.
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tarn-build: %s needs a value\n", flag);
        std::exit(2);
      }
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--order")) options.orderFile = value("--order");
    else if (!std::strcmp(argv[i], "--out")) out = value("--out");
    else if (!std::strcmp(argv[i], "--routine-names")) routineNames = value("--routine-names");
    else if (!std::strcmp(argv[i], "--start")) options.startWord = value("--start");
    else if (!std::strcmp(argv[i], "--extra")) options.extras.push_back(value("--extra"));
    else options.sources.push_back(argv[i]);
  }
  // The order file is needed in both modes, and at least one output must be named.
  if (options.orderFile.empty() || (out.empty() && routineNames.empty())) {
    std::fprintf(stderr,
                 "usage: tarn-build --order WORDS --out FILE [--start WORD] [--extra FILE]... "
                 "SOURCE...\n"
                 "       tarn-build --order WORDS --routine-names FILE\n");
    return 2;
  }
  auto write = [](const std::string& path, const char* bytes, size_t n) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes, static_cast<std::streamsize>(n));
    // A failed open leaves the stream in a failed state, so this test after the write catches that
    // too.
    if (!f) std::fprintf(stderr, "tarn-build: cannot write %s\n", path.c_str());
    return static_cast<bool>(f);
  };
  try {
    if (!routineNames.empty()) {
      std::string source =
          tarn::builder::routineNamesSource(tarn::builder::readWordList(options.orderFile));
      // The names come first: if they cannot be written, the image is not built.
      if (!write(routineNames, source.data(), source.size())) return 1;
    }
    if (!out.empty()) {
      std::vector<uint8_t> image = tarn::builder::buildKernelImage(options);
      if (!write(out, reinterpret_cast<const char*>(image.data()), image.size())) return 1;
    }
  } catch (const tarn::builder::BuildError& e) {
    std::fprintf(stderr, "tarn-build: %s\n", e.what());
    return 1;
  }
  return 0;
}
