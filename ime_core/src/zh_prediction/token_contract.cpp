// SPDX-License-Identifier: Apache-2.0
// An emitted candidate is read back through the tokenizer that learning will use, after the
// Chinese run it continues: the pieces it adds are its new tokens, and a tokenizer that loses or
// invents bytes stops the search instead of teaching the model a text nobody typed.
#include <new>
#include <span>

#include "ime_core/engine/context_tokens.h"
#include "ime_core/zh_prediction/candidate_selection.h"

namespace tavn {

namespace {

EngineHandle tokenizer_handle(const EngineView& view) {
  EngineHandle handle;
  handle.cache_weight = view.recent_gamma;
  handle.user_model = view.user_layer;
  handle.engine = view.engine;
  handle.layer = view.personal_evidence;
  return handle;
}

bool concatenates_to(const std::vector<std::string>& pieces, std::string_view text) {
  for (const std::string& piece : pieces) {
    if (!text.starts_with(piece)) return false;
    text.remove_prefix(piece.size());
  }
  return text.empty();
}

}  // namespace

PredictionResult<std::vector<std::string>> check_token_contract(PredictionSource& source,
                                                                const PredictionContext& context,
                                                                std::string_view surface,
                                                                const CancelFlag* cancel) try {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const std::string_view run = trailing_han_run(context).text;
  std::string text;
  text.reserve(run.size() + surface.size());
  text.append(run).append(surface);
  auto tokens = tokenize_context(tokenizer_handle(source.view), std::span<const std::string>(&text, 1), cancel);
  if (!tokens) return prediction_fail(tokens.error());
  if (!concatenates_to(*tokens, text)) return prediction_fail("training_tokenizer_surface_contract_mismatch");

  std::vector<std::string> fresh;
  std::size_t start = 0;
  for (const std::string& token : *tokens) {
    const std::size_t end = start + token.size();
    if (end > run.size()) fresh.push_back(start >= run.size() ? token : token.substr(run.size() - start));
    start = end;
  }
  if (!concatenates_to(fresh, surface)) return prediction_fail("new_token_span_contract_mismatch");
  return fresh;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
