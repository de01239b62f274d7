// SPDX-License-Identifier: Apache-2.0
#include "event_channel.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "ime_core/base/worker_scope.h"
#include "json_value.h"
#include "pipe_identity.h"
#include "platform/host_window.h"
#include "platform/pipe_socket.h"
#include "request_writer.h"
#include "tip_log.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {

constexpr std::uint32_t kProtocolVersion = 24;
constexpr std::uint32_t kPollTimeoutMs = 5000;
constexpr std::uint32_t kLargestFrame = 0x100000;
// Short steps of the wait for room, so a stop or a new connection is seen soon.
constexpr std::chrono::milliseconds kRoomCheck{50};

std::string hello_of(const std::string& session_id, const std::string& process) {
  json::ObjectWriter hello = begin_request("Hello");
  hello.AddUInt("proto_ver", kProtocolVersion);
  hello.AddString("build", "TavnTip/event");
  hello.AddString("role", "event");
  hello.AddString("session_id", session_id);
  if (!process.empty()) hello.AddString("process", process);
  hello.End();
  return hello.text();
}

std::string poll_request() {
  json::ObjectWriter poll = begin_request("PollEvent");
  poll.AddUInt("timeout_ms", kPollTimeoutMs);
  poll.End();
  return poll.text();
}

}  // namespace

EventChannelSystem real_event_channel_system() {
  EventChannelSystem system;
  system.pipe_name = [] { return tip_pipe_name(); };
  system.post = [](std::uint64_t window, std::uint32_t message) { (void)post_window_message(window, message); };
  return system;
}

bool CarriesText(const ServerAction& action) {
  switch (action.kind) {
    case ServerActionKind::Commit:
    case ServerActionKind::EmojiPanelCommit:
    case ServerActionKind::TranslationPanelCommit:
      return true;
    case ServerActionKind::VoiceRevision:
      return action.finished;
    default:
      return false;
  }
}

EventChannel::EventChannel(EventChannelSystem system) : system_(std::move(system)) {}

EventChannel::~EventChannel() { Stop(); }

bool EventChannel::Start(std::uint64_t window, std::uint32_t message, std::string process, std::string session_id,
                         const std::atomic<std::uint64_t>* epoch_source) {
  if (running()) return true;
  if (session_id.empty() || epoch_source == nullptr) return false;
  if (!wake_) wake_ = WakeEvent::create();
  if (!wake_) return false;
  window_ = window;
  message_ = message;
  process_ = std::move(process);
  session_id_ = std::move(session_id);
  epoch_source_ = epoch_source;
  stop_ = false;
  try {
    thread_ = std::thread([this] {
      set_current_thread_name("tavn-tip-events");
      Run();
    });
  } catch (const std::system_error& error) {
    tip_log("事件读线程创建失败 err={}：语音上屏与候选点选不可用，输入主链路不受影响", error.code().value());
    return false;
  }
  return true;
}

void EventChannel::Stop() {
  if (!running()) return;
  stop_ = true;
  wake_->signal();
  room_.notify_all();
  thread_.join();
  std::lock_guard guard(queue_mutex_);
  queue_.clear();
}

void EventChannel::Wake() {
  if (wake_) wake_->signal();
}

bool EventChannel::Take(ServerAction* action) {
  if (action == nullptr) return false;
  {
    std::lock_guard guard(queue_mutex_);
    if (queue_.empty()) return false;
    *action = std::move(queue_.front());
    queue_.pop_front();
  }
  room_.notify_all();
  return true;
}

std::size_t EventChannel::queued() const {
  std::lock_guard guard(queue_mutex_);
  return queue_.size();
}

void EventChannel::Run() {
  while (!stop_) {
    wake_->reset();
    if (stop_) return;
    const std::uint64_t epoch = epoch_source_->load();
    if (epoch != 0) {
      std::optional<UniqueFd> socket = Connect();
      if (!socket && stop_) return;
      if (socket) {
        while (!stop_ && epoch_source_->load() == epoch && WaitForRoom(epoch) && PollOnce(socket->get(), epoch)) {
        }
        Withdraw(*socket);
        if (stop_) return;
        // A new input connection: its event channel comes at once.
        if (epoch_source_->load() != epoch) continue;
      }
    }
    (void)wake_->wait(system_.idle_wait_ms);
  }
}

