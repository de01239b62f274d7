// SPDX-License-Identifier: Apache-2.0
#pragma once
// A queue between threads with one receiving end and any number of sending ends. Sending never
// blocks; a message sent after the receiving end is gone is dropped. When the last sending end
// goes, a receiver waiting on the queue is woken and told that nothing more will come.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavn {

namespace message_channel_detail {

template <typename T>
struct Shared {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<T> queue;
  std::size_t senders = 1;
  bool receiver_gone = false;
};

}  // namespace message_channel_detail

template <typename T>
class MessageSender {
 public:
  explicit MessageSender(std::shared_ptr<message_channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}
  MessageSender(const MessageSender& other) : shared_(other.shared_) {
    if (shared_) {
      std::lock_guard guard(shared_->mutex);
      ++shared_->senders;
    }
  }
  MessageSender& operator=(const MessageSender&) = delete;
  MessageSender(MessageSender&& other) noexcept = default;
  MessageSender& operator=(MessageSender&&) = delete;
  ~MessageSender() {
    if (!shared_) return;
    bool last = false;
    {
      std::lock_guard guard(shared_->mutex);
      last = --shared_->senders == 0;
    }
    if (last) shared_->arrived.notify_all();
  }

  // None when the message was queued; the message itself when the receiving end is gone, so a
  // sender can take it elsewhere.
  std::optional<T> try_send(T message) const {
    {
      std::lock_guard guard(shared_->mutex);
      if (shared_->receiver_gone) return std::optional<T>(std::move(message));
      shared_->queue.push_back(std::move(message));
    }
    shared_->arrived.notify_one();
    return std::nullopt;
  }

  // False when the receiving end is gone: the message was dropped.
  bool send(T message) const {
    {
      std::lock_guard guard(shared_->mutex);
      if (shared_->receiver_gone) return false;
      shared_->queue.push_back(std::move(message));
    }
    shared_->arrived.notify_one();
    return true;
  }

 private:
  std::shared_ptr<message_channel_detail::Shared<T>> shared_;
};

template <typename T>
class MessageReceiver {
 public:
  explicit MessageReceiver(std::shared_ptr<message_channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}
  MessageReceiver(MessageReceiver&&) noexcept = default;
  MessageReceiver& operator=(MessageReceiver&& other) noexcept {
    close();
    shared_ = std::move(other.shared_);
    return *this;
  }
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;
  ~MessageReceiver() { close(); }

  // The next message; none once every sending end is gone and the queue is empty.
  std::optional<T> receive() {
    std::unique_lock lock(shared_->mutex);
    shared_->arrived.wait(lock, [this] { return !shared_->queue.empty() || shared_->senders == 0; });
    return take(lock);
  }

  // The next message if one waits now.
  std::optional<T> try_receive() {
    std::unique_lock lock(shared_->mutex);
    return take(lock);
  }

  // Whether every sending end is gone (messages may still wait).
  bool disconnected() const {
    std::lock_guard guard(shared_->mutex);
    return shared_->senders == 0;
  }

 private:
  std::optional<T> take(std::unique_lock<std::mutex>&) {
    if (shared_->queue.empty()) return std::nullopt;
    std::optional<T> message(std::move(shared_->queue.front()));
    shared_->queue.pop_front();
    return message;
  }

  // The queued messages go with the receiving end; later sends are dropped.
  void close() {
    if (!shared_) return;
    std::deque<T> dropped;
    {
      std::lock_guard guard(shared_->mutex);
      shared_->receiver_gone = true;
      dropped.swap(shared_->queue);
    }
    shared_.reset();
  }

  std::shared_ptr<message_channel_detail::Shared<T>> shared_;
};

template <typename T>
struct MessageChannel {
  MessageSender<T> sender;
  MessageReceiver<T> receiver;
};

template <typename T>
MessageChannel<T> make_message_channel() {
  auto shared = std::make_shared<message_channel_detail::Shared<T>>();
  return {MessageSender<T>(shared), MessageReceiver<T>(std::move(shared))};
}

}  // namespace tavn
