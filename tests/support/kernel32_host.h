// KERNEL32's export table called as a guest calls it, without a machine:
// guest memory with a buffer and a stack, the process's KERNEL32 over the
// streams given, and the library host that the handlers see.
//
//   Kernel32Host k;
//   uint32_t n = k.call("lstrlenA", {k.put(Kernel32Host::kBuffer, "text")});
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel32/kernel32.h"
#include "win32/library.h"

namespace tarn::test {

class Kernel32Host final : public LibraryHost {
 public:
  // 64 KiB the guest may write, nothing in the page after them, and after
  // that 4 KiB it may only read.
  static constexpr addr_t kBuffer = 0x100000;
  static constexpr uint32_t kBufferSize = 0x10000;
  static constexpr addr_t kReadOnly = kBuffer + kBufferSize + 0x1000;

  // No console; the standard streams are the test's own unless given.
  static ProcessStreams quietStreams();
  explicit Kernel32Host(ProcessStreams streams = quietStreams());

  // Calls the export of that name with its arguments, the first first: its
  // result. Fails the test when the table gives it another argument count.
  uint32_t call(std::string_view name, const std::vector<uint32_t>& args);
  // The text and its NUL at a; a.
  addr_t put(addr_t a, const std::string& text);
  std::string text(addr_t a) const { return memory_.cString(a); }
  uint32_t lastError() const { return kernel32_.lastError(); }

  // What the handlers reach (a KERNEL32 function never needs the machine).
  Machine& machine() override;
  GuestMemory& memory() override { return memory_; }
  Kernel32& kernel32() override { return kernel32_; }
  HostLibraries& libraries() override { return libraries_; }
  std::unique_ptr<HostState>& windowState() override { return windowState_; }
  void report(const std::string& line) override { reports_.push_back(line); }
  const std::vector<std::string>& reports() const { return reports_; }

 private:
  static constexpr addr_t kStack = 0x200000;  // the arguments of a call
  GuestMemory memory_;
  HostLibraries libraries_;
  Kernel32 kernel32_;
  std::unique_ptr<HostState> windowState_;
  std::vector<std::string> reports_;
};

}  // namespace tarn::test
