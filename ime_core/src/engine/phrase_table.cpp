#include "ime_core/engine/phrase_table.h"

#include <limits>

namespace tavn {

Result<PhraseTable> flatten_phrase_table(const std::vector<PhraseGroup>& groups) {
  constexpr std::size_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();
  PhraseTable table;
  std::size_t key_bytes = 0;
  std::size_t records = 0;
  for (const PhraseGroup& g : groups) {
    key_bytes += g.key.size();
    records += g.records.size();
  }
  if (key_bytes > kMaxOffset || records > kMaxOffset) return fail("phrase table exceeds 32-bit offsets");
  table.key_bytes_.reserve(key_bytes);
  table.entries_.reserve(groups.size());
  table.records_.reserve(records);
  for (const PhraseGroup& g : groups) {
    table.entries_.push_back({static_cast<std::uint32_t>(table.key_bytes_.size()),
                              static_cast<std::uint32_t>(table.records_.size())});
    table.key_bytes_.append(g.key);
    table.records_.insert(table.records_.end(), g.records.begin(), g.records.end());
  }
  return table;
}

std::string_view phrase_key_at(const PhraseTable& table, std::size_t i) {
  std::size_t start = table.entries_[i].key_start;
  std::size_t end = i + 1 < table.entries_.size() ? table.entries_[i + 1].key_start : table.key_bytes_.size();
  return std::string_view(table.key_bytes_).substr(start, end - start);
}

std::pair<std::size_t, std::size_t> phrase_record_range(const PhraseTable& table, std::size_t i) {
  std::size_t first = table.entries_[i].first_record;
  std::size_t end = i + 1 < table.entries_.size() ? table.entries_[i + 1].first_record : table.records_.size();
  return {first, end};
}

const PhraseRecord& phrase_record_at(const PhraseTable& table, std::size_t j) { return table.records_[j]; }

PhraseKeyLookup phrase_find_key(const PhraseTable& table, std::string_view key) {
  std::size_t lo = 0;
  std::size_t hi = table.key_count();
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (phrase_key_at(table, mid) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return {lo < table.key_count() && phrase_key_at(table, lo) == key, lo};
}

std::vector<PhraseGroup> phrase_table_groups(const PhraseTable& table) {
  std::vector<PhraseGroup> groups;
  groups.reserve(table.key_count());
  for (std::size_t i = 0; i < table.key_count(); ++i) {
    auto [first, end] = phrase_record_range(table, i);
    PhraseGroup g{std::string(phrase_key_at(table, i)), {}};
    g.records.reserve(end - first);
    for (std::size_t j = first; j < end; ++j) g.records.push_back(phrase_record_at(table, j));
    groups.push_back(std::move(g));
  }
  return groups;
}

}  // namespace tavn
