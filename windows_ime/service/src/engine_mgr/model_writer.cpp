// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/model_writer.h"

#include <fmt/format.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "engine_mgr/engine_options.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/engine_owner_ffi/writer_calls.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

using OwnershipGuard = PoisonMutex<WriterOwnership>::Guard;

constexpr double kWriterDecay = 0.999;
constexpr std::uint64_t kWriterDeadlineMs = 10000;
constexpr std::uint64_t kWriterWorkBudget = 100000;

std::string step_failure(std::string_view step) { return fmt::format("{}: {}", step, take_engine_last_error()); }

std::optional<std::string> copied(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

// The writer cannot go on: it reports why once, lets its slot retire the engine, and then answers
// every waiter and every later submitter, so none waits for a job that will never be acknowledged.
void writer_gone(WriterShared& shared, std::optional<OwnershipGuard> held, std::string_view reason) {
  shared.ended_abnormally.store(true);
  held.reset();
  if (shared.log) report_error(*shared.log, fmt::format("模型写入线程异常退出：{}", reason));
  if (shared.on_writer_gone) shared.on_writer_gone();
  OwnershipGuard guard = shared.ownership.lock_ignoring_poison();
  guard->writer_gone = true;
  guard->pending.clear();
}

// A writer record in hand: a step that fails leaves its record in the slot, and the writer that
// stops then frees it, with the engine parts it holds.
template <class Record>
struct HeldRecord {
  Record* record = nullptr;
  HeldRecord() = default;
  HeldRecord(const HeldRecord&) = delete;
  HeldRecord& operator=(const HeldRecord&) = delete;
  ~HeldRecord() { delete record; }
};

}  // namespace

WriterOwnership::~WriterOwnership() { delete owner; }

WriterCalls native_writer_calls() {
  WriterCalls calls;
  calls.take = [](EngineOwner* owner, WriterWork** out) { return take_writer_work(owner, out); };
  calls.prepare = [](WriterWork** work, PreparedWork** out) {
    return prepare_writer_work(work, kWriterDecay, kWriterDeadlineMs, kWriterWorkBudget, out);
  };
  calls.publish = [](EngineOwner* owner, PreparedWork** prepared, PublishedWork** out) {
    return publish_prepared_work(owner, prepared, out);
  };
  calls.finalize = [](PublishedWork** published, FinalizedWork** out) { return finalize_writer_work(published, out); };
  calls.acknowledge = [](EngineOwner* owner, FinalizedWork** finalized, WriterResult** out) {
    return acknowledge_writer_work(owner, finalized, out);
  };
  return calls;
}

