#pragma once
// An HTTP server on 127.0.0.1 for tests of the network code: it answers every request with what
// its script says and keeps every request it was sent. Only the loopback address is ever bound.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavn::testdata {

using LoopbackHeaders = std::vector<std::pair<std::string, std::string>>;

struct LoopbackRequest {
  std::string method;
  std::string target;  // the path and query as sent
  LoopbackHeaders headers;
  std::string body;

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

struct LoopbackReply {
  LoopbackReply() = default;
  LoopbackReply(unsigned status_code, std::string text, LoopbackHeaders extra = {})
      : status(status_code), body(std::move(text)), headers(std::move(extra)) {}
  // A reply that is none: the connection is closed unanswered.
  static LoopbackReply hang_up_reply() {
    LoopbackReply reply;
    reply.hang_up = true;
    return reply;
  }

  unsigned status = 200;
  std::string body;
  LoopbackHeaders headers;
  // Close the connection without answering.
  bool hang_up = false;
};

// Called on the server's threads, one request at a time.
using LoopbackScript = std::function<LoopbackReply(const LoopbackRequest&)>;

// The replies in order, the last one again for every request after them.
LoopbackScript replies_in_order(std::vector<LoopbackReply> replies);

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(LoopbackScript script);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>"
  std::string base_url() const;
  std::vector<LoopbackRequest> requests() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavn::testdata
