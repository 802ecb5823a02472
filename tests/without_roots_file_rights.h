// Root reads and writes every file, whatever its mode: CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH let it. For a scope, this takes both out of the calling thread's
// effective capabilities (they stay permitted and come back at its end), so that a file
// without read rights or a folder without write rights refuses the tests as it refuses a
// student, also where the tests run as root.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutRootsFileRights {
 public:
  WithoutRootsFileRights() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutRootsFileRights() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutRootsFileRights(const WithoutRootsFileRights&) = delete;
  WithoutRootsFileRights& operator=(const WithoutRootsFileRights&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool lowered_ = false;
};