void run_model_writer(WriterShared& shared) {
  for (;;) {
    auto locked = shared.ownership.lock();
    if (!locked) return writer_gone(shared, std::nullopt, kOwnershipLockBroken);
    std::optional<OwnershipGuard> guard(std::move(*locked));

    HeldRecord<WriterWork> work;
    for (;;) {
      const std::int32_t taken = shared.calls.take((*guard)->owner, &work.record);
      if (taken == 0) break;
      if (taken != 1) return writer_gone(shared, std::move(guard), step_failure("native writer order"));
      // Read under the lock: a submission after this read changes the word and wakes the wait.
      const std::uint32_t seen = shared.wake.load();
      guard.reset();
      shared.wake.wait(seen);
      auto relocked = shared.ownership.lock();
      if (!relocked) return writer_gone(shared, std::nullopt, kOwnershipLockBroken);
      guard.emplace(std::move(*relocked));
    }
    guard.reset();

    HeldRecord<PreparedWork> prepared;
    if (shared.calls.prepare(&work.record, &prepared.record) != 0) {
      return writer_gone(shared, std::nullopt, step_failure("valid exclusive writer work"));
    }
    HeldRecord<PublishedWork> published;
    {
      auto relocked = shared.ownership.lock();
      if (!relocked) return writer_gone(shared, std::nullopt, kOwnershipLockBroken);
      guard.emplace(std::move(*relocked));
      if (shared.calls.publish((*guard)->owner, &prepared.record, &published.record) != 0) {
        return writer_gone(shared, std::move(guard), step_failure("prepared work returns to its exact owner"));
      }
      guard.reset();
    }
    HeldRecord<FinalizedWork> finalized;
    if (shared.calls.finalize(&published.record, &finalized.record) != 0) {
      return writer_gone(shared, std::nullopt, step_failure("exclusive finalization"));
    }

    WriterReply reply;
    std::optional<std::promise<WriterReply>> waiter;
    {
      auto relocked = shared.ownership.lock();
      if (!relocked) return writer_gone(shared, std::nullopt, kOwnershipLockBroken);
      guard.emplace(std::move(*relocked));
      WriterResult* result = nullptr;
      if (shared.calls.acknowledge((*guard)->owner, &finalized.record, &result) != 0) {
        return writer_gone(shared, std::move(guard), step_failure("ordered acknowledgement"));
      }
      if (result == nullptr) {
        set_engine_last_error("null result or summary");
        return writer_gone(shared, std::move(guard), step_failure("completed result"));
      }
      reply = WriterReply{result->sequence, result->durability, result->outcome, result->status, result->flags,
                          copied(result->detail), copied(result->message)};
      free_writer_result(&result);
      auto registered = (*guard)->pending.find(reply.ticket);
      if (registered != (*guard)->pending.end()) {
        waiter.emplace(std::move(registered->second));
        (*guard)->pending.erase(registered);
      }
      guard.reset();
    }

    const bool close_done = reply.job_kind == kCloseJobKind;
    if (waiter) {
      waiter->set_value(std::move(reply));
    } else if ((reply.status != 0 || reply.durability == kDurabilityUnconfirmed) && shared.log) {
      shared.log->write(LogLevel::Warn,
                        fmt::format("已确认模型事务 {}：{}", reply.ticket, reply.message.value_or("unknown")));
    }
    // A close acknowledged with a failure ends the loop as well: nothing would ever stop it after.
    if (close_done) break;
  }

  auto locked = shared.ownership.lock();
  if (!locked) return writer_gone(shared, std::nullopt, kOwnershipLockBroken);
  std::optional<OwnershipGuard> guard(std::move(*locked));
  if (close_owner_final(&(*guard)->owner) != 0) {
    return writer_gone(shared, std::move(guard), step_failure("closed owner has no pending work"));
  }
}

Result<std::future<WriterReply>> submit_model_job(WriterShared& shared, const OwnerSubmit& submit, bool* submitted) {
  if (submitted != nullptr) *submitted = false;
  std::promise<WriterReply> reply;
  std::future<WriterReply> answer = reply.get_future();
  auto guard = shared.ownership.lock();
  if (!guard) return fail(std::string(kOwnershipLockBroken));
  if ((*guard)->writer_gone) return fail(std::string(kWriterGone));
  std::uint64_t ticket = 0;
  if (submit((*guard)->owner, &ticket) != 0) return fail(take_engine_last_error());
  if (submitted != nullptr) *submitted = true;
  if (ticket == 0) return fail("模型事务缺少序号");
  (*guard)->pending.insert_or_assign(ticket, std::move(reply));
  wake_writer(shared);
  return answer;
}

Result<WriterReply> take_model_reply(std::future<WriterReply>& answer) {
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return fail(std::string(kWriterGone));
  }
}

Result<WriterReply> model_transaction(WriterShared& shared, const OwnerSubmit& submit, bool* submitted) {
  auto answer = submit_model_job(shared, submit, submitted);
  if (!answer) return fail(std::move(answer.error()));
  return take_model_reply(*answer);
}

Result<WriterReply> model_transaction_within(WriterShared& shared, const OwnerSubmit& submit,
                                             std::chrono::milliseconds limit) {
  auto answer = submit_model_job(shared, submit, nullptr);
  if (!answer) return fail(std::move(answer.error()));
  if (answer->wait_for(limit) == std::future_status::timeout) return fail(writer_reply_timeout_text(limit));
  return take_model_reply(*answer);
}

std::string writer_reply_timeout_text(std::chrono::milliseconds limit) {
  return fmt::format("模型写入线程 {} 毫秒内未应答", limit.count());
}

Result<void> model_transaction_error_text(const WriterReply& reply, LogSink& log) {
  if (reply.status != 0) return fail(reply.message.value_or("模型事务失败"));
  if (reply.durability == kDurabilityUnconfirmed) {
    log.write(LogLevel::Warn, fmt::format("用户模型已提交，耐久性待确认：{}", reply.message.value_or("unknown")));
  }
  return {};
}

