// SPDX-License-Identifier: Apache-2.0
#include "service_pipe_client.h"

#include <array>
#include <chrono>
#include <cstring>

#include "json_writer.h"
#include "pipe_transfer.h"
#include "process_facts.h"
#include "platform/executable_path.h"
#include "platform/process_launch.h"
#include "platform/tick_clock.h"
#include "tip/com/guid.h"
#include "tip_log.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {

std::atomic<bool> g_disabled_logged{false};

// 260 units with the NUL: a longer path reads as none.
constexpr std::size_t kProcessPathLimit = 259;

std::string new_session_id() {
  com::GUID guid;
  if (com::failed(com::CoCreateGuid(&guid))) return {};
  std::array<char16_t, 39> text{};
  if (com::StringFromGUID2(guid, text.data(), static_cast<int>(text.size())) == 0) return {};
  return toUtf8(std::u16string_view(text.data(), com::kGuidStringLength));
}

std::string message_type(const std::string& request) {
  const json::ValuePtr parsed = json::parse(request.data(), request.size());
  std::string type;
  if (parsed) (void)parsed->GetString("t", type);
  return type;
}

}  // namespace

void reset_pipe_client_log_once() { g_disabled_logged.store(false); }

std::string process_name_of(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  std::u16string name(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
  for (char16_t& unit : name) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  }
  return toUtf8(name);
}

ServicePipeClient::ServicePipeClient(PipeClientSystem system)
    : system_(std::move(system)), launcher_(system_.launch), session_id_(new_session_id()) {}

ServicePipeClient::~ServicePipeClient() {
  Notify(connection_epoch_.exchange(0));
  CloseSocket();
}

void ServicePipeClient::Notify(std::uint64_t old_epoch) {
  if (old_epoch != 0 && on_connection_changed) on_connection_changed();
}

void ServicePipeClient::CloseSocket() {
  socket_.reset();
  connected_ = false;
}

void ServicePipeClient::TransportFault(std::string_view reason) {
  if (socket_) tip_log("IPC 断链：{}", reason);
  Notify(connection_epoch_.exchange(0));
  CloseSocket();
  last_failure_tick_ = system_.tick();
}

void ServicePipeClient::Disconnect(std::string_view reason) { TransportFault(reason); }

std::expected<UniqueFd, PipeOpenFailure> ServicePipeClient::Open(const std::u16string& name) {
  auto opened = open_pipe_socket(toUtf8(name));
  if (!opened) return opened;
  // Only a service of this user may hear what is typed.
  const std::optional<PipePeer> peer = pipe_peer(opened->get());
  if (!peer || peer->uid != pipe_own_uid()) {
    tip_log("IPC 断链：服务端不是本用户");
    return std::unexpected(PipeOpenFailure{PipeOpenError::Failed, EACCES});
  }
  return opened;
}

bool ServicePipeClient::OpenBusy(const std::u16string& name, UniqueFd& socket) {
  const std::uint32_t start = system_.tick();
  while (system_.tick() - start < kBusyWaitMs) {
    system_.wait.sleep(kBusyRetryMs);
    auto opened = Open(name);
    if (opened) {
      socket = std::move(*opened);
      return true;
    }
    if (opened.error().kind != PipeOpenError::Busy) return false;
  }
  return false;
}

bool ServicePipeClient::EnsureConnected(const std::optional<std::u16string>& pipe_name) {
  const PrimaryIdentity identity = system_.identity();
  if (identity != PrimaryIdentity::Normal) {
    if (!g_disabled_logged.exchange(true)) {
      tip_log("IPC disabled: primary_identity={}", primary_identity_name(identity));
    }
    return false;
  }
  if (session_id_.empty()) return false;
  if (is_connected()) return true;
  if (refusing_service_) {
    if (refusing_service_->running()) return false;
    refusing_service_.reset();
    last_failure_tick_ = 0;
  }
  const std::uint32_t now = system_.tick();
  const std::u16string name = pipe_name ? *pipe_name : system_.pipe_name();
  auto opened = Open(name);
  if (!opened) {
    if (last_failure_tick_ != 0 && now - last_failure_tick_ < kOpenPauseMs) return false;
    UniqueFd socket;
    if (opened.error().kind == PipeOpenError::Busy && OpenBusy(name, socket)) return Handshake(std::move(socket));
    last_failure_tick_ = now;
    if (pipe_name) return false;
    if (launcher_.Launch() && waitForPipe(name, system_.wait)) {
      auto again = Open(name);
      if (again) return Handshake(std::move(*again));
    }
    return false;
  }
  return Handshake(std::move(*opened));
}

bool ServicePipeClient::Handshake(UniqueFd socket) {
  socket_ = std::move(socket);
  if (SendHello()) {
    last_failure_tick_ = 0;
    tip_log("IPC 已连接");
    return true;
  }
  Disconnect("握手失败");
  return false;
}

