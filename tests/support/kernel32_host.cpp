/*
 * Stands in for the machine when a test calls KERNEL32 directly: guest memory is mapped, the
 * library registered, and an export is then found by name and its handler run with this object as
 * the host. Strings go into guest memory first, and the addresses they return serve as arguments.
 */
#include "tests/support/kernel32_host.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "vm/image_layout.h"

namespace tarn::test {

ProcessStreams Kernel32Host::quietStreams() {
  ProcessStreams s;
  s.console.clear();
  return s;
}

Kernel32Host::Kernel32Host(ProcessStreams streams)
    : kernel32_(memory_, libraries_, std::move(streams)) {
  memory_.map(kBuffer, kBufferSize, Access::readWrite);
  memory_.map(kReadOnly, GuestMemory::kPage, Access::read);
  memory_.map(kStack, GuestMemory::kPage, Access::readWrite);
  memory_.map(layout::kHostData, layout::kHostDataSize, Access::readWrite);  // the command line
  libraries_.add(Kernel32::library());
}

uint32_t Kernel32Host::call(std::string_view name, const std::vector<uint32_t>& args) {
  uint32_t address = libraries_.function(libraries_.module("KERNEL32"), name);
  const Export* e = libraries_.resolve(address);
  if (!e) {
    ADD_FAILURE() << "KERNEL32 has no " << name;
    return 0;
  }
  EXPECT_EQ(e->argc, args.size()) << name << "'s arguments";
  addr_t at = kStack;
  // The first argument lies lowest: for {a, b}, a is at 0x200000 and b at 0x200004, where Args
  // reads them.
  for (uint32_t a : args) {
    memory_.write32(at, a);
    at += 4;
  }
  return e->handler(*this, Args(memory_, kStack));
}

addr_t Kernel32Host::put(addr_t a, const std::string& text) {
  // The extra byte is the NUL that c_str() supplies.
  memory_.write(a, text.c_str(), static_cast<uint32_t>(text.size() + 1));
  return a;
}

Machine& Kernel32Host::machine() { throw std::logic_error("no machine in a KERNEL32 test"); }

}  // namespace tarn::test
