// SPDX-License-Identifier: Apache-2.0
// The job file's reader over the strict JSON parser: a key twice anywhere refuses the whole text,
// and every value must be of its field's type and width, so a damaged file never becomes a job.
#include <array>
#include <limits>
#include <span>

#include "ime_core/json/json.h"
#include "ime_core/json/json_record.h"
#include "ocr/batch/job_file.h"
#include "ocr/batch/record_json.h"

namespace tavn {
namespace {

// The listed members of an object (null for an absent optional one); none for anything else.
template <std::size_t N>
std::optional<std::array<const JsonValue*, N>> object_fields(const JsonValue& value,
                                                             const std::array<JsonRecordField, N>& fields,
                                                             std::string_view record) {
  auto members = object_members(value, fields, record);
  if (!members) return std::nullopt;
  return *members;
}

std::optional<std::uint64_t> read_u64(const JsonValue& value) {
  auto number = unsigned_member(value, "u64");
  if (!number) return std::nullopt;
  return *number;
}

bool read_text(const JsonValue& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.text;
  return true;
}

bool read_paths(const JsonValue& value, std::vector<std::filesystem::path>& out) {
  if (!value.is_array()) return false;
  out.clear();
  out.reserve(value.items.size());
  for (const JsonValue& item : value.items) {
    if (!item.is_string()) return false;
    out.emplace_back(item.text);
  }
  return true;
}

constexpr std::array<JsonRecordField, 8> kPageFields = {{{"input"},
                                                         {"source_paths", false},
                                                         {"request_id"},
                                                         {"state"},
                                                         {"text"},
                                                         {"completed_at", false},
                                                         {"error"},
                                                         {"included", false}}};

std::optional<Page> read_page(const JsonValue& value) {
  const auto fields = object_fields(value, kPageFields, "Page");
  if (!fields) return std::nullopt;
  const auto& [input, source_paths, request_id, state, text, completed_at, error, included] = *fields;
  Page page;
  auto read = read_input_page(*input);
  if (!read) return std::nullopt;
  page.input = std::move(*read);
  if (json_given(source_paths) && !read_paths(*source_paths, page.source_paths)) return std::nullopt;
  if (!read_text(*request_id, page.request_id)) return std::nullopt;
  if (!state->is_string()) return std::nullopt;
  const auto named = page_state_named(state->text);
  if (!named) return std::nullopt;
  page.state = *named;
  if (!read_text(*text, page.text)) return std::nullopt;
  if (json_given(completed_at)) {
    page.completed_at = read_u64(*completed_at);
    if (!page.completed_at) return std::nullopt;
  }
  if (!read_text(*error, page.error)) return std::nullopt;
  if (json_given(included)) {
    if (!included->is_bool()) return std::nullopt;
    page.included = included->boolean;
  }
  return page;
}

constexpr std::array<JsonRecordField, 5> kJobFields = {
    {{"account_id"}, {"api_base"}, {"language"}, {"paths"}, {"pages"}}};

}  // namespace

std::optional<Job> read_job_text(std::string_view text) {
  JsonParseOptions options;
  options.refuse_duplicate_keys = true;
  const auto document = parse_json(text, options);
  if (!document) return std::nullopt;
  const auto fields = object_fields(*document, kJobFields, "Job");
  if (!fields) return std::nullopt;
  const auto& [account_id, api_base, language, paths, pages] = *fields;
  Job job;
  const auto account = read_u64(*account_id);
  if (!account) return std::nullopt;
  job.account_id = *account;
  if (!read_text(*api_base, job.api_base) || !read_text(*language, job.language)) return std::nullopt;
  if (!read_paths(*paths, job.paths)) return std::nullopt;
  if (!pages->is_array()) return std::nullopt;
  job.pages.reserve(pages->items.size());
  for (const JsonValue& item : pages->items) {
    auto page = read_page(item);
    if (!page) return std::nullopt;
    job.pages.push_back(std::move(*page));
  }
  return job;
}

}  // namespace tavn
