// Root may open any file for writing; while a WithoutOverride lives the
// thread has no CAP_DAC_OVERRIDE in its effective set, so a file's mode
// counts again, as it does for every other user.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarn::test {

class WithoutOverride {
 public:
  WithoutOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    active_ = syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~WithoutOverride() {
    if (active_) syscall(SYS_capset, &header_, saved_);
  }
  WithoutOverride(const WithoutOverride&) = delete;
  WithoutOverride& operator=(const WithoutOverride&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace tarn::test
