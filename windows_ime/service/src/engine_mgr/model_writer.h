// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one thread per loaded language that writes its user model: it takes the engine owner's jobs
// in ticket order, prepares and makes them durable outside the owner's lock, and answers each
// submitter that waits for its own ticket. Any thread hands it a job through model_transaction.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine_mgr/thread_starter.h"
#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine_owner/writer_work.h"
#include "log/log_sink.h"

namespace tavn {

struct ModelFileStore;

inline constexpr std::string_view kWriterGone = "模型写入线程提前退出";
inline constexpr std::string_view kOwnershipLockBroken = "模型所有权锁失效";
inline constexpr std::uint32_t kDurabilityUnconfirmed = 2;
inline constexpr std::uint32_t kCloseJobKind = 5;

// The acknowledgement of one job, its texts copied out of the call surface's record.
struct WriterReply {
  std::uint64_t ticket = 0;
  std::uint32_t durability = 0;
  std::uint32_t job_kind = 0;
  std::int32_t status = 0;
  std::uint32_t flags = 0;  // the kResult* bits of writer_work.h
  std::optional<std::string> detail;
  std::optional<std::string> message;
};

// The call surface's five writer steps; a test puts a failing or altered step in place of one.
struct WriterCalls {
  std::function<std::int32_t(EngineOwner*, WriterWork**)> take;
  std::function<std::int32_t(WriterWork**, PreparedWork**)> prepare;
  std::function<std::int32_t(EngineOwner*, PreparedWork**, PublishedWork**)> publish;
  std::function<std::int32_t(PublishedWork**, FinalizedWork**)> finalize;
  std::function<std::int32_t(EngineOwner*, FinalizedWork**, WriterResult**)> acknowledge;
};

// The real calls, preparing with decay 0.999, 10000 ms and a budget of 100000 steps.
WriterCalls native_writer_calls();

// What the model ownership lock guards.
struct WriterOwnership {
  WriterOwnership() = default;
  WriterOwnership(const WriterOwnership&) = delete;
  WriterOwnership& operator=(const WriterOwnership&) = delete;
  // An owner whose writer stopped without its close can never be closed: it goes with the last
  // holder of the writer's state instead of staying for the life of the process.
  ~WriterOwnership();

  EngineOwner* owner = nullptr;
  std::unordered_map<std::uint64_t, std::promise<WriterReply>> pending;
  // Set once the writer has stopped without its close: nothing submitted now would be answered.
  bool writer_gone = false;
};

struct WriterShared {
  PoisonMutex<WriterOwnership> ownership;
  std::atomic<std::uint32_t> wake{0};
  WriterCalls calls;
  std::shared_ptr<LogSink> log;
  // Run once, on the writer thread, when it stops without its close.
  std::function<void()> on_writer_gone;
  std::atomic<bool> ended_abnormally{false};
};

// The writer thread as its engine sees it: which thread it is and whether its body has returned.
struct WriterThread {
  std::atomic<std::thread::id> id{};
  std::atomic<std::uint32_t> ended{0};
};

// Adds one to the wake word and wakes the writer; submitters call it while they hold the model
// ownership lock, after their call on the owner.
inline void wake_writer(WriterShared& shared) {
  shared.wake.fetch_add(1);
  shared.wake.notify_one();
}

struct WriterLink {
  std::shared_ptr<WriterShared> shared;
  std::shared_ptr<WriterThread> thread;
};

struct WriterSetup {
  WriterCalls calls = native_writer_calls();
  ThreadStarter start_thread = service_thread_starter();
  std::shared_ptr<LogSink> log;
  std::function<void()> on_writer_gone;
};

// Creates the owner over the engine parts and starts its writer thread. The identity path is the
// installation identity file.
Result<WriterLink> model_writer_loop_spawn(EngineHandle engine_parts, const std::string& installation_path,
                                           WriterSetup setup);

// The writer thread's body, until the close job has been acknowledged.
void run_model_writer(WriterShared& shared);

// One of the owner's job calls; it writes the job's ticket.
using OwnerSubmit = std::function<std::int32_t(EngineOwner*, std::uint64_t*)>;

// The first half of model_transaction: submits under the lock, registers the reply under the
// ticket and wakes the writer; the answer's future, or why nothing was queued. For a caller that
// must release locks of its own before it waits.
Result<std::future<WriterReply>> submit_model_job(WriterShared& shared, const OwnerSubmit& submit,
                                                  bool* submitted = nullptr);
// The second half: waits for the answer; "模型写入线程提前退出" when the writer went away first.
Result<WriterReply> take_model_reply(std::future<WriterReply>& answer);

// Submits under the lock, registers the reply under the ticket, wakes the writer and waits for the
// acknowledgement of that ticket. submitted, when given, tells whether the job was queued.
Result<WriterReply> model_transaction(WriterShared& shared, const OwnerSubmit& submit, bool* submitted = nullptr);

// model_transaction waiting at most limit for the acknowledgement; then it fails with
// writer_reply_timeout_text, and the job stays queued: the writer's late answer finds nobody.
Result<WriterReply> model_transaction_within(WriterShared& shared, const OwnerSubmit& submit,
                                             std::chrono::milliseconds limit);

// "模型写入线程 <n> 毫秒内未应答".
std::string writer_reply_timeout_text(std::chrono::milliseconds limit);

// A failed acknowledgement is its message ("模型事务失败" without one); an unconfirmed durable
// commit is a warning and a success.
Result<void> model_transaction_error_text(const WriterReply& reply, LogSink& log);

// model_transaction and then model_transaction_error_text.
Result<void> run_model_job(WriterShared& shared, const OwnerSubmit& submit);

Result<void> flush_user_model(WriterShared& shared);
// flush_user_model, giving up after limit (model_transaction_within).
Result<void> flush_user_model_within(WriterShared& shared, std::chrono::milliseconds limit);

// The privacy switch, the recall mask, the phrase completion switch and the recency-cache gamma,
// each acknowledged before the next, stopping at the first failure. outcome becomes none or the
// failure's text. The caller holds the engine's candidate-configuration lock for writing.
Result<void> apply_learning_settings(WriterShared& shared, std::optional<std::string>& outcome,
                                     std::uint32_t recall_mask, bool phrase_in_complete, bool incognito);

// The current model of a store as JSON text; none when the store has no model.
Result<std::optional<std::string>> export_model_snapshot(ModelFileStore* store);

}  // namespace tavn
