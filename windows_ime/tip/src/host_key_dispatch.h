// SPDX-License-Identifier: Apache-2.0
#pragma once
// One key the service handed back to the application, waiting to be replayed: the context and
// window it was meant for, the epochs it was made under, and the reply that carried it.
#include <cstdint>

#include "key_response.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

struct HostKeyDispatch {
  com::ComPtr<tsf::ITfContext> context;
  std::uint64_t window = 0;
  std::uint64_t focus_epoch = 0;
  std::uint64_t connection_epoch = 0;
  KeyResponse response;
  bool dispatched = false;
  bool completion_pending = false;
  std::int32_t message_count = 0;
};

// A letter (A to Z): replayed through the application's own message loop, for its accelerators.
inline bool is_letter_host_key(std::uint32_t vk) { return vk >= 'A' && vk <= 'Z'; }

}  // namespace tavn::tip
