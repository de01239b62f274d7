// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_input.h"

#include <utility>

namespace tavn {

namespace asr_channel_detail {
struct Shared {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<AsrInput> inputs;
  std::size_t senders = 0;
  bool receiver_gone = false;
  std::function<void()> arrival;
};
}  // namespace asr_channel_detail

using asr_channel_detail::Shared;

AsrSender::AsrSender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
  std::lock_guard guard(shared_->mutex);
  ++shared_->senders;
}

AsrSender::AsrSender(const AsrSender& other) : AsrSender(other.shared_) {}

AsrSender::AsrSender(AsrSender&& other) noexcept : shared_(std::move(other.shared_)) {}

AsrSender::~AsrSender() {
  if (!shared_) return;
  {
    std::lock_guard guard(shared_->mutex);
    --shared_->senders;
  }
  shared_->ready.notify_all();
}

bool AsrSender::send(AsrInput input) const {
  if (!shared_) return false;
  {
    std::lock_guard guard(shared_->mutex);
    if (shared_->receiver_gone) return false;
    shared_->inputs.push_back(std::move(input));
    // Under the lock, so that a receiver clearing its hook never races a call.
    if (shared_->arrival) shared_->arrival();
  }
  shared_->ready.notify_one();
  return true;
}

AsrReceiver::~AsrReceiver() {
  if (!shared_) return;
  std::lock_guard guard(shared_->mutex);
  shared_->receiver_gone = true;
  shared_->inputs.clear();
  shared_->arrival = nullptr;
}

std::optional<AsrInput> AsrReceiver::receive() {
  std::unique_lock guard(shared_->mutex);
  shared_->ready.wait(guard, [&] { return !shared_->inputs.empty() || shared_->senders == 0; });
  if (shared_->inputs.empty()) return std::nullopt;
  AsrInput input = std::move(shared_->inputs.front());
  shared_->inputs.pop_front();
  return input;
}

std::optional<AsrInput> AsrReceiver::try_receive() { return poll().input; }

AsrPoll AsrReceiver::poll() {
  std::lock_guard guard(shared_->mutex);
  if (shared_->inputs.empty()) return AsrPoll{std::nullopt, shared_->senders == 0};
  AsrPoll found{std::move(shared_->inputs.front()), false};
  shared_->inputs.pop_front();
  return found;
}

void AsrReceiver::on_arrival(std::function<void()> wake) {
  std::lock_guard guard(shared_->mutex);
  shared_->arrival = std::move(wake);
}

AsrChannel make_asr_channel() {
  auto shared = std::make_shared<Shared>();
  return AsrChannel{AsrSender(shared), AsrReceiver(shared)};
}

bool send_audio_copy(const AsrSender& sender, std::span<const std::uint8_t> bytes) {
  return sender.send(AsrAudio{std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

void send_audio_chunk(const AsrSender& sender, std::span<const std::uint8_t> bytes) {
  (void)send_audio_copy(sender, bytes);
}

}  // namespace tavn
