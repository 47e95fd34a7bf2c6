// Loading a module of the program's own: by its path, or the copy the
// process holds already under its file name.
#include <gtest/gtest.h>

#include "host/module_loader.h"
#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

TEST(ModuleLoader, MissingFileSaysWhy) {
  TempDir dir;
  std::string why;
  EXPECT_EQ(loadModule(dir.file(moduleFileName("tarn_nothing")), why), nullptr);
  EXPECT_NE(why.find(moduleFileName("tarn_nothing")), std::string::npos) << why;
}

TEST(ModuleLoader, LoadedCopyIsFoundByItsFileNameAndExportsItsEntry) {
  std::string name = moduleFileName("tarn_windows");
  std::string why;
  void* module = loadModule(buildDir() + "/" + name, why);
  ASSERT_NE(module, nullptr) << why;
  // A path where no such file is: the copy already in the process.
  TempDir elsewhere;
  EXPECT_EQ(loadModule(elsewhere.file(name), why), module) << why;
  EXPECT_NE(findSymbol(module, "tarnWindowLibrary"), nullptr);
  EXPECT_EQ(findSymbol(module, "tarnNoSuchEntry"), nullptr);
}

}  // namespace
}  // namespace tarn::test
