#pragma once
// The one recording the service runs at a time: which session owns it, the flags its voice thread
// watches, and the way to tell that thread to stop; beside it the voice request waiting to start.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ime_core/base/poison_lock.h"
#include "ui/ui_handle.h"

namespace tavn {

// The voice thread's command channel.
class VoiceChannel {
 public:
  virtual ~VoiceChannel() = default;
  virtual void send_stop() = 0;
};

struct VoiceFlags {
  std::atomic<bool> stop{false};
  std::atomic<bool> recording{false};
  std::atomic<bool> cancel{false};
};

struct VoiceSessionRecord {
  std::uint64_t owner = 0;  // connection id
  std::uint64_t capture = 0;
  std::shared_ptr<VoiceFlags> flags = std::make_shared<VoiceFlags>();
  std::shared_ptr<UiHandle> ui;
  std::shared_ptr<VoiceChannel> channel;
};

// What a recording is started with.
struct VoiceRequest {
  std::string language;    // recognition language
  std::string microphone;  // empty: the default one
};

struct VoiceOwnerSlot {
  PoisonMutex<std::optional<VoiceSessionRecord>> session;
  PoisonMutex<std::optional<VoiceRequest>> pending_request;
};

// Replaces the pending voice request; none clears it. A broken lock leaves it.
void take_voice_slot(PoisonMutex<std::optional<VoiceRequest>>& slot, std::optional<VoiceRequest> request);

void send_voice_stop(VoiceChannel& channel);

}  // namespace tavn
