// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch recognition's records: one job per account and API base, holding the chosen
// documents and one entry per page with its state, its text and its last failure.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/batch/input_page.h"

namespace tavn {

enum class PageState { Queued, Recognizing, Done, Failed, Cancelled };

// The name a state is stored under ("Queued", ...).
std::string_view page_state_name(PageState state);
// The state of a stored name, exact bytes; none for any other text.
std::optional<PageState> page_state_named(std::string_view name);

struct Page {
  InputPage input;
  std::vector<std::filesystem::path> source_paths;  // empty: the job's paths
  std::string request_id;                           // unique within the job
  PageState state = PageState::Queued;
  std::string text;                           // empty until Done
  std::optional<std::uint64_t> completed_at;  // seconds since 1970-01-01 UTC
  std::string error;                          // catalog key or message of the last failure
  bool included = true;
  friend bool operator==(const Page&, const Page&) = default;
};

struct Job {
  std::uint64_t account_id = 0;
  std::string api_base;
  std::string language;  // "mvf" or "mn_cyrl"
  std::vector<std::filesystem::path> paths;
  std::vector<Page> pages;
  friend bool operator==(const Job&, const Job&) = default;
};

// An independent copy for a background operation: the records own all their texts and lists, so
// a copy shares nothing with the original.
Job clone_job(const Job& job);

}  // namespace tavn
