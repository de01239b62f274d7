// SPDX-License-Identifier: Apache-2.0
#pragma once
// The hand-over of faults to the writer thread tavn-runtime-log: a bounded queue that never blocks
// its senders, and the thread's loop with its duplicate suppression and the cap on the folder.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "crash_report/crash_record.h"

namespace tavn {

inline constexpr std::size_t kCrashQueueCapacity = 128;
// Entries of the recent-record table and of the folder beyond which messages are dropped.
inline constexpr std::size_t kRecentRecordLimit = 128;
inline constexpr std::size_t kCrashFolderLimit = 128;
inline constexpr std::chrono::seconds kDuplicateWindow{60};
// Temporaries of interrupted writes older than this are removed before the folder is counted.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

struct CrashMessage {
  std::string_view kind;  // one of the fixed kinds
  std::string summary;
  std::string detail;
};

class CrashQueue {
 public:
  explicit CrashQueue(std::size_t capacity = kCrashQueueCapacity) : capacity_(capacity) {}

  // Queues the message unless capacity messages wait or the queue is closed; never waits for room.
  bool try_send(CrashMessage message) noexcept;
  // Waits for the next message; nothing once the queue is closed and empty.
  std::optional<CrashMessage> receive();
  void close();
  std::size_t waiting() const noexcept { return reserved_.load(); }
  // The writer has dealt with a message it received (written or dropped it).
  void handled();
  // Waits at most limit until every message queued so far has been dealt with; false on time-out.
  bool wait_until_handled(std::chrono::milliseconds limit);

 private:
  const std::size_t capacity_;
  // Places taken by senders, counted before the lock so a full queue turns senders away without it.
  std::atomic<std::size_t> reserved_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<CrashMessage> messages_;
  std::size_t unhandled_ = 0;  // queued and not yet dealt with by the writer
  std::condition_variable settled_;
  bool closed_ = false;
};

// Fills the process's sending slot once; false (and the queue dropped) when it was filled already.
bool fill_crash_queue_slot(std::shared_ptr<CrashQueue> queue);

// Hands a message to the writer thread and returns at once. Dropped when the slot is empty, the
// queue is full or closed.
void queue_crash_record(std::string_view kind, std::string summary, std::string detail) noexcept;

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// For a program about to leave: waits at most limit until the writer has dealt with every record
// queued so far, so that an error reported just before the exit is not lost with the process.
// True at once when no writer runs.
bool wait_for_crash_records(std::chrono::milliseconds limit);

// The body of tavn-runtime-log: writes what the queue hands over, each (summary, detail) pair at
// most once a minute, while the folder holds fewer than 128 entries. Returns when the queue is
// closed and empty.
void runtime_log_loop(CrashQueue& queue, std::string_view process, const CrashRecordTarget& target,
                      const MonotonicClock& clock);

// The program entry's set-up: the queue, the writer thread, the sending slot (only once the thread
// runs) and the panic hook, which is installed even when the thread could not start.
void start_crash_records(std::string_view process, std::source_location where = std::source_location::current());

}  // namespace tavn
