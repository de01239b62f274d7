// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lead list of a page as it fills: repeated texts are dropped, the typed letters yield to
// nothing but come last, and filling stops once the caller's limit is reached.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// Flag bytes of lead items that carry no native choice.
inline constexpr std::uint8_t kTypedLettersFlag = 1;
inline constexpr std::uint8_t kOverlayWordFlag = 2;

// The typed letters as a candidate: only for letter keys outside character mode. key_bytes: the
// primary parse's keys (no apostrophes); the candidate consumes the whole raw key string.
std::optional<PublishedCandidate> raw_key_candidate(std::string_view key_bytes, const RealtimeQuery& query);

// A lead item without native choice.
LeadItem plain_lead(PublishedCandidate candidate, std::uint8_t flags);

class LeadCollector {
 public:
  // pending: the overlay words placed right after the first main item offered.
  LeadCollector(std::uint64_t limit, std::vector<LeadItem> pending, std::optional<PublishedCandidate> raw_candidate);

  // Each push answers whether more items are wanted.
  bool push_lead(LeadItem item);
  // The first main item offered, kept or not, brings the pending items in after it.
  bool push_main_lead(LeadItem item);
  bool flush_pending_leads();
  // The typed letters, when there is room and their text was not shown.
  void finish_leads();

  std::vector<LeadItem> take_items() { return std::move(items_); }

 private:
  std::vector<LeadItem> items_;
  std::vector<LeadItem> pending_;
  std::optional<PublishedCandidate> raw_candidate_;
  std::set<std::string, std::less<>> seen_texts_;
  std::uint64_t limit_ = 0;
  bool flushed_ = false;
};

}  // namespace tavn
