// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HTTP(S) transport under the service's API agent (libcurl). Every answer that arrives is a
// response, whatever its status, unless the client is told to treat statuses of 400 or more as
// failures; failures of the transport itself are always errors.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavn {

// The failure of a call to an address other than https or this machine's http, made before any
// connection, and of a redirect to one.
inline constexpr std::string_view kUnsafeUrlText = "不安全的地址：仅允许 https";
// The failure of a call whose cancel hook answered true.
inline constexpr std::string_view kCancelledText = "已取消";

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to ASCII case.
bool same_header_name(std::string_view a, std::string_view b);

// The first header of that name among headers.
std::optional<std::string_view> header_value(const HttpHeaders& headers, std::string_view name);

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  // Sent as "Range: bytes=N-": the rest of a body from N on.
  std::optional<std::uint64_t> range_from = std::nullopt;
  // Polled while the call runs, on the client's own thread; true ends the call with
  // kCancelledText within about 100 ms.
  std::function<bool()> cancelled = nullptr;
  // Set by set_request_header (platform/http_headers.h) when it was given a bad header: the
  // request is then refused with this text before any connection.
  std::optional<std::string> header_fault = std::nullopt;
};

struct HttpResponse {
  long status = 0;
  HttpHeaders headers;  // names as the server wrote them
  std::string body;     // at most the client's body limit
  bool body_too_long = false;

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

struct HttpFailure {
  // curl's text without any URL query, or one of the texts above. Never request headers.
  std::string text;
  // The status that made the call fail when statuses are failures; 0 otherwise.
  long status = 0;
};

using HttpOutcome = std::expected<HttpResponse, HttpFailure>;

struct HttpClientOptions {
  std::string user_agent;
  // For the whole call with every redirect; none for downloads, which the stall limit ends.
  std::optional<std::chrono::milliseconds> whole_call_limit{25'000};
  std::chrono::milliseconds connect_limit{8'000};
  long max_redirects = 10;
  // Idle connections kept for reuse, connections open to one host at a time, and how long an idle
  // connection may wait to be reused.
  long idle_connections = 10;
  long host_connections = 3;
  std::chrono::milliseconds idle_connection_age{15'000};
  // Bytes of a body read; one more marks the response body_too_long. Streamed bodies have none.
  std::size_t body_limit = 10 * 1024 * 1024;
  // A call whose body brings no byte for this long ends: counted from the start of the request
  // (the answer's head may take that long too), then from each body byte.
  std::optional<std::chrono::seconds> body_stall_limit;
  // A status of 400 or more is a failure carrying that status.
  bool status_errors = false;
  // PEM certificate authorities trusted besides the system's.
  std::vector<std::string> extra_roots;
};

// Where a streamed call's answer goes. Redirects are followed before it sees anything.
class HttpStreamSink {
 public:
  virtual ~HttpStreamSink() = default;
  // The final answer's status and headers, once, before its body. False stops the transfer.
  virtual bool on_head(long status, const HttpHeaders& headers) = 0;
  // The next piece of its body. False stops the transfer.
  virtual bool on_body(std::string_view piece) = 0;
};

// One connection cache shared by all its calls from any thread, driven by a thread of its own.
class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpOutcome send(const HttpRequest& request);
  // As send, with the answer handed to sink as it arrives instead of kept in the body. A sink
  // that stops the transfer ends the call as a success: the response holds the status and
  // headers, its body stays empty. An answer cut short is a failure.
  HttpOutcome send_streamed(const HttpRequest& request, HttpStreamSink& sink);

 private:
  struct Pool;
  HttpOutcome call(const HttpRequest& request, HttpStreamSink* sink);

  HttpClientOptions options_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace tavn
