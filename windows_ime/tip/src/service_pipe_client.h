#pragma once
// The input channel to the service: connected on demand (the service started when its socket is
// missing), one handshake, then one request and its reply at a time on the application's thread,
// each transfer within the request's time-out; any transport fault drops the connection.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/platform/unique_fd.h"
#include "json_value.h"
#include "pipe_identity.h"
#include "platform/pipe_socket.h"
#include "preserved_key_binding.h"
#include "service_launch.h"

namespace tavn::tip {

inline constexpr std::uint32_t kFrameLimit = 1'048'576;
inline constexpr std::uint32_t kOpenPauseMs = 2000;
inline constexpr std::uint32_t kBusyWaitMs = 200;
inline constexpr std::uint32_t kBusyRetryMs = 10;
inline constexpr std::uint32_t kTipProtocolVersion = 24;
inline constexpr std::uint32_t kHelloTimeoutMs = 200;
inline constexpr std::uint32_t kProfileTimeoutMs = 50;

// What the client needs of the system; tests put a clock, an identity and a launcher of their own.
struct PipeClientSystem {
  std::function<std::uint32_t()> tick;
  std::function<PrimaryIdentity()> identity;
  std::function<std::u16string()> pipe_name;
  std::function<bool()> trace;
  LaunchSystem launch;
  PipeWaitSystem wait;
};

PipeClientSystem real_pipe_client_system();

class ServicePipeClient {
 public:
  explicit ServicePipeClient(PipeClientSystem system = real_pipe_client_system());
  ~ServicePipeClient();
  ServicePipeClient(const ServicePipeClient&) = delete;
  ServicePipeClient& operator=(const ServicePipeClient&) = delete;

  // True when a handshaken connection is open on return. A name given is used as it is: no
  // service is started for it.
  bool EnsureConnected(const std::optional<std::u16string>& pipe_name = std::nullopt);
  // One request and its parsed reply; never connects.
  bool Call(const std::string& request, json::ValuePtr& reply, std::uint32_t timeout_ms);
  void Disconnect(std::string_view reason);
  bool SetProfile(const std::string& lang, bool native_mode);
  void Close();
  std::string ProcessName();

  const std::string& session_id() const { return session_id_; }
  const std::atomic<std::uint64_t>& connection_epoch() const { return connection_epoch_; }
  const std::vector<PreservedKeyBinding>& preserved_keys() const { return preserved_keys_; }
  bool is_connected() const { return static_cast<bool>(socket_) && connected_; }

  // Runs on the caller's thread after each accepted handshake and each loss of a connection.
  std::function<void()> on_connection_changed;

 private:
  bool SendHello();
  bool SendProfileChanged();
  void TransportFault(std::string_view reason);
  // Connects and checks that the service runs as this user; a server of another user is closed.
  std::expected<UniqueFd, PipeOpenFailure> Open(const std::u16string& name);
  bool OpenBusy(const std::u16string& name, UniqueFd& socket);
  bool Handshake(UniqueFd socket);
  void Notify(std::uint64_t old_epoch);
  void CloseSocket();

  PipeClientSystem system_;
  ServiceLauncher launcher_;
  std::string session_id_;
  std::atomic<std::uint64_t> connection_epoch_{0};
  std::uint64_t connection_count_ = 0;
  UniqueFd socket_;
  bool connected_ = false;
  std::string profile_lang_;
  bool native_mode_ = false;
  std::optional<WatchedProcess> refusing_service_;
  std::uint32_t last_failure_tick_ = 0;
  std::vector<PreservedKeyBinding> preserved_keys_;
  std::string process_name_;
};

// The once-per-process "IPC disabled" line may be written again (tests).
void reset_pipe_client_log_once();

// The lower-cased file name of a program path (ASCII letters only), as Hello names the host.
std::string process_name_of(std::u16string_view path);

}  // namespace tavn::tip
