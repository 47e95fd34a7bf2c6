// The port between the machine and its host: everything the machine asks of
// the process that runs it. The machine knows its host only through this
// interface; the host layer implements it (host/process.h).
//
// The host routines (EKEY … CMD-LINE) take their arguments from the
// machine's data stack and leave their results there (Machine::push and
// Machine::pop); the interpreter has stored its registers before each call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The handles the start-up code finds in the origin area: standard input,
// standard output and the console input buffer.
struct StartHandles {
  uint32_t input;
  uint32_t output;
  uint32_t console;
};

// What a host function gave back: its one cell, and the stdcall argument
// count that the caller removes from the guest stack.
struct HostCall {
  uint32_t result;
  uint32_t argc;
};

class HostPort {
 public:
  // ---- loading ----
  // The module handle of an imported library; 0 when the host has none.
  virtual uint32_t importModule(std::string_view library) = 0;
  // The address of a function of that module; 0 when it exports none so named.
  virtual uint32_t importFunction(uint32_t module, std::string_view function) = 0;
  // The image is in memory: the host records its path and command line, and
  // whether the process may open the console (console subsystem).
  virtual void imageLoaded(bool consoleSubsystem) = 0;
  // Standard input and output, and the console named by consoleName opened
  // for reading.
  virtual StartHandles startHandles(const std::string& consoleName) = 0;

  // ---- calls ----
  // Calls the host function at address on the arguments from sp up (the
  // first at sp); nullopt when no host function lives there.
  virtual std::optional<HostCall> callFunction(uint32_t address, uint32_t sp) = 0;

  // ---- the host routines ----
  virtual uint32_t ekey() = 0;  // the next key, waiting for it; the machine pushes it
  virtual void qterminal() = 0;
  virtual void emit() = 0;
  // ( end p -- end p' f ): EXPECT's run of plain characters, read from
  // standard input when it is a file or a pipe (console_routines.cpp)
  virtual void typedRun() = 0;
  virtual void type() = 0;
  virtual void fileOpen() = 0;
  virtual void fileRead() = 0;
  virtual void fileWrite() = 0;
  virtual void fileClose() = 0;
  virtual void fileSize() = 0;
  virtual void fileSeek() = 0;
  virtual void fileRewrite() = 0;
  virtual void fileCommit() = 0;
  virtual void fileLock() = 0;
  virtual void fileStamp() = 0;
  virtual void cmdLine() = 0;
  // The source files of INCLUDE (host/source_routines.cpp).
  virtual void sourceOpen() = 0;
  virtual void sourceLine() = 0;
  virtual void sourceWhere() = 0;
  virtual void sourceCloseAll() = 0;
  virtual void sourceDepth() = 0;
  virtual void sourceCloseTo() = 0;
  // The native part of SAVE; false when the image could not be written
  // (the machine then raises ERROR 9).
  virtual bool saveImage() = 0;

  // ---- output ----
  // What standard output still holds goes out.
  virtual void flushOutput() = 0;
  // flushOutput, then one line "tarn: line" on the standard error stream.
  virtual void report(const std::string& line) = 0;

 protected:
  ~HostPort() = default;
};

}  // namespace tarn
