// SPDX-License-Identifier: Apache-2.0
#pragma once
// A Chinese candidate page: a snapshot of an owner taken for one request (the query handle), the
// realtime product of the request's keys checked against the page contract, the shared record of
// the rows it showed and the three JSON texts the engine manager hands on.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine_owner/engine_owner.h"
#include "ime_core/engine_owner/owner_error.h"
#include "ime_core/realtime_product/realtime_product.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

struct CompositionMemo;

// What create_query takes of an owner; it never sees the owner's later changes.
struct QueryHandle {
  AuthorityStamp stamp;  // made with the owner's published revision
  EngineHandle engine;
  OwnerIdentityRef identity;
  std::uint64_t view_revision = 0;  // the engine manager compares it with its session's
  std::uint8_t privacy = 0;
};

// Page flags: bit 0 traditional output, bit 1 single characters, bit 2 strict (only a complete
// plain reading of every digit key).
inline constexpr std::uint32_t kPageTraditional = 1u;
inline constexpr std::uint32_t kPageCharacters = 2u;
inline constexpr std::uint32_t kPageStrict = 4u;

// The request of one page, as query_page_call read it from its arguments.
struct PageQueryInput {
  std::string keys;
  std::vector<std::string> context;
  std::uint32_t extra_count = 0;  // LM query entries: the page's syllable spans
  std::uint64_t desired_count = 0;
  std::uint32_t layout = 0;
  std::int32_t fuzzy_mask = 0;
  std::uint32_t flags = 0;
};

enum class CandidateSource : std::uint8_t { native = 0, raw = 1, overlay = 2 };

// "native", "raw" or "overlay".
std::string_view candidate_source_name(CandidateSource source);

// A syllable span of the page is an answer of the product's LM query: spelling, probability and
// its byte range in the keys.
using SyllableSpan = LmQueryEntry;

struct CandidateRow {
  PublishedCandidate arc;
  std::optional<NativeChoice> choice;
  std::optional<std::string> identity;  // query_identity_digest of the choice, exactly when there is one
  CandidateSource source = CandidateSource::native;
};

// What a page showed, for the choice traces that later work from it; shared and read-only.
struct ShownPage {
  AuthorityStamp stamp;
  CanonicalQuery query;
  std::uint8_t characters_only = 0;  // flag bit 1 of the request
  std::vector<CandidateRow> rows;
  std::vector<SyllableSpan> spans;
};

struct ExternTextDeleter {
  void operator()(char* text) const;
};
using ExternText = std::unique_ptr<char, ExternTextDeleter>;

// Immutable once built. The product's candidates, native choices and LM answers have moved into
// the shown page's rows and spans; the rest of the product (preview, trace lines, has-more) stays.
struct CandidatePage {
  RealtimeProduct output;
  OwnerIdentityRef identity;
  std::shared_ptr<const ShownPage> shown;
  std::uint64_t view_revision = 0;
  ExternText rows_json;
  ExternText syllables_json;
  ExternText preview_json;
};

// What page_info_call fills; the texts stay the page's.
struct PageInfo {
  const char* rows_json = nullptr;
  const char* syllables_json = nullptr;
  const char* preview_json = nullptr;
  std::uint64_t row_count = 0;
  std::uint64_t syllable_count = 0;
  std::uint8_t has_more = 0;
  std::uint64_t skipped_personal_counts = 0;  // of the realtime product
};

// The owner's snapshot; Closed once the owner is closing or its handle is retired.
std::expected<QueryHandle, OwnerError> snapshot_query(const EngineOwner& owner);

// [{"w":..,"s":..,"n":..[,"p":..][,"t":..],"source":..},...]; false when cancelled between rows.
bool write_page_rows_json(std::string& out, const std::vector<CandidateRow>& rows, const CancelFlag* cancel);
// [{"w":..,"s":..,"start":..,"end":..},...]; false when cancelled between spans.
bool write_syllables_json(std::string& out, const std::vector<SyllableSpan>& spans, const CancelFlag* cancel);

// Checks a product against the page contract and turns it into a page: Event(InvalidPage) or
// Event(InvalidSyllable) for a product that breaks it, Query("cancelled") when cancelled.
std::expected<std::unique_ptr<CandidatePage>, OwnerError> assemble_candidate_page(const QueryHandle& query,
                                                                                  const PageQueryInput& input,
                                                                                  RealtimeProduct product,
                                                                                  const CancelFlag* cancel);

// Runs the realtime query of the request once on the query's engine and assembles its page. A
// realtime failure is Query with its text ("cancelled" when cancelled). The query continues the
// composition memo when one is given.
std::expected<std::unique_ptr<CandidatePage>, OwnerError> build_query_page(QueryHandle query,
                                                                           const PageQueryInput& input,
                                                                           const CancelFlag* cancel,
                                                                           CompositionMemo* composition = nullptr);

}  // namespace tavn
