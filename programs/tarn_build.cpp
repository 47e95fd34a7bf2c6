// tarn-build: lays down the kernel image forth.exe from the kernel's sources.
//
//   tarn-build --order WORDS --out FILE [--start WORD] [--extra FILE]... SOURCE...
#include <cstdio>
#include <cstring>
#include <fstream>

#include "vm/builder/kernel_image.h"

int main(int argc, char** argv) {
  tarn::builder::BuildOptions options;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tarn-build: %s needs a value\n", flag);
        std::exit(2);
      }
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--order")) options.orderFile = value("--order");
    else if (!std::strcmp(argv[i], "--out")) out = value("--out");
    else if (!std::strcmp(argv[i], "--start")) options.startWord = value("--start");
    else if (!std::strcmp(argv[i], "--extra")) options.extras.push_back(value("--extra"));
    else options.sources.push_back(argv[i]);
  }
  if (options.orderFile.empty() || out.empty()) {
    std::fprintf(stderr,
                 "usage: tarn-build --order WORDS --out FILE [--start WORD] [--extra FILE]... "
                 "SOURCE...\n");
    return 2;
  }
  try {
    std::vector<uint8_t> image = tarn::builder::buildKernelImage(options);
    std::ofstream f(out, std::ios::binary);
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!f) {
      std::fprintf(stderr, "tarn-build: cannot write %s\n", out.c_str());
      return 1;
    }
  } catch (const tarn::builder::BuildError& e) {
    std::fprintf(stderr, "tarn-build: %s\n", e.what());
    return 1;
  }
  return 0;
}
