// SPDX-License-Identifier: Apache-2.0
#include "crash_report/crash_queue.h"

#include <system_error>

#include "crash_report/panic_hook.h"
#include "log/service_log.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

// Filled once, never emptied: the service never closes its queue.
std::mutex slot_mutex;
std::shared_ptr<CrashQueue> slot_owner;
std::atomic<CrashQueue*> slot{nullptr};

// What report_error hands over, once the slot is filled: an error record.
void queue_error_record(std::string_view summary, std::string detail) {
  queue_crash_record(kCrashKindError, std::string(summary), std::move(detail));
}

using RecentTable = std::map<std::pair<std::string, std::string>, std::chrono::steady_clock::time_point>;

void forget_old_entries(RecentTable& recent, std::chrono::steady_clock::time_point now) {
  for (auto it = recent.begin(); it != recent.end();) {
    // A time in the future (a clock that went back) is no age at all: the entry stays.
    if (now >= it->second && now - it->second >= kDuplicateWindow) {
      it = recent.erase(it);
    } else {
      ++it;
    }
  }
}

bool is_stale_temporary(const std::filesystem::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  if (!name.ends_with(".tmp")) return false;
  std::error_code ec;
  const auto written = entry.last_write_time(ec);
  if (ec) return false;
  const auto now = std::filesystem::file_time_type::clock::now();
  return written <= now && now - written > kStaleTemporaryAge;
}

// True when the folder holds 128 entries or more; a folder that cannot be listed holds none.
bool folder_full(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return false;
  std::size_t count = 0;
  for (const std::filesystem::directory_iterator end; it != end && count < kCrashFolderLimit; it.increment(ec)) {
    if (ec) break;
    // A write that died midway leaves its temporary behind; once old, it must not hold a place for good.
    if (is_stale_temporary(*it)) {
      std::error_code removed;
      if (std::filesystem::remove(it->path(), removed)) continue;
    }
    ++count;
  }
  return count >= kCrashFolderLimit;
}

}  // namespace

bool CrashQueue::try_send(CrashMessage message) noexcept {
  // Once full, senders only read the count: a stalled writer costs them next to nothing.
  if (reserved_.load(std::memory_order_relaxed) >= capacity_) return false;
  if (reserved_.fetch_add(1) >= capacity_) {
    reserved_.fetch_sub(1);
    return false;
  }
  try {
    std::lock_guard lock(mutex_);
    if (!closed_) {
      messages_.push_back(std::move(message));
      ++unhandled_;
      ready_.notify_one();
      return true;
    }
  } catch (...) {
  }
  reserved_.fetch_sub(1);
  return false;
}

std::optional<CrashMessage> CrashQueue::receive() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return !messages_.empty() || closed_; });
  if (messages_.empty()) return std::nullopt;
  CrashMessage message = std::move(messages_.front());
  messages_.pop_front();
  reserved_.fetch_sub(1);
  return message;
}

void CrashQueue::handled() {
  std::lock_guard lock(mutex_);
  if (unhandled_ > 0 && --unhandled_ == 0) settled_.notify_all();
}

bool CrashQueue::wait_until_handled(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return settled_.wait_for(lock, limit, [this] { return unhandled_ == 0; });
}

void CrashQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  ready_.notify_all();
}

bool fill_crash_queue_slot(std::shared_ptr<CrashQueue> queue) {
  std::lock_guard lock(slot_mutex);
  if (slot_owner) return false;
  slot_owner = std::move(queue);
  slot.store(slot_owner.get());
  set_error_record_sink(queue_error_record);
  return true;
}

void queue_crash_record(std::string_view kind, std::string summary, std::string detail) noexcept {
  CrashQueue* queue = slot.load();
  if (queue == nullptr) return;
  (void)queue->try_send(CrashMessage{kind, std::move(summary), std::move(detail)});
}

bool wait_for_crash_records(std::chrono::milliseconds limit) {
  CrashQueue* queue = slot.load();
  return queue == nullptr || queue->wait_until_handled(limit);
}

void runtime_log_loop(CrashQueue& queue, std::string_view process, const CrashRecordTarget& target,
                      const MonotonicClock& clock) {
  RecentTable recent;
  // Each message counts as dealt with once this turn of the loop ends, by whichever way it ends.
  struct Handled {
    CrashQueue& queue;
    ~Handled() { queue.handled(); }
  };
  while (std::optional<CrashMessage> message = queue.receive()) {
    const Handled handled{queue};
    const auto now = clock();
    forget_old_entries(recent, now);
    // The kind plays no part: the same texts under two kinds are one report.
    auto key = std::make_pair(std::move(message->summary), std::move(message->detail));
    if (recent.contains(key)) continue;
    if (recent.size() >= kRecentRecordLimit) continue;
    const auto& [entry, inserted] = recent.emplace(std::move(key), now);
    (void)inserted;
    if (folder_full(target.folder)) continue;
    (void)write_crash_record(target, process, message->kind, entry->first.first, entry->first.second);
  }
}

void start_crash_records(std::string_view process, std::source_location where) {
  // The writer thread's own faults name where it began too.
  set_thread_start_hook(note_thread_fault_location);
  auto queue = std::make_shared<CrashQueue>();
  const bool started = start_named_thread(
      "tavn-runtime-log",
      [queue, process = std::string(process)] {
        runtime_log_loop(*queue, process, process_crash_target(), [] { return std::chrono::steady_clock::now(); });
      },
      where);
  if (started) (void)fill_crash_queue_slot(queue);
  install_panic_hook(process, where);
}

}  // namespace tavn
