/*
 * Ties the machine, the library table and KERNEL32 together and answers the machine's calls. An
 * import is looked up in the library table, first the module, then the function in it; when the
 * machine later calls an address, callFunction resolves it in the same table and runs the handler
 * on the guest's arguments at sp. imageLoaded must come before startHandles, which reads the
 * subsystem it stores.
 */
#include "host/process.h"

#include <unistd.h>

#include <utility>

#include "host/self_path.h"
#include "kernel32/command_line.h"
#include "win32/errors.h"

namespace tarn {

Process::Process(ProcessOptions options)
    : options_(std::move(options)),
      machine_(*this, options_.imagePath, options_.imageSpan, options_.dictionaryBytes),
      libraries_(),
      kernel32_(machine_.memory(), libraries_, options_.streams) {
  libraries_.add(Kernel32::library());
  for (const Library* lib : options_.libraries) libraries_.add(*lib);
}

Process::~Process() = default;

int Process::run() {
  int code = machine_.run();
  kernel32_.flush();
  // Asked only after the flush, so that a failure of this last write counts too. A nonzero exit
  // code is kept.
  if (uint32_t err = kernel32_.takeOutputError()) {
    report("cannot write standard output: " + win32::reason(err));
    if (code == 0) code = 1;
  }
  return code;
}

void Process::report(const std::string& line) {
  // Output still buffered goes out first, so that the report follows what the program printed
  // before it.
  kernel32_.flush();
  std::string text = "tarn: " + line + "\n";
  [[maybe_unused]] ssize_t n = ::write(kernel32_.errorStream(), text.data(), text.size());
  if (options_.alsoReport) options_.alsoReport("tarn: " + line);
}

uint32_t Process::importModule(std::string_view library) { return libraries_.module(library); }

uint32_t Process::importFunction(uint32_t module, std::string_view function) {
  return libraries_.function(module, function);
}

bool Process::breakFromSignal() noexcept {
  // Acquire pairs with the release store in startHandles; until that store a break is not taken.
  if (!interruptible_.load(std::memory_order_acquire)) return false;
  Machine::interrupt();
  kernel32_.interruptWaits();
  return true;
}

void Process::imageLoaded(bool consoleSubsystem) {
  consoleSubsystem_ = consoleSubsystem;
  std::string path = absolutePath(options_.imagePath);
  kernel32_.setProcess(path, windowsCommandLine(path, options_.arguments), consoleSubsystem);
}

StartHandles Process::startHandles(const std::string& consoleName) {
  StartHandles h;
  h.input = kernel32_.getStdHandle(Kernel32::kStdInput);
  h.output = kernel32_.getStdHandle(Kernel32::kStdOutput);
  h.console = kernel32_.createFile(consoleName, 0x80000000, 3);  // GENERIC_READ, OPEN_EXISTING
  interruptible_.store(consoleSubsystem_ && kernel32_.inputIsTerminal() &&
                           h.console != win32::INVALID_HANDLE_VALUE,
                       std::memory_order_release);
  return h;
}

std::optional<HostCall> Process::callFunction(uint32_t address, uint32_t sp) {
  const Export* e = libraries_.resolve(address);
  if (!e) return std::nullopt;
  uint32_t result = e->handler(*this, Args(machine_.memory(), sp));
  return HostCall{result, e->argc};
}

}  // namespace tarn
