// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/composition_trace.h"

#include "engine_mgr/owner_call.h"

namespace tavn {

// Opens a choice trace on the engine's owner for one composition and wraps its handle so that
// users reach it through a mutex. The texts are converted before any lock is taken, so a request
// that cannot be converted fails without touching the owner. The destructor takes the mutex even
// when a holder left it broken, since the handle must still be released.
CompositionTrace::~CompositionTrace() {
  auto guard = handle_.lock_ignoring_poison();
  release_choice_trace(&*guard);
}

Result<PoisonMutex<ChoiceTrace*>::Guard> CompositionTrace::lock() {
  auto guard = handle_.lock();
  if (!guard) return fail(std::string(kTraceLockBroken));
  return std::move(*guard);
}

Result<CompositionTraceRef> begin_composition_trace(const NativeEngine& engine, TraceTarget target,
                                                    const CandidateRequest& request,
                                                    const std::vector<std::string>& history,
                                                    std::uint32_t context_limit) {
  const auto* keys_request = std::get_if<ChineseKeysRequest>(&request);
  if (keys_request == nullptr) return fail("联想不是中文组字事务");
  auto keys = to_c_string(keys_request->keys);
  if (!keys) return fail(std::move(keys.error()));
  auto context = join_context_text(keys_request->context);
  if (!context) return fail(std::move(context.error()));
  auto history_texts = to_c_string_list(history);
  if (!history_texts) return fail(std::move(history_texts.error()));

  // The read guard lives to the end of the function, so the configuration cannot be rewritten
  // between the check below and the owner call.
  auto config = engine.candidate_config.read();
  if (!config) return fail(std::string(kCandidateConfigLockBroken));
  // A value here is the reason the policy is not in force; it follows the prefix, and no trace is
  // begun.
  if (const LearningOutcome& outcome = **config) return fail(std::string(kPolicyNotApplied) + *outcome);
  ChoiceTrace* handle = nullptr;
  auto begun = owner_call(*engine.writer.shared, [&](EngineOwner* owner) {
    return begin_choice_trace(owner, target.first, target.second, keys->c_str(), 0, keys_request->fuzzy_mask,
                              keys_request->switches, context->c_str(), context_limit, history_texts->data(),
                              history_texts->size(), &handle);
  });
  if (!begun) return fail(std::move(begun.error()));
  return std::make_shared<CompositionTrace>(handle);
}

}  // namespace tavn
