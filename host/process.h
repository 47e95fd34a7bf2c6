// A process: the machine that runs one image, the process's KERNEL32, the
// libraries it offers and the window state. The process is the machine's
// host (vm/host_port.h) and what every library function reaches
// (win32/library.h).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/source_files.h"
#include "kernel32/kernel32.h"
#include "vm/host_port.h"
#include "vm/image_layout.h"
#include "vm/machine.h"
#include "win32/library.h"

namespace tarn {

struct ProcessOptions {
  std::string imagePath;
  // Where in that file the image lies: all of it, or the image a program
  // carries appended to its own file (host/appended_image.h).
  ImageSpan imageSpan;
  // The size of the dictionary's region in bytes, when not the image's own
  // (tarn --dictionary).
  std::optional<uint32_t> dictionaryBytes;
  std::vector<std::string> arguments;
  ProcessStreams streams;
  // Libraries offered besides KERNEL32 (the window libraries, test libraries).
  std::vector<const Library*> libraries;
  // Shows each line of report() ("tarn: ...") to the user as well, when the
  // program has no console for its standard error (host/report_box.h).
  std::function<void(const std::string&)> alsoReport;
};

class Process final : public HostPort, public LibraryHost, public ConsoleBreak {
 public:
  explicit Process(ProcessOptions options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Loads the image and runs it until the process ends; returns the exit
  // code. A file that is no Tarn image gives 2, with one line on stderr.
  // When a write to standard output failed and the program was not told
  // (FlushFileBuffers), one line says so on stderr, and an exit code of 0
  // becomes 1: a script never takes lost output for success.
  int run();

  // What library functions reach.
  Machine& machine() override { return machine_; }
  GuestMemory& memory() override { return machine_.memory(); }
  Kernel32& kernel32() override { return kernel32_; }
  HostLibraries& libraries() override { return libraries_; }
  std::unique_ptr<HostState>& windowState() override { return windowState_; }
  void report(const std::string& line) override;

  // Ctrl+C: at the interactive console (a console image reading the
  // console: standard input a terminal) it interrupts the running word,
  // which the machine reports as "Interrupted" before the prompt comes
  // back; anywhere else it is not taken and ends the process.
  bool breakFromSignal() noexcept override;

 private:
  // Loading (HostPort).
  uint32_t importModule(std::string_view library) override;
  uint32_t importFunction(uint32_t module, std::string_view function) override;
  void imageLoaded(bool consoleSubsystem) override;
  StartHandles startHandles(const std::string& consoleName) override;
  std::optional<HostCall> callFunction(uint32_t address, uint32_t sp) override;

  // The host routines: console (host/console_routines.cpp), files and the
  // command line (host/file_routines.cpp), SAVE (host/image_writer.cpp).
  uint32_t ekey() override;
  void qterminal() override;
  void emit() override;
  void typedRun() override;
  void type() override;
  void fileOpen() override;
  void fileRead() override;
  void fileWrite() override;
  void fileClose() override;
  void fileSize() override;
  void fileSeek() override;
  void fileRewrite() override;
  void fileCommit() override;
  void fileLock() override;
  void fileStamp() override;
  void cmdLine() override;
  void sourceOpen() override;
  void sourceLine() override;
  void sourceWhere() override;
  void sourceCloseAll() override;
  void sourceDepth() override;
  void sourceCloseTo() override;
  void closeSourcesTo(uint32_t n);
  bool saveImage() override;

  // text to standard output as TYPE writes it, OUT counting it.
  void typeText(const std::string& text);
  // OUT, the count of characters sent to the console, grows by n.
  void countOut(uint32_t n);

  void flushOutput() override { kernel32_.flush(); }

  uint32_t originCell(uint32_t offset) {
    return machine_.memory().read32(layout::kOrigin + offset);
  }

  ProcessOptions options_;
  // The last byte EKEY took from standard input began or continued a line.
  bool inputLineOpen_ = false;
  // A key of standard input read ahead by typedRun and not taken: EKEY's next.
  std::optional<uint32_t> pendingKey_;
  std::optional<uint32_t> inputKey(uint32_t in);
  // Ctrl+C interrupts (see breakFromSignal); set once the start-up handles
  // are known.
  std::atomic<bool> interruptible_{false};
  bool consoleSubsystem_ = false;
  Machine machine_;  // holds the memory: made first, gone last
  HostLibraries libraries_;
  Kernel32 kernel32_;
  SourceFiles sources_{kernel32_, layout::kSourceDepth, layout::kSourceLineBytes - 1};
  // Last, so that it goes first: windows before the memory they refer to.
  std::unique_ptr<HostState> windowState_;
};

}  // namespace tarn
