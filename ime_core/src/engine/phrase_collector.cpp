// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/phrase_collector.h"

#include <algorithm>
#include <memory>

namespace tavn {

// The returned index is what add_record expects. Equal texts are not merged here and get separate
// indexes; finish compares them by content.
std::uint32_t PhraseCollector::add_text(std::string text) {
  texts_.push_back(std::move(text));
  return static_cast<std::uint32_t>(texts_.size() - 1);
}

// The index must come from add_text, since finish uses it to read texts_ without a range check.
// Repeated keys and texts are accepted here and sorted out there.
void PhraseCollector::add_record(std::string_view key, std::uint32_t text_index, std::uint32_t value) {
  auto it = records_by_key_.find(std::string(key));
  if (it == records_by_key_.end()) it = records_by_key_.emplace(std::string(key), std::vector<Record>{}).first;
  it->second.push_back({text_index, value});
}

// Builds groups in ascending key order, so the result does not depend on the order of the map. The
// collector itself is left unchanged.
std::vector<PhraseGroup> PhraseCollector::finish(std::size_t max_per_key) const {
  std::vector<const std::pair<const std::string, std::vector<Record>>*> keys;
  keys.reserve(records_by_key_.size());
  for (const auto& entry : records_by_key_) keys.push_back(&entry);
  std::sort(keys.begin(), keys.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

  // Gives equal texts one shared string across all keys. The map's keys view strings in texts_,
  // which stay put during this call.
  std::unordered_map<std::string_view, SharedText> shared;
  auto text_object = [&](const std::string& text) {
    SharedText& slot = shared[text];
    if (!slot) slot = std::make_shared<const std::string>(text);
    return slot;
  };

  std::vector<PhraseGroup> groups;
  groups.reserve(keys.size());
  std::vector<Record> records;
  for (const auto* entry : keys) {
    // Sorting works on a copy because the method is const; the vector is reused between keys to
    // save allocations.
    records = entry->second;
    std::sort(records.begin(), records.end(), [this](const Record& a, const Record& b) {
      if (a.value != b.value) return a.value > b.value;
      return texts_[a.text_index] < texts_[b.text_index];
    });
    PhraseGroup group{entry->first, {}};
    for (const Record& r : records) {
      if (group.records.size() == max_per_key) break;
      const std::string& text = texts_[r.text_index];
      // Records arrive best value first, so the first occurrence of a text carries its highest
      // value and later ones can be dropped.
      bool seen = std::any_of(group.records.begin(), group.records.end(),
                              [&](const PhraseRecord& kept) { return *kept.text == text; });
      if (!seen) group.records.push_back({text_object(text), r.value});
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace tavn
