// SPDX-License-Identifier: Apache-2.0
#include "ime_core/aux_cache/key_tables.h"

#include <limits>

namespace tavn {
namespace {

// Builds, searches and serialises tables whose keys lie end to end in one byte string, with
// entries holding each key's 32-bit start. A builder appends keys in call order without sorting
// them, and finish() moves its buffers into the table. The lookups are binary searches, so keys
// must be added in ascending byte order for them to work.
constexpr std::size_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

// Key i of entries over keys: from its start to the next entry's start, the last to the end.
std::string_view key_of(std::string_view keys, const PackedArray<U32Pair>& entries, std::size_t i) {
  std::size_t start = entries[i].first;
  std::size_t end = i + 1 < entries.size() ? entries[i + 1].first : keys.size();
  return keys.substr(start, end - start);
}

// Gives the first index whose key is not below the wanted one, or count when there is none; a
// caller has to test for count before reading the key there.
template <class KeyAt>
std::size_t lower_bound_of(std::size_t count, std::string_view key, const KeyAt& key_at) {
  std::size_t lo = 0;
  std::size_t hi = count;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (key_at(mid) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Copies the elements as they lie in memory, the form in which a mapped cache views them again.
template <class T>
std::string bytes_of(const PackedArray<T>& array) {
  return std::string(reinterpret_cast<const char*>(array.bytes().data()), array.bytes().size());
}

}  // namespace

std::vector<std::string> key_list_sections(const KeyList& list) {
  return {std::string(list.key_bytes().view()), bytes_of(list.entries())};
}

// The order keys, entries, values is the one map_key_id_table expects from its first section on.
std::vector<std::string> key_id_table_sections(const KeyIdTable& table) {
  return {std::string(table.key_bytes().view()), bytes_of(table.entries()), bytes_of(table.values())};
}

std::string_view KeyList::key_at(std::size_t i) const { return key_of(keys_.view(), entries_, i); }

std::size_t KeyList::lower_bound(std::string_view key) const {
  return lower_bound_of(size(), key, [this](std::size_t i) { return key_at(i); });
}

IndexRange KeyList::equal_range(std::string_view key) const {
  std::size_t first = lower_bound(key);
  std::size_t end = first;
  while (end < size() && key_at(end) == key) ++end;
  return {first, end};
}

void KeyListBuilder::reserve(std::size_t entries, std::size_t key_bytes) {
  entries_.reserve(entries);
  keys_.reserve(key_bytes);
}

void KeyListBuilder::add(std::string_view key, std::uint32_t value) {
  // An offset that no longer fits is caught by finish(); the truncated start is never read.
  entries_.push_back({static_cast<std::uint32_t>(keys_.size()), value});
  keys_.append(key);
}

Result<KeyList> KeyListBuilder::finish() {
  // Every stored start is at most the final key size, so this one test at the end proves that no
  // start was truncated.
  if (keys_.size() > kMaxOffset || entries_.size() > kMaxOffset) return fail("key list exceeds 32-bit offsets");
  return KeyList(PackedText(std::move(keys_)), PackedArray<U32Pair>(std::move(entries_)));
}

std::string_view KeyIdTable::key_at(std::size_t i) const { return key_of(keys_.view(), entries_, i); }

// The values of a key end where the next key's begin: with firsts 0 and 2 over 5 values, key 0 has
// values 0-1 and key 1 has 2-4.
IndexRange KeyIdTable::value_range(std::size_t i) const {
  std::size_t first = entries_[i].second;
  std::size_t end = i + 1 < entries_.size() ? entries_[i + 1].second : values_.size();
  return {first, end};
}

std::size_t KeyIdTable::lower_bound(std::string_view key) const {
  return lower_bound_of(key_count(), key, [this](std::size_t i) { return key_at(i); });
}

IndexRange KeyIdTable::find(std::string_view key) const {
  std::size_t i = lower_bound(key);
  // An absent key and a key with no values both come out as an empty range.
  if (i == key_count() || key_at(i) != key) return {};
  return value_range(i);
}

std::vector<std::uint32_t> KeyIdTable::values_for(std::string_view key) const {
  IndexRange range = find(key);
  std::vector<std::uint32_t> out;
  out.reserve(range.size());
  for (std::size_t j = range.first; j < range.end; ++j) out.push_back(values_[j]);
  return out;
}

void KeyIdTableBuilder::add(std::string_view key, std::span<const std::uint32_t> values) {
  // Both offsets are taken before the appends below, so they point at this key's first byte and
  // first value.
  entries_.push_back({static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(values_.size())});
  keys_.append(key);
  values_.insert(values_.end(), values.begin(), values.end());
}

Result<KeyIdTable> KeyIdTableBuilder::finish() {
  if (keys_.size() > kMaxOffset || values_.size() > kMaxOffset || entries_.size() > kMaxOffset) {
    return fail("key table exceeds 32-bit offsets");
  }
  return KeyIdTable(PackedText(std::move(keys_)), PackedArray<U32Pair>(std::move(entries_)),
                    PackedArray<std::uint32_t>(std::move(values_)));
}

}  // namespace tavn
