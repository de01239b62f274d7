// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the HTTP client's tests share: limits short enough for a test, and a sink that records.
#include <chrono>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace tavn::testdata {

inline HttpClientOptions quick_options() {
  HttpClientOptions options;
  options.user_agent = "TavnType-Test";
  options.whole_call_limit = std::chrono::seconds(2);
  options.connect_limit = std::chrono::seconds(1);
  return options;
}

// Keeps what it is given; stops at the head when told to, or after some pieces.
class RecordingSink : public HttpStreamSink {
 public:
  bool refuse_head = false;
  std::size_t pieces_wanted = SIZE_MAX;

  std::vector<long> heads;
  HttpHeaders headers;
  std::vector<std::string> pieces;

  bool on_head(long status, const HttpHeaders& seen) override {
    heads.push_back(status);
    headers = seen;
    return !refuse_head;
  }
  bool on_body(std::string_view piece) override {
    pieces.emplace_back(piece);
    return pieces.size() < pieces_wanted;
  }
  std::string body() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }
};

}  // namespace tavn::testdata
