// SPDX-License-Identifier: Apache-2.0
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
#include "json_writer.h"
#include "key_response.h"
#include "pipe_identity.h"
#include "platform/pipe_socket.h"
#include "platform/window_system/window_types.h"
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
inline constexpr std::uint32_t kInputTimeoutMs = 50;
inline constexpr std::uint32_t kPanelTimeoutMs = 200;
inline constexpr std::uint32_t kLanguageTimeoutMs = 1000;

// A key as the service is told it; a host text is the document's text before the caret.
struct KeyEventFields {
  std::uint32_t vk = 0;
  std::uint32_t scan = 0;
  std::uint32_t mods = 0;
  std::uint32_t key_flags = 0;
  std::string lang_hint;  // empty: none
  bool test_only = false;
  bool key_up = false;
  std::optional<std::u16string_view> host_text;
  bool document_start = false;
  bool candidate_space = false;
  bool manual_fvs = false;
};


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

  // The requests of the input channel. Each is false, with nothing sent, when its arguments are
  // missing or no connection can be had; the key path's senders fill the reply record.
  bool SendKeyEvent(const KeyEventFields& key, KeyResponse& reply);
  // "select", "page", "close", "expand" or "unlearn"; all but "close" name the revision they act on.
  bool SendCandidateAction(std::string_view action, std::uint32_t index, std::int32_t delta, KeyResponse& reply,
                           std::optional<std::uint64_t> revision);
  bool SendCaretRect(const WindowRect& rect, std::uint32_t dpi, bool fallback);
  bool SendFocusChanged(bool in_password, std::optional<std::u16string_view> host_text, bool document_start,
                        bool focused);
  bool SendSelection(std::u16string_view text);
  bool SendSetUiMode(bool host_rendered);
  bool SendCommitApplied(std::uint64_t token, bool success, bool continue_input,
                         std::optional<std::u16string_view> host_text, bool document_start,
                         std::optional<std::u16string_view> inserted_text, std::optional<CommitTarget> target);
  // Whether the service still waits for the host key of this token.
  bool SendValidateHostKey(std::uint64_t token);
  bool SendResumeInput(std::uint64_t generation, KeyResponse& reply);
  bool SendRefreshCandidates(std::uint64_t generation, std::uint64_t revision, KeyResponse& reply);
  bool SendRefreshEngine(std::string_view lang, std::uint64_t generation, KeyResponse& reply);
  bool SendPreservedKey(std::string_view id, KeyResponse& reply);
  bool SendOpenEmojiPanel(std::uint64_t capture, std::uint64_t host_window);
  bool SendCancelEmojiPanel(std::uint64_t capture);
  // The translation panel, or with ocr the screen capture of the recognizer.
  bool SendOpenCapturePanel(std::uint64_t capture, std::uint64_t host_window, std::u16string_view selected_text,
                            bool replace_selection, bool ocr);
  bool SendCancelTranslationPanel(std::uint64_t capture);
  // The capture of the voice session the service opened, 0 when it opened none.
  bool SendVoiceSession(std::uint64_t& capture_out);
  bool SendVoiceCommitApplied(std::uint64_t capture, bool accepted);
  // Sets the service's language when one is given (else asks it); true only for a language of
  // this module's profiles.
  bool QueryInputLanguage(std::string_view lang, std::string& lang_out);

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
  enum class Reach { Connects, ConnectsAllowingForeground, NeedsConnection };
  // Sends a request closed with End and reads its reply, connecting first as the request may.
  bool Exchange(Reach reach, const json::ObjectWriter& request, std::uint32_t timeout_ms, json::ValuePtr& reply);
  // For the requests whose answer says nothing beyond having come.
  bool ExchangeIgnoringReply(Reach reach, const json::ObjectWriter& request, std::uint32_t timeout_ms);
  bool ExchangeKeyReply(Reach reach, const json::ObjectWriter& request, KeyResponse& reply,
                        std::uint32_t timeout_ms = kInputTimeoutMs);
  void AllowServiceForeground();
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
