// SPDX-License-Identifier: Apache-2.0
#pragma once
// The object a session holds for its language's loaded engine: the owner's identity, the Chinese
// input handle it was loaded with, the link to its model writer and the candidate-configuration
// lock that orders its learning-settings and overlay transactions. Dropping the last reference
// closes the owner and ends the writer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine_mgr/chinese_input.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/page_source.h"
#include "ime_core/base/poison_lock.h"
#include "language/language.h"

namespace tavn {

inline constexpr std::string_view kCandidateConfigLockBroken = "候选配置锁失效";

// The outcome of the engine's last learning-settings transaction: none, or its failure's text.
using LearningOutcome = std::optional<std::string>;
using CandidateConfigLock = PoisonRwLock<LearningOutcome>;

struct NativeEngine {
  NativeEngine(std::uint64_t identity, std::shared_ptr<ChineseInputHandle> input, WriterLink link,
               bool learning, Language lang)
      : owner_identity(identity), chinese_input(std::move(input)), writer(std::move(link)),
        learning_enabled(learning), language(lang) {}
  NativeEngine(const NativeEngine&) = delete;
  NativeEngine& operator=(const NativeEngine&) = delete;
  ~NativeEngine();

  const std::uint64_t owner_identity;
  const std::shared_ptr<ChineseInputHandle> chinese_input;
  WriterLink writer;
  CandidateConfigLock candidate_config;
  std::atomic<bool> learning_enabled;
  const Language language;
  // How its candidate pages are made; set before the engine is shared.
  PageSourceRef page_source = native_page_source();
  // Set once the damaged personal counts its realtime queries skip have been logged.
  mutable std::atomic<bool> skipped_counts_logged{false};
};

// Where the engine's operations write their log lines.
LogSink& engine_log(const NativeEngine& engine);

// The next owner identity: 1 first; none once exhausted.
std::optional<std::uint64_t> next_owner_identity();
// The counter behind next_owner_identity, for tests that exhaust it.
std::atomic<std::uint64_t>& owner_identity_counter();

// Takes a candidate-configuration lock for writing; "候选配置锁失效" when it is broken.
Result<CandidateConfigLock::WriteGuard> lock_candidate_config(CandidateConfigLock& lock);

// The steps every overlay job shares: a job whose texts hold NUL is refused before any lock
// ("模型参数包含 NUL"); otherwise the candidate-configuration lock is held for writing from before
// the job is submitted until the writer has answered it. Failures are only logged.
void overlay_job_and_wait(NativeEngine& engine, std::initializer_list<std::string_view> texts,
                          const OwnerSubmit& submit);

// The named overlay transaction (an overlay_job_and_wait); failures are only logged.
void put_overlay_and_wait(NativeEngine& engine, std::string_view name, std::string_view text);

// A flush whose failure is only logged, as "{} 模型队列冲刷失败：{}".
void persist_user_model_logged(NativeEngine& engine);
// The same, giving up on a writer that has not answered within limit (logged the same way).
void persist_user_model_logged(NativeEngine& engine, std::chrono::milliseconds limit);

// What dropping the engine runs: the close transaction, then the writer is joined. A writer that
// can no longer answer, or that was never told to stop, is not waited for.
void close_engine_handle(NativeEngine& engine);

}  // namespace tavn