Result<void> run_model_job(WriterShared& shared, const OwnerSubmit& submit) {
  auto reply = model_transaction(shared, submit);
  if (!reply) return fail(std::move(reply.error()));
  NullLogSink none;
  return model_transaction_error_text(*reply, shared.log ? *shared.log : static_cast<LogSink&>(none));
}

Result<void> flush_user_model(WriterShared& shared) {
  return run_model_job(shared, [](EngineOwner* owner, std::uint64_t* ticket) { return flush_owner_call(owner, ticket); });
}

Result<void> flush_user_model_within(WriterShared& shared, std::chrono::milliseconds limit) {
  auto reply = model_transaction_within(
      shared, [](EngineOwner* owner, std::uint64_t* ticket) { return flush_owner_call(owner, ticket); }, limit);
  if (!reply) return fail(std::move(reply.error()));
  NullLogSink none;
  return model_transaction_error_text(*reply, shared.log ? *shared.log : static_cast<LogSink&>(none));
}

Result<void> apply_learning_settings(WriterShared& shared, std::optional<std::string>& outcome,
                                     std::uint32_t recall_mask, bool phrase_in_complete, bool incognito) {
  const OwnerSubmit steps[] = {
      [incognito](EngineOwner* owner, std::uint64_t* ticket) {
        return set_owner_switch_a(owner, incognito ? 1 : 0, ticket);
      },
      [recall_mask](EngineOwner* owner, std::uint64_t* ticket) { return set_owner_integer(owner, recall_mask, ticket); },
      [phrase_in_complete](EngineOwner* owner, std::uint64_t* ticket) {
        return set_owner_switch_b(owner, phrase_in_complete ? 1 : 0, ticket);
      },
      [](EngineOwner* owner, std::uint64_t* ticket) { return set_cache_gamma(owner, kRecencyCacheWeight, ticket); },
  };
  for (const OwnerSubmit& step : steps) {
    if (auto done = run_model_job(shared, step); !done) {
      outcome = done.error();
      return done;
    }
  }
  outcome.reset();
  return {};
}

Result<WriterLink> model_writer_loop_spawn(EngineHandle engine_parts, const std::string& installation_path,
                                           WriterSetup setup) {
  if (!is_valid_utf8(installation_path)) return fail("安装身份路径不是有效 UTF-8");
  if (installation_path.find('\0') != std::string::npos) return fail("模型参数包含 NUL");

  auto* parts = new EngineHandle(std::move(engine_parts));
  EngineOwner* owner = nullptr;
  if (create_owner(&parts, installation_path.c_str(), &owner) != 0) {
    delete parts;
    return fail(take_engine_last_error());
  }

  auto shared = std::make_shared<WriterShared>();
  shared->ownership.lock_ignoring_poison()->owner = owner;
  shared->calls = std::move(setup.calls);
  shared->log = std::move(setup.log);
  shared->on_writer_gone = std::move(setup.on_writer_gone);

  auto thread = std::make_shared<WriterThread>();
  const bool started = setup.start_thread("tavn-model-writer", [shared, thread] {
    thread->id.store(std::this_thread::get_id());
    // Set however the body ends, so that closing the engine never waits for a writer that is gone.
    struct Ended {
      WriterThread& thread;
      ~Ended() {
        thread.ended.store(1);
        thread.ended.notify_all();
      }
    } ended{*thread};
    run_model_writer(*shared);
  });
  if (!started) {
    {
      auto guard = shared->ownership.lock_ignoring_poison();
      std::uint64_t ticket = 0;
      if (close_owner_call(guard->owner, &ticket) != 0) return fail(take_engine_last_error());
    }
    // This thread does the writer's one job instead: the close, after which the owner is freed.
    shared->on_writer_gone = nullptr;
    run_model_writer(*shared);
    // The system refuses a thread for want of resources.
    return fail(fmt::format("创建模型写入线程失败：{}", os_error_text(EAGAIN)));
  }
  return WriterLink{std::move(shared), std::move(thread)};
}

Result<std::optional<std::string>> export_model_snapshot(ModelFileStore* store) {
  char* text = nullptr;
  const int code = model_store_snapshot(store, &text);
  if (code == kStoreNoModelFile) return std::optional<std::string>();
  if (code != kStoreDone) return fail(take_engine_last_error());
  if (text == nullptr) return fail("模型快照缺失");
  std::string copy(text);
  free_extern_string(text);
  return std::optional<std::string>(std::move(copy));
}

}  // namespace tavn
