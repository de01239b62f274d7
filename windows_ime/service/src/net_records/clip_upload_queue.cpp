// SPDX-License-Identifier: Apache-2.0
#include "net_records/clip_upload_queue.h"

#include "ime_core/base/utf8.h"
#include "platform/address_wait.h"

namespace tavn {

void queue_clipboard_upload(ClipUploadQueue& queue, std::string_view text) {
  if (trim_unicode_white_space(text).empty() || count_chars(text) > kClipUploadMaxChars) return;
  if (auto texts = queue.texts.lock()) {
    while ((*texts)->size() >= kClipUploadQueueLength) (*texts)->pop_front();
    (*texts)->emplace_back(text);
  }
  queue.wake.fetch_add(1, std::memory_order_release);
  // Both kinds of sleeper: std::atomic's wait (its notify skips the wake unless someone waits
  // through it) and the futex wait with a time-out that the sync workers use.
  queue.wake.notify_all();
  wake_by_address_all(queue.wake);
  if (queue.linked_wake != nullptr) {
    queue.linked_wake->fetch_add(1, std::memory_order_release);
    wake_by_address_all(*queue.linked_wake);
  }
}

}  // namespace tavn