bool ServicePipeClient::SendHello() {
  json::ObjectWriter hello;
  hello.Begin();
  hello.AddString("t", "Hello");
  hello.AddUInt("proto_ver", kTipProtocolVersion);
  hello.AddString("build", "TavnTip/1.0");
  hello.AddString("role", "input");
  hello.AddString("session_id", session_id_);
  if (const std::string process = ProcessName(); !process.empty()) hello.AddString("process", process);
  hello.End();
  json::ValuePtr reply;
  if (!Call(hello.text(), reply, kHelloTimeoutMs)) return false;
  std::string type;
  const json::ValuePtr accepted = reply->Member("accepted");
  if (!reply->GetString("t", type) || type != "HelloAck" || !accepted || accepted->kind != json::ValueKind::Bool) {
    return false;
  }
  if (!accepted->bool_value) {
    const std::optional<PipePeer> peer = pipe_peer(socket_.get());
    const std::uint32_t pid = peer ? peer->pid : 0;
    refusing_service_ = WatchedProcess::open(pid);
    tip_log("输入通道握手被拒绝，服务 PID={}，本地协议={}", pid, kTipProtocolVersion);
    return false;
  }
  preserved_keys_.clear();
  if (const json::ValuePtr preserved = reply->Member("preserved")) preserved_keys_ = read_preserved_keys(*preserved);
  connected_ = true;
  if (!profile_lang_.empty() && !SendProfileChanged()) return false;
  connection_epoch_.store(++connection_count_);
  if (on_connection_changed) on_connection_changed();
  return true;
}

bool ServicePipeClient::SendProfileChanged() {
  json::ObjectWriter profile;
  profile.Begin();
  profile.AddString("t", "ProfileChanged");
  profile.AddString("lang", profile_lang_);
  profile.AddBool("native_mode", native_mode_);
  profile.End();
  json::ValuePtr reply;
  if (!Call(profile.text(), reply, kProfileTimeoutMs)) return false;
  std::string type;
  return reply->GetString("t", type) && type == "Ack";
}

bool ServicePipeClient::SetProfile(const std::string& lang, bool native_mode) {
  profile_lang_ = lang;
  native_mode_ = native_mode;
  const bool was_connected = is_connected();
  if (!EnsureConnected()) return false;
  // A fresh handshake has told the service already.
  return was_connected ? SendProfileChanged() : true;
}

bool ServicePipeClient::Call(const std::string& request, json::ValuePtr& reply, std::uint32_t timeout_ms) {
  const bool trace = system_.trace();
  std::string type;
  std::chrono::steady_clock::time_point started;
  if (trace) {
    type = message_type(request);
    started = std::chrono::steady_clock::now();
  }
  std::size_t body_bytes = 0;
  bool ok = false;
  [&] {
    if (!socket_ || request.size() > kFrameLimit) return;
    std::vector<std::uint8_t> frame(4 + request.size());
    const auto length = static_cast<std::uint32_t>(request.size());
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
    std::memcpy(frame.data() + 4, request.data(), request.size());
    if (!TransferAll(socket_.get(), PipeDirection::Write, frame, timeout_ms, system_.tick)) {
      TransportFault("写帧超时或失败");
      return;
    }
    std::array<std::uint8_t, 4> header{};
    if (!TransferAll(socket_.get(), PipeDirection::Read, header, timeout_ms, system_.tick)) {
      TransportFault("读帧头超时或失败");
      return;
    }
    const std::uint32_t reply_length = static_cast<std::uint32_t>(header[0]) | (static_cast<std::uint32_t>(header[1]) << 8) |
                                       (static_cast<std::uint32_t>(header[2]) << 16) |
                                       (static_cast<std::uint32_t>(header[3]) << 24);
    if (reply_length == 0 || reply_length > kFrameLimit) {
      TransportFault("帧长非法");
      return;
    }
    std::vector<std::uint8_t> body(reply_length);
    if (!TransferAll(socket_.get(), PipeDirection::Read, body, timeout_ms, system_.tick)) {
      Disconnect("读帧体超时或失败");
      return;
    }
    body_bytes = body.size();
    json::ValuePtr parsed = json::parse(reinterpret_cast<const char*>(body.data()), body.size());
    if (!parsed) {
      Disconnect("响应不是合法 JSON");
      return;
    }
    reply = std::move(parsed);
    ok = true;
  }();
  if (trace) {
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    tip_log("RPC type={} elapsed_ms={:.3f} response_bytes={} ok={}", type, elapsed, body_bytes, ok ? 1 : 0);
  }
  return ok;
}

void ServicePipeClient::Close() {
  if (is_connected()) {
    json::ObjectWriter bye;
    bye.Begin();
    bye.AddString("t", "Bye");
    bye.End();
    json::ValuePtr ignored;
    (void)Call(bye.text(), ignored, kProfileTimeoutMs);
  }
  Notify(connection_epoch_.exchange(0));
  CloseSocket();
  refusing_service_.reset();
  // A service this client started and that has ended leaves no zombie in the application.
  reap_ended_launches();
}

std::string ServicePipeClient::ProcessName() {
  if (!process_name_.empty()) return process_name_;
  const std::optional<std::string> path = executable_path();
  if (!path) return {};
  const std::u16string units = toWide(*path);
  if (units.size() > kProcessPathLimit) return {};
  process_name_ = process_name_of(units);
  return process_name_;
}

PipeClientSystem real_pipe_client_system() {
  PipeClientSystem system;
  system.tick = tick_count;
  system.identity = primaryIdentity;
  system.pipe_name = tip_pipe_name;
  system.trace = rpcTraceEnabled;
  system.launch = real_launch_system();
  system.wait = real_pipe_wait_system();
  return system;
}

}  // namespace tavn::tip
