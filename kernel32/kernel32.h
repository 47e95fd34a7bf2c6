// KERNEL32: handles, files, the console, the command line, library loading
// and process exit, with the Win32 meaning of every result.
//
// A handle is a small number naming an open file of the system (a disk
// file, a pipe, the terminal) or the console input buffer. Failures set the
// last-error code that GetLastError returns. What the system does for a
// handle is kernel32/system_file.h; the export table is kernel32/exports.cpp.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "kernel32/console_input.h"
#include "kernel32/file_lock.h"
#include "kernel32/file_replacement.h"
#include "kernel32/folder_search.h"
#include "win32/library.h"
#include "kernel32/posix_exit_signals.h"
#include "kernel32/posix_file_calls.h"
#include "kernel32/stream_buffers.h"
#include "kernel32/system_file.h"
#include "vm/guest_memory.h"

namespace tarn {

struct ProcessStreams {
  int in = 0;
  int out = 1;
  int err = 2;
  // The terminal that "CON" opens as console input; empty: the process has none.
  std::string console = system_file::consoleDevice();
  // Tests: a console input buffer fed by ConsoleInput::inject, used instead.
  std::shared_ptr<ConsoleInput> injectedConsole;
  // The system calls behind the file functions; tests put failing ones here.
  PosixFileCalls files;
  // How long a lock on a file is waited for while another process holds it.
  std::chrono::milliseconds lockWait = kLockWait;
};

// What the content of a file is, to tell later whether it is still the
// same: its size and a 64-bit hash (FNV-1a) of all its bytes.
struct FileStamp {
  uint64_t size = 0;
  uint64_t hash = 0;
};

class Kernel32 : public HeldOutput {
 public:
  static constexpr uint32_t kStdInput = static_cast<uint32_t>(-10);
  static constexpr uint32_t kStdOutput = static_cast<uint32_t>(-11);
  static constexpr uint32_t kStdError = static_cast<uint32_t>(-12);
  static constexpr uint32_t kImageModule = 0x400000;

  Kernel32(GuestMemory& memory, const HostLibraries& libraries, ProcessStreams streams);
  ~Kernel32();
  Kernel32(const Kernel32&) = delete;
  Kernel32& operator=(const Kernel32&) = delete;

  // What the loader tells about the process: its image path (absolute), its
  // command line, and whether it may open the console (console subsystem).
  void setProcess(std::string modulePath, const std::string& commandLine, bool consoleAllowed);

  uint32_t lastError() const { return lastError_; }
  void setLastError(uint32_t code) { lastError_ = code; }

  uint32_t getStdHandle(uint32_t which);
  uint32_t createFile(const std::string& name, uint32_t access, uint32_t disposition);
  uint32_t openFile(const std::string& name, addr_t ofstruct, uint32_t style);
  bool readFile(uint32_t handle, addr_t buffer, uint32_t count, uint32_t& got);
  bool readFile(uint32_t handle, void* buffer, uint32_t count, uint32_t& got);
  bool writeFile(uint32_t handle, addr_t buffer, uint32_t count, uint32_t& put);
  bool writeFile(uint32_t handle, const void* buffer, uint32_t count, uint32_t& put);
  uint32_t getFileSize(uint32_t handle, uint32_t* high);
  // Whether GetFileSize on the handle succeeds, without asking the system:
  // the handle names a disk file, a pipe or another device, not a terminal.
  bool answersSize(uint32_t handle);
  uint32_t setFilePointer(uint32_t handle, uint32_t low, uint32_t* high, uint32_t method);
  bool setEndOfFile(uint32_t handle);
  // Closing a replacement that was not committed discards it: the file it
  // was to replace stays as it was.
  bool closeHandle(uint32_t handle);
  // A handle open for writing on a new temporary file that is to replace the
  // named file (kernel32/file_replacement.h); INVALID_HANDLE_VALUE on failure,
  // ERROR_CANNOT_MAKE when the file's folder would not take the new file.
  uint32_t beginReplacement(const std::string& name);
  // Puts what was written in place of the file and closes the handle. On
  // failure (a write through the handle failed or came up short, or a step of
  // the replacement failed) the temporary file is gone, the file is as it
  // was, and the handle is closed too. A handle that is no replacement gives
  // ERROR_INVALID_HANDLE and stays open.
  bool commitReplacement(uint32_t handle);
  // Takes the lock on the named file (kernel32/file_lock.h), waiting while
  // another process holds it: a handle that CloseHandle lets go. On failure
  // INVALID_HANDLE_VALUE, and the last error ERROR_SHARING_VIOLATION when
  // another process held the lock still at the end of the wait.
  uint32_t lockFile(const std::string& name);
  // The stamp of the disk file open on handle, read from its start; its
  // position stays where it was. False with the last error set.
  bool stampFile(uint32_t handle, FileStamp& out);
  addr_t commandLine() const { return commandLine_; }
  const std::string& modulePath() const { return modulePath_; }
  uint32_t getModuleFileName(uint32_t module, addr_t buffer, uint32_t size);
  // FormatMessageA for the system's own texts (FORMAT_MESSAGE_FROM_SYSTEM):
  // the length written to buffer, the NUL not counted, or 0 with the last
  // error set.
  uint32_t formatMessage(uint32_t flags, uint32_t code, uint32_t language, addr_t buffer,
                         uint32_t size);
  uint32_t loadLibrary(const std::string& name);
  uint32_t getProcAddress(uint32_t module, addr_t name);
  bool consoleEvents(uint32_t handle, uint32_t& count);
  bool peekConsole(uint32_t handle, InputRecord* out, uint32_t n, uint32_t& got);
  bool readConsole(uint32_t handle, InputRecord* out, uint32_t n, uint32_t& got);

