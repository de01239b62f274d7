// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/batch_job.h"

#include <array>
#include <utility>

namespace tavn {
namespace {

constexpr std::array<std::pair<PageState, std::string_view>, 5> kStateNames = {{
    {PageState::Queued, "Queued"},
    {PageState::Recognizing, "Recognizing"},
    {PageState::Done, "Done"},
    {PageState::Failed, "Failed"},
    {PageState::Cancelled, "Cancelled"},
}};

}  // namespace

std::string_view page_state_name(PageState state) {
  for (const auto& [value, name] : kStateNames) {
    if (value == state) return name;
  }
  return "Queued";
}

std::optional<PageState> page_state_named(std::string_view name) {
  for (const auto& [value, known] : kStateNames) {
    if (known == name) return value;
  }
  return std::nullopt;
}

Job clone_job(const Job& job) { return job; }

}  // namespace tavn
