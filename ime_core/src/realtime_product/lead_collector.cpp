// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/lead_collector.h"

#include <utility>

#include "ime_core/pinyin/pinyin_types.h"

namespace tavn {

// Gathers leads up to a limit, keeping the first of each text. Pending leads go in right after the
// first main lead is offered, or at an explicit flush. A lead with the raw keys' text is skipped,
// and finish_leads adds that text last if there is room.
std::optional<PublishedCandidate> raw_key_candidate(std::string_view key_bytes, const RealtimeQuery& query) {
  if (query.character_mode || query.layout != ChineseInputLayout::letters) return std::nullopt;
  PublishedCandidate candidate;
  candidate.text = std::string(key_bytes);
  candidate.key_count = query.keys.size();
  return candidate;
}

LeadItem plain_lead(PublishedCandidate candidate, std::uint8_t flags) {
  LeadItem item;
  item.source = LeadSource::none;
  item.display = std::move(candidate);
  item.flags = flags;
  return item;
}

LeadCollector::LeadCollector(std::uint64_t limit, std::vector<LeadItem> pending,
                             std::optional<PublishedCandidate> raw_candidate)
    : pending_(std::move(pending)), raw_candidate_(std::move(raw_candidate)), limit_(limit) {}

// The limit is tested after the insertion, so callers must stop pushing once this returns false.
bool LeadCollector::push_lead(LeadItem item) {
  const std::string& text = item.display.text;
  const bool yields_to_raw = raw_candidate_ && raw_candidate_->text == text;
  if (!yields_to_raw && seen_texts_.insert(text).second) items_.push_back(std::move(item));
  return items_.size() < limit_;
}

bool LeadCollector::push_main_lead(LeadItem item) {
  if (!push_lead(std::move(item))) return false;
  if (flushed_) return true;
  // Even a main lead dropped as a duplicate sets this and releases the pending ones.
  flushed_ = true;
  return flush_pending_leads();
}

bool LeadCollector::flush_pending_leads() {
  // The list is emptied first, so a second flush adds nothing; items left when the limit is
  // reached are discarded.
  std::vector<LeadItem> pending = std::move(pending_);
  pending_.clear();
  for (LeadItem& item : pending) {
    if (!push_lead(std::move(item))) return false;
  }
  return true;
}

void LeadCollector::finish_leads() {
  std::optional<PublishedCandidate> raw = std::move(raw_candidate_);
  raw_candidate_.reset();
  if (raw && items_.size() < limit_ && !seen_texts_.contains(raw->text)) {
    items_.push_back(plain_lead(std::move(*raw), kTypedLettersFlag));
  }
}

}  // namespace tavn
