#pragma once
// The HTTP(S) transport under the service's API agent (libcurl). Every answer that arrives is a
// response, whatever its status; only failures of the transport itself are errors.
#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavn {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to ASCII case.
bool same_header_name(std::string_view a, std::string_view b);

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
};

struct HttpResponse {
  long status = 0;
  HttpHeaders headers;  // names as the server wrote them
  std::string body;     // at most the client's body limit
  bool body_too_long = false;

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

// The transport's own failure text when no response arrived.
using HttpOutcome = std::expected<HttpResponse, std::string>;

struct HttpClientOptions {
  std::string user_agent;
  std::chrono::milliseconds whole_call_limit{25'000};
  std::chrono::milliseconds connect_limit{8'000};
  long max_redirects = 10;
  // Idle connections kept for reuse, and for how long.
  long idle_connections = 10;
  std::chrono::seconds idle_connection_age{15};
  // Bytes of a body read; one more marks the response body_too_long.
  std::size_t body_limit = 10 * 1024 * 1024;
};

// One connection cache shared by its calls; calls from several threads take turns.
class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpOutcome send(const HttpRequest& request);

 private:
  struct Handle;
  HttpClientOptions options_;
  std::mutex mutex_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace tavn
