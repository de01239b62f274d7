// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/native_engine.h"

#include <fmt/format.h>

#include "engine_mgr/process_counter.h"

#include <atomic>
#include <thread>

#include "ime_core/engine_owner_ffi/owner_calls.h"

namespace tavn {
namespace {

// Shared by the whole process, so two engines alive at the same time, even for different
// languages, carry different identities.
std::atomic<std::uint64_t> g_owner_identity{1};

}  // namespace

// An engine with no writer link or no log gets a static sink, so callers can write without a null
// check. Otherwise the reference points into the writer's shared state and must not outlive it.
LogSink& engine_log(const NativeEngine& engine) {
  static NullLogSink none;
  return engine.writer.shared && engine.writer.shared->log ? *engine.writer.shared->log : none;
}

// The body runs before the members are destroyed, so the close still finds the writer link and the
// language intact.
NativeEngine::~NativeEngine() { close_engine_handle(*this); }

std::atomic<std::uint64_t>& owner_identity_counter() { return g_owner_identity; }

std::optional<std::uint64_t> next_owner_identity() { return take_next_value(g_owner_identity); }

Result<CandidateConfigLock::WriteGuard> lock_candidate_config(CandidateConfigLock& lock) {
  auto guard = lock.write();
  if (!guard) return fail(std::string(kCandidateConfigLockBroken));
  return std::move(*guard);
}

void overlay_job_and_wait(NativeEngine& engine, std::initializer_list<std::string_view> texts,
                          const OwnerSubmit& submit) {
  LogSink& log = engine_log(engine);
  for (const std::string_view text : texts) {
    // The texts reach the owner as C strings, which end at the first NUL: "ab", NUL, "cd" would be
    // stored as "ab".
    if (text.find('\0') != std::string_view::npos) {
      log.write(LogLevel::Warn, "模型参数包含 NUL");
      return;
    }
  }
  // Token preparation and the view revision read take this lock for reading, so neither can run
  // between the submission of an overlay and its answer.
  auto guard = lock_candidate_config(engine.candidate_config);
  if (!guard) {
    log.write(LogLevel::Warn, guard.error());
    return;
  }
  if (auto done = run_model_job(*engine.writer.shared, submit); !done) log.write(LogLevel::Warn, done.error());
}

void put_overlay_and_wait(NativeEngine& engine, std::string_view name, std::string_view text) {
  // A string_view need not end in NUL, so both texts are copied first. Capturing the copies by
  // reference is enough because the submit function runs before overlay_job_and_wait returns.
  const std::string first(name);
  const std::string second(text);
  overlay_job_and_wait(engine, {name, text}, [&](EngineOwner* owner, std::uint64_t* ticket) {
    return put_overlay_text(owner, first.c_str(), second.c_str(), ticket);
  });
}

namespace {

void log_flush_failure(NativeEngine& engine, const Result<void>& flushed) {
  if (flushed) return;
  engine_log(engine).write(LogLevel::Warn,
                           fmt::format("{} 模型队列冲刷失败：{}", language_code(engine.language), flushed.error()));
}

}  // namespace

void persist_user_model_logged(NativeEngine& engine) { log_flush_failure(engine, flush_user_model(*engine.writer.shared)); }

void persist_user_model_logged(NativeEngine& engine, std::chrono::milliseconds limit) {
  log_flush_failure(engine, flush_user_model_within(*engine.writer.shared, limit));
}

void close_engine_handle(NativeEngine& engine) {
  WriterLink& link = engine.writer;
  if (!link.shared) return;
  LogSink& log = engine_log(engine);
  // Tells a close that was queued but failed from one that was never queued. Only the first, or a
  // writer that has already stopped, makes it right to wait at the end.
  bool submitted = false;
  // A writer that stopped on its own has answered everyone and reported why; its thread is ending.
  if (!link.shared->ended_abnormally.load()) {
    auto closed = model_transaction(*link.shared, [](EngineOwner* owner, std::uint64_t* ticket) {
      return close_owner_call(owner, ticket);
    }, &submitted);
    Result<void> checked = closed ? model_transaction_error_text(*closed, log) : fail(std::move(closed.error()));
    // The flag is read again because the writer may stop while the close is waiting. That failure
    // has its own report, so a second one here is left out.
    if (!checked && !link.shared->ended_abnormally.load()) {
      report_error(log, fmt::format("关闭模型所有权失败：{}", checked.error()));
    }
  }
  if (!link.thread) return;
  // A writer never told to stop would be waited for forever; the last reference may also go on the
  // writer thread itself, when its own failure retires the engine.
  const bool ends = submitted || link.shared->ended_abnormally.load();
  // Waiting on the writer thread itself would never finish, since ended is set only after the body
  // that is running this code returns.
  if (!ends || link.thread->id.load() == std::this_thread::get_id()) return;
  while (link.thread->ended.load() == 0) link.thread->ended.wait(0);
}

}  // namespace tavn
