// SPDX-License-Identifier: Apache-2.0
// The words a user imports, learned one by one with full weight into the candidate view's model,
// the model's count checked to have grown by a whole number of words, and for a Chinese engine a
// derived reading registered for each new word.
#include "ime_core/engine_owner/word_import.h"

#include <cmath>
#include <limits>
#include <optional>

#include "ime_core/base/utf8.h"
#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/engine_owner/choice_reading.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_lattice/lattice_sources.h"
#include "ime_core/zh_segmentation/chinese_character.h"
#include "job_preparation_steps.h"

namespace tavn {
namespace {

constexpr std::size_t kMinDerivedCharacters = 2;
constexpr std::size_t kMaxDerivedCharacters = 8;
constexpr double kCountTolerance = 1e-7;

struct BestReading {
  std::string text;
  double weight = -std::numeric_limits<double>::infinity();
};

// The lexicon ids of the word's characters, when the word is a new word of Chinese characters.
std::optional<std::vector<std::uint32_t>> character_ids(const Engine& engine, std::string_view word) {
  std::vector<std::uint32_t> ids;
  std::string_view rest = word;
  while (!rest.empty()) {
    const std::size_t length = utf8_sequence_length(rest);
    if (length == 0) return std::nullopt;
    const std::string_view character = rest.substr(0, length);
    std::string_view walk = character;
    if (!is_chinese_character(next_code_point(walk))) return std::nullopt;
    const auto found = find_word_id(engine.lexicon, character);
    if (!found || !found->found) return std::nullopt;
    ids.push_back(found->id);
    rest.remove_prefix(length);
  }
  if (ids.size() < kMinDerivedCharacters || ids.size() > kMaxDerivedCharacters) return std::nullopt;
  const auto whole = find_word_id(engine.lexicon, word);
  if (!whole || whole->found) return std::nullopt;
  return ids;
}

double ulp_above(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()) - x; }

JobFailed budget_failure(const std::string& text) { return JobFailed{OwnerError::query(text)}; }

}  // namespace

std::optional<std::uint64_t> imported_word_count(double before, double after, std::size_t words) {
  if (!std::isfinite(before) || !std::isfinite(after) || before < 0.0 || after < 0.0) return std::nullopt;
  const double spacing_before = ulp_above(before);
  const double spacing_after = ulp_above(after);
  if (!(spacing_before < 1.0) || !(spacing_after < 1.0)) return std::nullopt;
  const double d = after - before;
  const double r = std::round(d);
  if (r < 0.0 || r > static_cast<double>(words)) return std::nullopt;
  if (std::fabs(d - r) > std::min(2.0 * std::max(spacing_before, spacing_after), kCountTolerance)) return std::nullopt;
  return static_cast<std::uint64_t>(r);
}

std::unordered_map<std::string, std::string> derive_word_readings(const Engine& engine,
                                                                  const std::vector<std::string>& words) {
  std::unordered_map<std::string, std::string> readings;
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> kept;
  std::unordered_map<std::uint32_t, BestReading> best;
  for (const std::string& word : words) {
    const std::string_view trimmed = trim_unicode_white_space(word);
    auto ids = character_ids(engine, trimmed);
    if (!ids) continue;
    for (const std::uint32_t id : *ids) best.try_emplace(id);
    kept.emplace_back(std::string(trimmed), std::move(*ids));
  }
  if (kept.empty()) return readings;

  const TranslitKeyList& table = engine.translit_keys;
  for (std::size_t k = 0; k < table.size(); ++k) {
    const auto entry = best.find(table.word_id_at(k));
    if (entry == best.end()) continue;
    const std::string_view reading = aux_string_at(table, k);
    if (reading.empty() || reading.front() == ';' || reading.find('\'') != std::string_view::npos) continue;
    const double weight = lookup_prior_weight(engine.chinese.get(), entry->first, reading);
    BestReading& held = entry->second;
    if (held.text.empty() || weight > held.weight || (weight == held.weight && reading < held.text)) {
      held.text.assign(reading);
      held.weight = weight;
    }
  }
  for (const auto& [word, ids] : kept) {
    std::string joined;
    bool complete = true;
    for (std::size_t i = 0; i < ids.size() && complete; ++i) {
      const std::string& piece = best.at(ids[i]).text;
      complete = !piece.empty();
      if (i > 0) joined.push_back('\'');
      joined += piece;
    }
    if (complete) readings.insert_or_assign(word, std::move(joined));
  }
  return readings;
}

PreparedOutcome run_word_import(const WordImportJob& job, const WriterWork& work, double decay,
                                ProjectionBudget& budget, WriterContext context, PreparedWork& out) {
  EngineHandle& view = context.candidate;
  if (work.privacy != 0 || (view.user_model && view.user_model->incognito)) {
    return storage_failure({ModelErrorKind::PermissionDenied, "word import is disabled in privacy mode"});
  }
  if (!std::isfinite(decay) || decay < 0.0 || decay > 1.0) {
    return JobFailed{OwnerError::choice({ModelRevisionKind::InvalidDecay, std::monostate{}})};
  }
  if (!view.user_model) return storage_input_failure("word import requires an attached user model");

  const double before = view.user_model->total;
  // Imported words go to the model alone, not to the recency cache.
  const double interpolation = view.cache_weight;
  view.cache_weight = 0.0;
  for (const std::string& word : job.texts) {
    if (auto step = projection_budget_next(budget); !step) {
      view.cache_weight = interpolation;
      return budget_failure(step.error());
    }
    apply_words_to_user_layer(view, {word}, {}, 1.0);
  }
  view.cache_weight = interpolation;
  const double after = view.user_model->total;
  const auto imported = imported_word_count(before, after, job.texts.size());
  if (!imported) return storage_failure({ModelErrorKind::InvalidData, "invalid imported word count"});

  if (view.engine->chinese) {
    const auto readings = derive_word_readings(*view.engine, job.texts);
    for (const std::string& word : job.texts) {
      if (auto step = projection_budget_next(budget); !step) return budget_failure(step.error());
      const std::string_view trimmed = trim_unicode_white_space(word);
      const auto reading = readings.find(std::string(trimmed));
      if (reading == readings.end() || !learnable_text(view.user_model.get(), *view.engine, trimmed)) continue;
      // A reading that does not register leaves the word imported without one.
      (void)register_choice_reading(view, trimmed, reading->second);
    }
  }

  ChoiceModel& table = user_layer_table(view);
  if (table.model_revision == std::numeric_limits<std::uint64_t>::max()) {
    return JobFailed{OwnerError::plain(OwnerErrorKind::Overflow)};
  }
  table.model_revision += 1;
  const std::uint64_t revision = table.model_revision;
  auto prepared = prepare_model_publication(std::move(context), TransactionPurpose::AutomaticLearning);
  if (!prepared) return JobFailed{std::move(prepared.error())};
  adopt_publication_writer(*prepared, out);
  return WordImportPrepared{std::move(*prepared), *imported, revision};
}

}  // namespace tavn
