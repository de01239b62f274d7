// SPDX-License-Identifier: Apache-2.0
#include "server/answers_in_flight.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tavn {
namespace {

struct Answers {
  std::mutex lock;
  std::condition_variable none_left;
  std::uint64_t count = 0;
};

// Never destroyed: connection threads may still answer while the process leaves.
Answers& answers() {
  static Answers* const shared = new Answers;
  return *shared;
}

}  // namespace

AnswerInFlight::AnswerInFlight() {
  Answers& all = answers();
  const std::lock_guard guard(all.lock);
  ++all.count;
}

AnswerInFlight::~AnswerInFlight() {
  Answers& all = answers();
  const std::lock_guard guard(all.lock);
  if (--all.count == 0) all.none_left.notify_all();
}

bool wait_for_answers(std::chrono::milliseconds limit) {
  Answers& all = answers();
  std::unique_lock guard(all.lock);
  return all.none_left.wait_for(guard, limit, [&] { return all.count == 0; });
}

}  // namespace tavn
