// A host library: a table of exports that guest code calls under stdcall.
//
// An export is {name, argument count, handler}. The handler reads its
// arguments from the guest stack (first argument at the lowest address, the
// cell that was TOS), and returns one cell; the caller removes exactly the
// argument count from the guest stack afterwards, as a stdcall callee would.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vm/guest_memory.h"

namespace tarn {

class HostLibraries;
class Kernel32;
class Machine;

// State that host libraries keep per process, made on first use (the
// window system: its windows, classes and message queue).
class HostState {
 public:
  virtual ~HostState() = default;
};

// What a library function reaches in the process that calls it.
class LibraryHost {
 public:
  // The machine that runs the caller: its registers (scratch room on the
  // guest stack), calls back into guest code, the depth of those calls.
  virtual Machine& machine() = 0;
  virtual GuestMemory& memory() = 0;
  // The process's KERNEL32: last-error code, standard output.
  virtual Kernel32& kernel32() = 0;
  // The libraries the process offers (LoadLibraryA's lookups, and the
  // libraries whose exports arrive when they are loaded).
  virtual HostLibraries& libraries() = 0;
  // The window libraries' state; empty until a window library starts.
  virtual std::unique_ptr<HostState>& windowState() = 0;
  // What standard output holds goes out, then one line "tarn: line" on the
  // standard error stream.
  virtual void report(const std::string& line) = 0;

 protected:
  ~LibraryHost() = default;
};

class Args {
 public:
  Args(const GuestMemory& memory, uint32_t sp) : memory_(memory), sp_(sp) {}
  uint32_t operator[](unsigned i) const { return memory_.read32(sp_ + 4 * i); }
  int32_t signedAt(unsigned i) const { return static_cast<int32_t>((*this)[i]); }

 private:
  const GuestMemory& memory_;
  uint32_t sp_;
};

using Handler = uint32_t (*)(LibraryHost&, const Args&);

struct Export {
  const char* name;
  uint8_t argc;
  Handler handler;
};

struct Library {
  const char* name;
  std::span<const Export> exports;
  // Called when LoadLibraryA loads the library (the window libraries start
  // Qt here); may end the process.
  void (*onLoad)(LibraryHost&) = nullptr;
};

// The libraries a machine offers, and the guest addresses of their functions.
// A module handle and its functions live in a range of addresses that no
// memory uses, so a guest that reads or jumps there faults.
class HostLibraries {
 public:
  void add(const Library& library) { libraries_.push_back(&library); }
  // Puts library in the place of the one of the same name (a library whose
  // exports arrive when it is loaded).
  void replace(const Library& library);

  // LoadLibraryA's lookup: case-insensitive, ".dll" optional. 0 when unknown.
  uint32_t module(std::string_view name) const;
  // GetProcAddress's lookup: exact name. 0 when not exported.
  uint32_t function(uint32_t module, std::string_view name) const;
  // The export at a function address, or nullptr.
  const Export* resolve(uint32_t address) const;
  const Library* library(uint32_t module) const;

 private:
  std::vector<const Library*> libraries_;
};

}  // namespace tarn
