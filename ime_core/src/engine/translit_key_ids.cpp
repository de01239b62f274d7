// SPDX-License-Identifier: Apache-2.0
// The two lookups of the transliteration key table and the capital-letter rule that rests on them.
#include "ime_core/engine/latin_key_completion.h"

#include <algorithm>

#include "ime_core/aux_cache/aux_lookup.h"
#include "text_chars.h"

namespace tavn {
namespace {

constexpr std::string_view kAfterEveryBmpChar = "\xEF\xBF\xBF";  // U+FFFF

bool has_ascii_capital(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void lower_ascii(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

Result<std::vector<std::uint32_t>> exact_translit_ids(const Engine& engine, std::string_view key) {
  auto ids = aux_lookup_all(engine.translit_keys.keys(), key, engine.translit_keys.size(), nullptr);
  // Without a cancel flag the lookup always answers; nothing means a broken invariant.
  if (!ids) return fail("uncancellable transliteration lookup");
  return std::move(*ids);
}

std::vector<std::uint32_t> translit_prefix_ids(const Engine& engine, std::string_view key) {
  // The buckets hold every key prefix up to the builder's limit.
  if (!text_chars::longer_than(key, MAX_PREFIX_CHARS)) {
    return aux_lookup_one(engine.translit_buckets, key).value_or(std::vector<std::uint32_t>{});
  }
  const KeyList& keys = engine.translit_keys.keys();
  std::string upper;
  upper.reserve(key.size() + kAfterEveryBmpChar.size());
  upper.append(key).append(kAfterEveryBmpChar);
  const std::size_t lo = keys.lower_bound(key);
  const std::size_t hi = keys.lower_bound(upper);
  std::vector<std::uint32_t> ids;
  if (hi <= lo) return ids;
  const std::size_t count = std::min(hi - lo, kMaxTranslitPrefixIds);
  ids.reserve(count);
  for (std::size_t i = lo; i < lo + count; ++i) ids.push_back(keys.value_at(i));
  return ids;
}

Result<std::string> apply_capital_letter_rule(const Engine& engine, std::string query) {
  if (engine.lexicon.language != "mvf" || !text_chars::is_ascii_letters(query) || !has_ascii_capital(query)) {
    return query;
  }
  const auto exact = exact_translit_ids(engine, query);
  if (!exact) return std::unexpected(exact.error());
  // A capital the tables know is meant: keys and phrase codes are case-sensitive.
  if (!exact->empty() || !translit_prefix_ids(engine, query).empty() ||
      phrase_find_key(engine.phrase_table, query).found) {
    return query;
  }
  lower_ascii(query);
  return query;
}

}  // namespace tavn
