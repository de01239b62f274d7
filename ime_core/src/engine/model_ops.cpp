// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/model_ops.h"

#include <system_error>
#include <utility>

#include "ime_core/engine/model_creation.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/user_model/learning.h"

namespace tavn {

// Creates user models bound to a store path, derives changed models from existing ones, and walks
// a model's words as completions. Both changing functions ask for the next revision first, get a
// writable model through user_model_make_mut, write the revision along with the change and return
// the pointer. A failed revision therefore returns before anything is altered.
Result<std::shared_ptr<const UserModel>> create_model_for_store(std::string_view language,
                                                                std::string_view store_path,
                                                                const std::optional<std::filesystem::path>& block_file,
                                                                bool read_only, bool case_fold) {
  std::shared_ptr<UserModel> model = create_user_model(language, block_file, read_only, case_fold);
  if (store_path.empty()) return fail("cannot make an empty path absolute");
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(store_path), error);
  if (error) return fail(error.message());
  model->attachment = ModelAttachment{std::move(absolute), 0};
  return model;
}

// Clears what was learned but leaves the block lists, language, flags and attachment as they are.
ModelResult<std::shared_ptr<const UserModel>> reset_user_model(std::shared_ptr<const UserModel> model) {
  const ModelResult<std::uint64_t> revision = next_model_revision(*model);
  if (!revision) return std::unexpected(revision.error());
  // The whole choice model is replaced below, so the last commit has to be copied out before that
  // and put back afterwards.
  std::optional<ChoiceCommit> last_commit = model->choice.last_commit;
  UserModel& writable = user_model_make_mut(model);
  writable.unigrams.clear();
  writable.bigrams = PairTable{};
  writable.display.clear();
  writable.user_words = UserWordTable{};
  writable.registered_reading_table = UserWordTable{};
  writable.total = 0.0;
  writable.unigram_total = 0.0;
  writable.choice = ChoiceModel{};
  writable.choice.model_revision = *revision;
  writable.choice.last_commit = std::move(last_commit);
  return model;
}

ModelResult<std::shared_ptr<const UserModel>> reject_candidate(std::shared_ptr<const UserModel> model,
                                                               std::string_view candidate) {
  if (candidate.empty() || candidate.find('\0') != std::string_view::npos)
    return invalid_input("rejected candidate must be nonempty and contain no NUL");
  const ModelResult<std::uint64_t> revision = next_model_revision(*model);
  if (!revision) return std::unexpected(revision.error());
  UserModel& writable = user_model_make_mut(model);
  writable.choice.rejected_candidates.emplace(candidate);
  // The revision advances even when the candidate had already been rejected.
  writable.choice.model_revision = *revision;
  return model;
}

// The iterator next_ points into model_->unigrams. The shared pointer is held so that the map
// outlives it, and model_ has to be initialised before next_ reads it.
UserCompletionIterator::UserCompletionIterator(std::shared_ptr<const UserModel> model, std::string prefix)
    : model_(std::move(model)), prefix_(std::move(prefix)), next_(model_->unigrams.begin()) {}

std::optional<std::string> UserCompletionIterator::next_user_completion() {
  while (next_ != model_->unigrams.end()) {
    // The step forward happens before the tests, so a skipped word and a returned word both leave
    // next_ at the following one.
    const std::string& word = (next_++)->first;
    if (model_->blocked_associations.contains(word)) continue;
    const auto display = model_->display.find(word);
    const std::string& text = display == model_->display.end() ? word : display->second;
    // The prefix may match the display form or the stored key, but the display form is returned in
    // both cases. An empty prefix accepts every word that is not blocked.
    if (text.starts_with(prefix_) || word.starts_with(prefix_)) return text;
  }
  return std::nullopt;
}

}  // namespace tavn
