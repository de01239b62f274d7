// SPDX-License-Identifier: Apache-2.0
#pragma once
// The answers the process's connections are making: a request read and its answer not yet
// written. The service waits for them before it leaves, so a client that asked it to stop, and
// whose quit reached the UI thread before its answer reached the socket, still hears back.
#include <chrono>

namespace tavn {

// Counts one answer for as long as it lives.
class AnswerInFlight {
 public:
  AnswerInFlight();
  ~AnswerInFlight();
  AnswerInFlight(const AnswerInFlight&) = delete;
  AnswerInFlight& operator=(const AnswerInFlight&) = delete;
};

// True once no answer is being made; false when the limit passed first.
bool wait_for_answers(std::chrono::milliseconds limit);

}  // namespace tavn
