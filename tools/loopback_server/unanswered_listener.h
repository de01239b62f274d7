// SPDX-License-Identifier: Apache-2.0
#pragma once
// A port on 127.0.0.1 that is listened on and never accepted from: the system completes a
// connection to it, and then nothing is ever read or written, so a TLS handshake with it never
// ends, as with a host that does not answer.
#include <cstdint>
#include <memory>
#include <string>

namespace tavn::testdata {

class LoopbackUnansweredListener {
 public:
  LoopbackUnansweredListener();
  ~LoopbackUnansweredListener();
  LoopbackUnansweredListener(const LoopbackUnansweredListener&) = delete;
  LoopbackUnansweredListener& operator=(const LoopbackUnansweredListener&) = delete;

  // "https://127.0.0.1:<port>"
  std::string base_url() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavn::testdata
