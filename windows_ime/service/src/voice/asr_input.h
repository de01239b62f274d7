// SPDX-License-Identifier: Apache-2.0
#pragma once
// The audio channel of one speech recognition: the capture thread sends its chunks, the session
// side its finish or cancel, and the recognizer's stream takes them in order. Senders may be many;
// the receiver is one, and once it is gone every send fails, which ends a capture loop.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace tavn {

struct AsrAudio {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const AsrAudio&, const AsrAudio&) = default;
};
struct AsrFinish {
  friend bool operator==(const AsrFinish&, const AsrFinish&) = default;
};
struct AsrCancel {
  friend bool operator==(const AsrCancel&, const AsrCancel&) = default;
};
using AsrInput = std::variant<AsrAudio, AsrFinish, AsrCancel>;

namespace asr_channel_detail {
struct Shared;
}

// What a look at the channel found: the next input, or nothing, and then whether every sender is
// gone so that nothing will ever come.
struct AsrPoll {
  std::optional<AsrInput> input;
  bool senders_gone = false;
};

class AsrSender {
 public:
  explicit AsrSender(std::shared_ptr<asr_channel_detail::Shared> shared);
  AsrSender(const AsrSender& other);
  AsrSender(AsrSender&& other) noexcept;
  AsrSender& operator=(const AsrSender&) = delete;
  AsrSender& operator=(AsrSender&&) = delete;
  ~AsrSender();

  // False once the receiver is gone.
  bool send(AsrInput input) const;

 private:
  std::shared_ptr<asr_channel_detail::Shared> shared_;
};

class AsrReceiver {
 public:
  explicit AsrReceiver(std::shared_ptr<asr_channel_detail::Shared> shared) : shared_(std::move(shared)) {}
  AsrReceiver(AsrReceiver&&) noexcept = default;
  AsrReceiver& operator=(AsrReceiver&&) noexcept = default;
  AsrReceiver(const AsrReceiver&) = delete;
  AsrReceiver& operator=(const AsrReceiver&) = delete;
  // Closes the channel: later sends fail.
  ~AsrReceiver();

  // The next input; none once every sender is gone and nothing is left.
  std::optional<AsrInput> receive();
  // The next input if one waits now.
  std::optional<AsrInput> try_receive();
  // try_receive that also tells, from the same look, whether the senders are gone.
  AsrPoll poll();

  // Called on the sender's thread after each input is queued, until replaced or cleared with
  // nothing; clearing waits for a call under way. For a receiver that waits on something else
  // meanwhile.
  void on_arrival(std::function<void()> wake);

 private:
  std::shared_ptr<asr_channel_detail::Shared> shared_;
};

struct AsrChannel {
  AsrSender sender;
  AsrReceiver receiver;
};

AsrChannel make_asr_channel();

// Sends a copy of the bytes as audio; false once the receiver is gone.
bool send_audio_copy(const AsrSender& sender, std::span<const std::uint8_t> bytes);

// send_audio_copy for a sender to whom a closed channel is no error.
void send_audio_chunk(const AsrSender& sender, std::span<const std::uint8_t> bytes);

}  // namespace tavn
