// GetCurrentProcessId, GetEnvironmentVariableA, GetModuleHandleA and
// GetTempPathA through KERNEL32's export table, and the rule by which the
// A functions give texts back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "kernel32/guest_text.h"
#include "tests/support/kernel32_host.h"
#include "win32/errors.h"

namespace tarn::test {
namespace {

using namespace win32;

constexpr addr_t kName = Kernel32Host::kBuffer;
constexpr addr_t kOut = Kernel32Host::kBuffer + 0x1000;

// A variable of the process's environment while it lives.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* was = getenv(name)) was_ = was;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Variable() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// Each size around the text's: what comes back and what the buffer holds.
TEST(GuestText, TheSizeNeededWhenItDoesNotFitAndNothingWritten) {
  Kernel32Host k;
  struct Case {
    uint32_t size;
    uint32_t answer;
    const char* buffer;
  };
  const Case cases[] = {{0, 6, "untouched"}, {5, 6, "untouched"}, {6, 5, "value"}, {100, 5, "value"}};
  for (const Case& c : cases) {
    k.put(kOut, "untouched");
    EXPECT_EQ(giveText(k.memory(), "value", kOut, c.size), c.answer) << c.size;
    EXPECT_EQ(k.text(kOut), c.buffer) << c.size;
  }
  // No buffer at all, to ask for the size.
  EXPECT_EQ(giveText(k.memory(), "value", 0, 0), 6u);
}

TEST(ProcessFunctions, EnvironmentVariables) {
  Variable set("TARN_TEST_VARIABLE", "Prüfung-ä");
  Variable empty("TARN_TEST_EMPTY", "");
  Variable unset("TARN_TEST_UNSET", nullptr);
  Kernel32Host k;
  k.put(kName, "TARN_TEST_VARIABLE");
  EXPECT_EQ(k.call("GetEnvironmentVariableA", {kName, 0, 0}), 12u);  // 11 bytes and the NUL
  k.put(kOut, "untouched");
  EXPECT_EQ(k.call("GetEnvironmentVariableA", {kName, kOut, 11}), 12u);
  EXPECT_EQ(k.text(kOut), "untouched");
  EXPECT_EQ(k.call("GetEnvironmentVariableA", {kName, kOut, 12}), 11u);
  EXPECT_EQ(k.text(kOut), "Prüfung-ä");

  k.kernel32().setLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(k.call("GetEnvironmentVariableA", {k.put(kName, "TARN_TEST_EMPTY"), kOut, 13}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_SUCCESS) << "set, to nothing";
  EXPECT_EQ(k.text(kOut), "");
  EXPECT_EQ(k.call("GetEnvironmentVariableA", {k.put(kName, "TARN_TEST_UNSET"), kOut, 13}), 0u);
  EXPECT_EQ(k.lastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST(ProcessFunctions, ProcessIdAndTempFolder) {
  Kernel32Host k;
  EXPECT_EQ(k.call("GetCurrentProcessId", {}), static_cast<uint32_t>(getpid()));
  {
    Variable tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(k.call("GetTempPathA", {0, 0}), 10u);
    EXPECT_EQ(k.call("GetTempPathA", {100, kOut}), 9u);
    EXPECT_EQ(k.text(kOut), "/var/tmp/") << "ends in the separator";
  }
  {
    Variable tmp("TMPDIR", "/var/tmp/");
    EXPECT_EQ(k.call("GetTempPathA", {100, kOut}), 9u);
    EXPECT_EQ(k.text(kOut), "/var/tmp/");
  }
  for (const char* none : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    Variable tmp("TMPDIR", none);
    EXPECT_EQ(k.call("GetTempPathA", {100, kOut}), 5u);
    EXPECT_EQ(k.text(kOut), "/tmp/");
  }
}

// A library whose load tells the host, to show that it was not loaded.
void loaded(LibraryHost& host) { host.report("loaded"); }
constexpr Export kNone[] = {{"Nothing", 0, nullptr}};
constexpr Library kLoadable{"LOADABLE", kNone, loaded};

TEST(ProcessFunctions, ModuleHandles) {
  Kernel32Host k;
  k.libraries().add(kLoadable);
  k.kernel32().setProcess("/some/where/forth.exe", "forth.exe", true);
  uint32_t kernel32 = k.kernel32().loadLibrary("KERNEL32");
  struct Case {
    const char* name;  // nullptr: NULL
    uint32_t module;
  };
  const Case cases[] = {
      {nullptr, 0x400000},
      {"forth.exe", 0x400000},
      {"FORTH.EXE", 0x400000},
      {"kernel32", kernel32},
      {"KERNEL32.DLL", kernel32},
      {"LOADABLE", k.kernel32().loadLibrary("loadable")},
      {"forth", 0},  // no file of that name: ".dll" is what goes without saying
      {"USER99", 0},
  };
  for (const Case& c : cases) {
    k.kernel32().setLastError(0);
    EXPECT_EQ(k.call("GetModuleHandleA", {c.name ? k.put(kName, c.name) : 0}), c.module)
        << (c.name ? c.name : "NULL");
    EXPECT_EQ(k.lastError(), c.module ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND)
        << (c.name ? c.name : "NULL");
  }
  EXPECT_TRUE(k.reports().empty()) << "GetModuleHandleA loads nothing";
}

}  // namespace
}  // namespace tarn::test
