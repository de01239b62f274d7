// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/context_tokens.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ime_core/base/utf8.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_segmentation/chinese_character.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {

namespace {

// Turns context texts into word tokens, looks up the word id of a text, and extracts the Chinese
// text at the end of the context. For a Chinese engine, tokenize_context first cuts the texts into
// Chinese and other runs; each run then goes either to the segmentation model or through
// keeps_whole and, if that declines, lexicon_best_path. Other engines get their texts back
// unchanged. Cancellation and lexicon damage both come back as text errors, except from
// vocabulary_id, which returns the damage record itself.
constexpr std::size_t kMaxPathWordChars = 8;
// Loops over single characters that use this stride test the cancel flag once in 64 steps.
constexpr std::size_t kCancelStride = 64;
// ln(10^-12): the floor of a word's log share.
constexpr double kLogFloor = -27.631021115928547;
// Must stay in step with kLogFloor, which is the logarithm of this value.
constexpr double kShareFloor = 1e-12;

std::unexpected<std::string> cancelled() { return fail(std::string(kCancelled)); }
std::unexpected<std::string> damaged(const LexiconDamage& damage) { return fail(describe_lexicon_damage(damage)); }

// kNoCodePoint counts as not Chinese, so it goes into the other kind of run.
bool is_chinese(char32_t c) { return c != kNoCodePoint && is_chinese_character(c); }

// Runs of Chinese and of other characters; a Chinese run joins the chunk before it when that was
// Chinese too, across context texts.
Result<std::vector<std::string>> context_chunks(std::span<const std::string> texts, const CancelFlag* cancel) {
  std::vector<std::string> chunks;
  // Lives outside the loop over texts so that a Chinese run can continue from one text into the
  // next, while in_run starts afresh for each text. The texts "中", "国a" and "b" give the chunks
  // "中国", "a" and "b": other runs are not joined across texts.
  bool last_run_chinese = false;
  for (const std::string& text : texts) {
    if (is_cancelled(cancel)) return cancelled();
    std::string_view rest = text;
    bool in_run = false;
    bool run_chinese = false;
    while (!rest.empty()) {
      if (is_cancelled(cancel)) return cancelled();
      const std::string_view at = rest;
      const bool chinese = is_chinese(take_code_point(rest));
      // The bytes that take_code_point consumed, copied as they stand rather than encoded again.
      const std::string_view character = at.substr(0, at.size() - rest.size());
      if (!in_run || chinese != run_chinese) {
        if (!(chinese && last_run_chinese)) chunks.emplace_back();
        in_run = true;
        run_chinese = chinese;
        last_run_chinese = chinese;
      }
      chunks.back().append(character);
    }
  }
  return chunks;
}

// A chunk kept whole because the user taught it, the recency cache holds it, or it is not Chinese.
Result<bool> keeps_whole(const EngineHandle& handle, const UserLayer& layer, std::string_view chunk,
                         const CancelFlag* cancel) {
  const auto found = find_word_id(handle.engine->lexicon, chunk);
  if (!found) return damaged(found.error());
  if (found->found) return true;
  if (handle.user_model) {
    const auto& words = handle.user_model->unigrams;
    // A model that folds case is asked for the lowercased chunk. When a model is present, the
    // layer's volatile words are not consulted.
    if (handle.user_model->case_fold ? words.contains(lowercase_text(chunk)) : words.contains(chunk)) return true;
  } else if (layer.volatile_words.contains(chunk)) {
    return true;
  }
  if (handle.cache_weight > 0.0 && layer.cache_words.contains(chunk)) return true;
  // Scans for a character that is not Chinese. A chunk that is Chinese throughout is read to its
  // end and yields false, which sends it to lexicon_best_path.
  std::size_t seen = 0;
  while (!chunk.empty()) {
    if (seen++ % kCancelStride == 0 && is_cancelled(cancel)) return cancelled();
    if (!is_chinese(take_code_point(chunk))) return true;
  }
  return false;
}

// The floor keeps a count of zero from giving minus infinity. With a total of 1000, a count of 10
// gives log 0.01, about -4.61.
double log_share(double count, double total) { return std::log(std::max(count / total, kShareFloor)); }

// The most probable cut of a Chinese chunk into vocabulary words of at most 8 characters, unknown
// single characters allowed; the longest word wins ties.
Result<std::vector<std::string>> lexicon_best_path(const LexiconFile& lexicon, std::string_view chunk,
                                                   const CancelFlag* cancel) {
  // Byte offset of each character boundary, with the chunk's size last: two 3-byte characters give
  // 0, 3, 6. The search below counts in characters and uses these offsets to cut the text.
  std::vector<std::size_t> offsets{0};
  for (std::string_view rest = chunk; !rest.empty();) {
    if (offsets.size() % kCancelStride == 0 && is_cancelled(cancel)) return cancelled();
    rest.remove_prefix(char_length_at(rest));
    offsets.push_back(chunk.size() - rest.size());
  }
  const std::size_t n = offsets.size() - 1;
  const double total = static_cast<double>(std::max<std::uint64_t>(lexicon.total_count, 1));
  // best[e] is the highest sum of log shares for the first e characters, and back[e] is where the
  // last word of that cut begins.
  std::vector<double> best(n + 1, -std::numeric_limits<double>::infinity());
  std::vector<std::size_t> back(n + 1, 0);
  best[0] = 0.0;
  for (std::size_t e = 1; e <= n; ++e) {
    if (is_cancelled(cancel)) return cancelled();
    // Goes from the longest candidate to the shortest. For e = 10, j runs from 2 to 9, so words of
    // 8 characters down to 1 are tried.
    for (std::size_t j = e > kMaxPathWordChars ? e - kMaxPathWordChars : 0; j < e; ++j) {
      const std::string_view candidate = chunk.substr(offsets[j], offsets[e] - offsets[j]);
      const auto found = find_word_id(lexicon, candidate);
      if (!found) return damaged(found.error());
      double value;
      if (found->found) {
        // Ids in the upper half of the 32-bit range get the floor score, and no count is read for
        // them.
        if (found->id >= 0x80000000u) {
          value = kLogFloor;
        } else {
          const auto count = word_value_at(lexicon, found->id);
          if (!count) return damaged(count.error());
          value = log_share(static_cast<double>(*count), total);
        }
      } else if (e == j + 1) {
        // An unknown single character scores as if seen once. This keeps every position reachable,
        // so the walk over `back` can get from the end to 0.
        value = log_share(1.0, total);
      } else {
        continue;
      }
      // The strict comparison keeps the earlier j on equal sums, which is the longer last word.
      // With a total of 1000, a two-character word counted 10 times scores -4.61 and beats two
      // single characters counted 50 times each, at -5.99.
      if (best[j] + value > best[e]) {
        best[e] = best[j] + value;
        back[e] = j;
      }
    }
  }
  std::vector<std::string> words;
  // Follows `back` from the end, so the words come out last first and need the reversal below. An
  // empty chunk gives no words.
  for (std::size_t e = n; e > 0; e = back[e]) words.emplace_back(chunk.substr(offsets[back[e]], offsets[e] - offsets[back[e]]));
  std::reverse(words.begin(), words.end());
  return words;
}

const UserLayer& layer_of(const EngineHandle& handle) {
  static const UserLayer kEmpty;
  return handle.layer ? *handle.layer : kEmpty;
}

}  // namespace

