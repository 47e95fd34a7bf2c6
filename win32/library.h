// A host library: a table of exports that guest code calls under stdcall.
//
// An export is {name, argument count, handler}. The handler reads its
// arguments from the guest stack (first argument at the lowest address, the
// cell that was TOS), and returns one cell; the caller removes exactly the
// argument count from the guest stack afterwards, as a stdcall callee would.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vm/guest_memory.h"

namespace tarn {

class Machine;

class Args {
 public:
  Args(const GuestMemory& memory, uint32_t sp) : memory_(memory), sp_(sp) {}
  uint32_t operator[](unsigned i) const { return memory_.read32(sp_ + 4 * i); }
  int32_t signedAt(unsigned i) const { return static_cast<int32_t>((*this)[i]); }

 private:
  const GuestMemory& memory_;
  uint32_t sp_;
};

using Handler = uint32_t (*)(Machine&, const Args&);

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
  void (*onLoad)(Machine&) = nullptr;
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