  // Writes out what standard output still holds (before the machine's own
  // reports on standard error, and at the end of the process).
  void flush();
  // FlushFileBuffers: what the handle holds goes to its file, and for
  // standard output, false (with its code) once any write to it has failed
  // since it was last asked; that failure has then been told.
  bool flushFileBuffers(uint32_t handle);
  // The code of a write to standard output that failed and that no
  // FlushFileBuffers told of, 0 when none; asking forgets it.
  uint32_t takeOutputError() { return std::exchange(outputError_, 0); }
  // What standard output still holds, written out by the handler of a
  // signal that ends the process.
  void writeOutFromSignal() const noexcept override;

  // The console input buffer behind a handle, or nullptr.
  ConsoleInput* console(uint32_t handle);
  // Ends the waits of KERNEL32's functions: a wait for console input now
  // or the next one (ReadConsoleInputA then fails with
  // ERROR_OPERATION_ABORTED), and a Sleep now. Safe in a signal handler.
  void interruptWaits() noexcept;
  // How many times interruptWaits has run: a wait that sees it change ends.
  uint32_t interrupts() const { return interrupts_.load(std::memory_order_acquire); }
  // Standard input is a terminal (the console), not a file or a pipe.
  bool inputIsTerminal() const;
  // Whether handle is standard output or standard error and that is a
  // console (a terminal): what WriteConsoleA writes to.
  bool consoleOutput(uint32_t handle);
  // The searches of FindFirstFileA, each under a handle of its own kind:
  // the file functions and CloseHandle take none of them, FindClose no
  // other handle.
  uint32_t addSearch(std::unique_ptr<FolderSearch> search);
  FolderSearch* search(uint32_t handle);
  bool closeSearch(uint32_t handle);
  // The system calls behind the file functions (tests put failing ones there).
  const PosixFileCalls& fileCalls() const { return streams_.files; }
  // The standard error stream, for the machine's own one-line reports.
  int errorStream() const { return streams_.err; }

  GuestMemory& memory() { return memory_; }
  const HostLibraries& libraries() const { return libraries_; }

  static const Library& library();

 private:
  using Kind = HandleKind;
  struct Handle {
    int fd;
    Kind kind;
    bool owned;
  };
  // A replacement in progress: the first failure of a write through it
  // fails the commit.
  struct Replacement {
    FileReplacement file;
    uint32_t writeError = 0;
  };
  Handle* find(uint32_t handle);
  uint32_t add(Handle h);
  // Takes the handle out of the table (and out of recent_).
  void drop(uint32_t handle);
  uint32_t fail(uint32_t code) {
    lastError_ = code;
    return 0;
  }
  uint32_t openConsole();
  // A write through handle failed or came up short with code.
  void writeFailed(uint32_t handle, uint32_t code);
  bool bufferedOut(uint32_t handle) const { return bufferOut_ && handle == stdHandles_[1]; }
  bool bufferedIn(uint32_t handle) const { return bufferIn_ && handle == stdHandles_[0]; }

  GuestMemory& memory_;
  const HostLibraries& libraries_;
  ProcessStreams streams_;
  std::map<uint32_t, Handle> handles_;
  // The handles find() answered last, by value: the console routines ask
  // for the same two for every character. A map's entries stay where they
  // are until erased, and drop() forgets an erased one here too.
  struct Recent {
    uint32_t handle = 0;
    Handle* found = nullptr;
  };
  static constexpr uint32_t kRecent = 8;
  std::array<Recent, kRecent> recent_{};
  std::map<uint32_t, Replacement> replacements_;
  std::map<uint32_t, FileLock> locks_;  // handles of locks, not in handles_
  std::map<uint32_t, std::unique_ptr<FolderSearch>> searches_;  // nor these
  uint32_t nextHandle_ = 0x10;
  uint32_t stdHandles_[3] = {0, 0, 0};
  bool bufferOut_ = false;  // standard output is no terminal: collect it
  bool bufferIn_ = false;   // standard input is a file or a pipe: read ahead
  bool inputIsTerminal_ = false;
  OutputBuffer out_;
  ReadAhead in_;
  std::shared_ptr<ConsoleInput> console_;
  std::atomic<ConsoleInput*> consoleToInterrupt_{nullptr};
  std::atomic<uint32_t> interrupts_{0};
  bool consoleAllowed_ = true;
  uint32_t lastError_ = 0;
  uint32_t outputError_ = 0;  // a write to standard output failed with it
  std::string modulePath_;
  addr_t commandLine_ = 0;
};

}  // namespace tarn