Result<std::vector<std::string>> tokenize_context(const EngineHandle& handle, std::span<const std::string> context_texts,
                                                  const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  const Engine& engine = *handle.engine;
  std::vector<std::string> tokens;
  // One token per text, empty texts included, so token positions match the positions of the texts.
  if (!engine.chinese) {
    tokens.reserve(context_texts.size());
    for (const std::string& text : context_texts) {
      if (is_cancelled(cancel)) return cancelled();
      tokens.push_back(text);
    }
    return tokens;
  }
  auto chunks = context_chunks(context_texts, cancel);
  if (!chunks) return std::unexpected(chunks.error());

  // A lexicon with a probability scale needs the segmentation model; without one the call fails
  // and doesn't fall back to lexicon_best_path.
  if (engine.lexicon.probability_scale) {
    if (!engine.segmentation) return fail(std::string(kMissingSegmentationError));
    for (const std::string& chunk : *chunks) {
      auto words = segment_text_into_words(*engine.segmentation, engine.lexicon, chunk, cancel);
      if (!words) return std::unexpected(words.error());
      for (SegmentedWord& word : *words) tokens.push_back(std::move(word.text));
    }
    return tokens;
  }

  const UserLayer& layer = layer_of(handle);
  for (std::string& chunk : *chunks) {
    if (is_cancelled(cancel)) return cancelled();
    // Asked before any split, because lexicon_best_path knows only the lexicon and would cut a
    // word the user taught into pieces.
    const auto whole = keeps_whole(handle, layer, chunk, cancel);
    if (!whole) return std::unexpected(whole.error());
    if (*whole) {
      tokens.push_back(std::move(chunk));
      continue;
    }
    auto words = lexicon_best_path(engine.lexicon, chunk, cancel);
    if (!words) return std::unexpected(words.error());
    for (std::string& word : *words) tokens.push_back(std::move(word));
  }
  return tokens;
}

// The sentence start token is matched before the lexicon is asked. An unknown text gives
// kUnknownWordId if map_unknown is set and an empty optional otherwise, so callers can tell it
// apart from a damaged lexicon, which is an error.
LexiconRead<std::optional<std::uint32_t>> vocabulary_id(const Engine& engine, std::string_view text, bool map_unknown) {
  if (text == kSentenceStartToken) return std::optional<std::uint32_t>(kSentenceStartWordId);
  const auto found = find_word_id(engine.lexicon, text);
  if (!found) return std::unexpected(found.error());
  if (found->found) return std::optional<std::uint32_t>(found->id);
  if (map_unknown) return std::optional<std::uint32_t>(kUnknownWordId);
  return std::optional<std::uint32_t>{};
}

// Keeps just the Chinese text after the last other character: "中a国" followed by "人" gives "国人". If
// the context ends in another character, the tail is empty.
Result<std::string> join_segments(std::span<const std::string> segments, const CancelFlag* cancel) {
  std::string tail;
  for (const std::string& segment : segments) {
    if (is_cancelled(cancel)) return cancelled();
    std::string_view rest = segment;
    while (!rest.empty()) {
      if (is_cancelled(cancel)) return cancelled();
      const std::string_view at = rest;
      if (is_chinese(take_code_point(rest))) {
        tail.append(at.substr(0, at.size() - rest.size()));
      } else {
        tail.clear();
      }
    }
  }
  return tail;
}

}  // namespace tavn
