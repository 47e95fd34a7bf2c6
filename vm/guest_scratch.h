// Room on the guest stack below the current stack pointer, for records that
// a host call hands to guest code by address (a CREATESTRUCT with WM_CREATE),
// as Windows puts them on the stack. The stack pointer goes back when the
// room goes.
#pragma once

#include <cstdint>

#include "vm/machine.h"

namespace tarn {

class GuestScratch {
 public:
  GuestScratch(Machine& m, uint32_t bytes) : m_(m), saved_(m.registers().sp) {
    address_ = (saved_ - bytes) & ~3u;
    m_.registers().sp = address_;
  }
  ~GuestScratch() { m_.registers().sp = saved_; }
  GuestScratch(const GuestScratch&) = delete;
  GuestScratch& operator=(const GuestScratch&) = delete;
  uint32_t address() const { return address_; }

 private:
  Machine& m_;
  uint32_t saved_;
  uint32_t address_;
};

}  // namespace tarn
