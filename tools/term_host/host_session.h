// SPDX-License-Identifier: Apache-2.0
#pragma once
// The terminal host's session with the service, as a text input processor holds it: an input and
// an event channel under one random session id, the document it keeps, the answers applied to it
// (commits confirmed with what was inserted, native-mode requests answered with ProfileChanged)
// and the events taken from a long poll kept waiting on the event channel.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/result.h"
#include "ipc/messages.h"
#include "ipc_client/ipc_client.h"
#include "term_host/document.h"
#include "term_host/key_script.h"
#include "term_host/screen_line.h"

namespace tavn {

inline constexpr std::string_view kTermHostBuild = "tavn_term/1.0";
inline constexpr std::string_view kTermHostProcess = "tavn-term";

struct HostOptions {
  std::string lang = "zh";
  // Every frame's JSON, sent ("> ") and received ("< "), handed here as one line; none: not shown.
  std::function<void(const std::string&)> frames;
  // How long a key waits for the page or the replay the service announced.
  std::chrono::milliseconds settle_wait{3000};
};

// What the host saw of its last key's candidate page.
struct KeyPage {
  // From the press sent until the key's page was applied; none for a key that left no page owed
  // or whose page did not come in time.
  std::optional<std::chrono::steady_clock::duration> to_page;
  // The page came in the press's own answer, with no event to wait for.
  bool in_answer = false;
};

class HostSession {
 public:
  // Both channels connected and said Hello, the profile and the focus sent. The error of a socket
  // nobody serves is "no Tavn Type service at <socket>".
  static Result<HostSession> open(const std::filesystem::path& socket, HostOptions options);

  HostSession(HostSession&&) noexcept = default;

  // The key pressed and released (a Shift tap as one), every answer applied, then the events the
  // service announced taken until the page or replay it owes has come.
  Result<void> type(const TermKey& key);
  // Events taken while a page is owed or the composition still waits for its first rows (keys
  // typed before the engine was ready replay once it is), then while the replay's events follow;
  // for at most wait.
  Result<void> finish(std::chrono::milliseconds wait);
  // Events taken until the service says the profile's engine is ready, for at most wait.
  Result<void> wait_for_engine(std::chrono::milliseconds wait);
  // Until the service serves candidate pages, for at most wait: a letter typed and dropped with
  // Escape again until its page comes, as the first page needs the engine's input assets too.
  Result<void> wait_for_pages(std::chrono::milliseconds wait);
  const KeyPage& last_key_page() const { return key_page_; }
  // Events that arrive within wait, each handled; wait 0 takes only those already here.
  Result<void> take_events(std::chrono::milliseconds wait);

  const Document& document() const { return document_; }
  const ScreenView& view() const { return view_; }
  bool native_mode() const { return native_; }
  // The screen line; the notices since the last line go with it, once.
  std::string take_line();
  int event_socket() const { return events_.fd(); }

  // Bye on the input channel, then both closed.
  void close();

 private:
  HostSession(IpcClient input, IpcClient events, HostOptions options)
      : input_(std::move(input)), events_(std::move(events)), options_(std::move(options)) {}

  Result<void> send(IpcClient& channel, const Request& request);
  Result<Response> receive(IpcClient& channel);
  Result<Response> call(const Request& request);
  // An input-channel answer applied; a key the application gets unless the service ate it.
  Result<void> apply(const Response& answer, const std::optional<TermKey>& pressed);
  Result<void> apply_key_response(const response::KeyResponse& answer);
  Result<void> handle_event(const ServerEvent& event);
  Result<void> poll_next();

  IpcClient input_;
  IpcClient events_;
  HostOptions options_;
  Document document_;
  ScreenView view_;
  std::vector<std::string> notices_;
  bool native_ = true;
  // The last answer said its page or a held key's replay comes with an event.
  bool awaiting_event_ = false;
  bool engine_ready_ = false;
  std::chrono::steady_clock::time_point key_pressed_;
  bool answering_press_ = false;
  KeyPage key_page_;
};

}  // namespace tavn
