// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine's operations on a language's user model besides learning: binding a new model to
// its store path, clearing it, recording a rejected candidate, and listing learned words for
// completion. Changes return a new shared model; the model passed in stays as it was.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/user_model/model_error.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {

// A new model with the language's block lists, bound to the absolute form of the store path.
Result<std::shared_ptr<const UserModel>> create_model_for_store(std::string_view language,
                                                                std::string_view store_path,
                                                                const std::optional<std::filesystem::path>& block_file,
                                                                bool read_only, bool case_fold);

// Everything learned cleared; block lists, flags and store path kept; the revision advances and
// the last commit stays.
ModelResult<std::shared_ptr<const UserModel>> reset_user_model(std::shared_ptr<const UserModel> model);

// The candidate joins the rejected set; the revision advances even when it was there already.
ModelResult<std::shared_ptr<const UserModel>> reject_candidate(std::shared_ptr<const UserModel> model,
                                                               std::string_view candidate);

// Learned words (as their display texts) whose word or display text starts with the prefix,
// skipping blocked associations. Holds the model while it walks.
class UserCompletionIterator {
 public:
  UserCompletionIterator(std::shared_ptr<const UserModel> model, std::string prefix);
  // The next match, or nothing when the words are exhausted.
  std::optional<std::string> next_user_completion();

 private:
  std::shared_ptr<const UserModel> model_;
  std::string prefix_;
  TextMap<double>::const_iterator next_;
};

// The attached model's learned words that the user has not removed, as completions of typed.
inline UserCompletionIterator attached_user_words(std::shared_ptr<const UserModel> model, std::string typed) {
  return UserCompletionIterator(std::move(model), std::move(typed));
}

}  // namespace tavn