std::optional<UniqueFd> EventChannel::Connect() {
  const std::string name = toUtf8(system_.pipe_name ? system_.pipe_name() : tip_pipe_name());
  UniqueFd socket;
  while (!stop_) {
    if (wake_->signalled()) return std::nullopt;
    auto opened = open_pipe_socket(name);
    if (opened) {
      socket = std::move(*opened);
      break;
    }
    // The event channel never starts the service; a full backlog is tried again shortly.
    if (opened.error().kind != PipeOpenError::Busy || wake_->wait(50)) return std::nullopt;
  }
  if (socket.get() < 0) return std::nullopt;
  // Only a service of this user may hear what is typed.
  const std::optional<PipePeer> peer = pipe_peer(socket.get());
  if (!peer || peer->uid != pipe_own_uid()) return std::nullopt;
  Publish(socket.get());
  if (stop_) {
    Withdraw(socket);
    return std::nullopt;
  }
  std::optional<std::string> reply;
  if (SendFrame(socket.get(), hello_of(session_id_, process_))) reply = ReadFrame(socket.get());
  const json::ValuePtr parsed = reply ? json::parse(reply->data(), reply->size()) : nullptr;
  if (!parsed || !parsed->GetBool("accepted", false)) {
    Withdraw(socket);
    return std::nullopt;
  }
  tip_log("事件通道已连接");
  return socket;
}

bool EventChannel::PollOnce(int fd, std::uint64_t epoch) {
  if (!SendFrame(fd, poll_request())) return false;
  const std::optional<std::string> reply = ReadFrame(fd);
  if (!reply) return false;
  const json::ValuePtr parsed = json::parse(reply->data(), reply->size());
  std::string type;
  if (!parsed || !parsed->GetString("t", type)) return false;
  if (type == "Ack") return true;
  if (type != "Event") return false;
  std::optional<ServerAction> action;
  if (!read_server_event(*parsed, epoch, action)) return false;
  if (action) Post(std::move(*action));
  return true;
}

bool EventChannel::SendFrame(int fd, const std::string& body) {
  std::array<std::uint8_t, 4> length{};
  const auto size = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) length[i] = static_cast<std::uint8_t>((size >> (8 * i)) & 0xFF);
  std::string copy = body;
  return TransferOrStop(fd, false, length.data(), length.size()) &&
         TransferOrStop(fd, false, reinterpret_cast<std::uint8_t*>(copy.data()), copy.size());
}

std::optional<std::string> EventChannel::ReadFrame(int fd) {
  std::array<std::uint8_t, 4> length{};
  if (!TransferOrStop(fd, true, length.data(), length.size())) return std::nullopt;
  const std::uint32_t size = length[0] | (length[1] << 8) | (length[2] << 16) | (static_cast<std::uint32_t>(length[3]) << 24);
  if (size < 1 || size > kLargestFrame) return std::nullopt;
  std::string body(size, '\0');
  if (!TransferOrStop(fd, true, reinterpret_cast<std::uint8_t*>(body.data()), body.size())) return std::nullopt;
  return body;
}

bool EventChannel::TransferOrStop(int fd, bool read, std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::expected<std::size_t, int> moved = pipe_transfer_some(
        fd, read ? PipeDirection::Read : PipeDirection::Write, std::span<std::uint8_t>(bytes + done, size - done));
    if (moved) {
      if (*moved == 0) return false;
      done += *moved;
      if (wake_->signalled()) return false;
      continue;
    }
    if (moved.error() != EAGAIN && moved.error() != EWOULDBLOCK) return false;
    // A wait that the wake event ends, or that runs past the time the service holds a quiet poll,
    // gives the connection up.
    if (wait_socket_or_wake(fd, read, *wake_, system_.transfer_wait_ms) != WaitOutcome::Ready) return false;
  }
  return true;
}

void EventChannel::Post(ServerAction action) {
  {
    std::lock_guard guard(queue_mutex_);
    if (action.kind == ServerActionKind::VoiceRevision && action.revision != 0) {
      std::erase_if(queue_, [&](const ServerAction& queued) {
        return queued.kind == ServerActionKind::VoiceRevision && queued.capture == action.capture &&
               queued.revision != 0;
      });
    }
    // A full queue loses its oldest notification; text the user wrote is never dropped, and the
    // reader waits for room before it polls again when nothing else is left to drop.
    while (queue_.size() >= kEventQueueLimit) {
      const auto oldest = std::find_if(queue_.begin(), queue_.end(), [](const ServerAction& queued) {
        return !CarriesText(queued);
      });
      if (oldest == queue_.end()) break;
      queue_.erase(oldest);
    }
    queue_.push_back(std::move(action));
  }
  if (window_ != 0 && system_.post) system_.post(window_, message_);
}

bool EventChannel::WaitForRoom(std::uint64_t epoch) {
  std::unique_lock lock(queue_mutex_);
  const auto full_of_text = [&] {
    return queue_.size() >= kEventQueueLimit && std::all_of(queue_.begin(), queue_.end(), CarriesText);
  };
  while (full_of_text()) {
    if (stop_ || epoch_source_->load() != epoch) return false;
    room_.wait_for(lock, kRoomCheck);
  }
  return true;
}

void EventChannel::Publish(int fd) { current_fd_.store(fd); }

void EventChannel::Withdraw(UniqueFd& socket) {
  int expected = socket.get();
  if (current_fd_.compare_exchange_strong(expected, -1)) {
    socket.reset();
  } else {
    (void)socket.release();
  }
}

}  // namespace tavn::tip
