// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/engine_texts.h"

#include <cstring>
#include <memory>
#include <utility>

#include "engine_mgr/user_model_store.h"
#include "ime_core/choice_event/choice_rows.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

struct ExternRelease {
  void operator()(char* text) const { free_extern_string(text); }
};

}  // namespace

CStringList::CStringList(std::vector<std::string> texts) : texts_(std::move(texts)) { point(); }

CStringList::CStringList(CStringList&& other) noexcept : texts_(std::move(other.texts_)) {
  point();
  other.pointers_.clear();
}

CStringList& CStringList::operator=(CStringList&& other) noexcept {
  texts_ = std::move(other.texts_);
  point();
  other.texts_.clear();
  other.pointers_.clear();
  return *this;
}

// Moving a vector of strings may move short texts' bytes, so the pointers are made again.
void CStringList::point() {
  pointers_.clear();
  pointers_.reserve(texts_.size());
  for (const std::string& text : texts_) pointers_.push_back(text.c_str());
}

Result<CStringList> to_c_string_list(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (holds_nul(text)) return fail(std::string(kNulInModelArgument));
  }
  return CStringList(texts);
}

Result<std::string> join_context_text(const std::vector<std::string>& texts) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined.push_back('\x1F');
    joined += texts[i];
  }
  if (holds_nul(joined)) return fail(std::string(kNulInModelArgument));
  return joined;
}

Result<std::string> to_c_string(std::string_view text) {
  if (holds_nul(text)) return fail(std::string(kNulInModelArgument));
  return std::string(text);
}

Result<std::string> take_native_text(char* text) {
  const std::unique_ptr<char, ExternRelease> owned(text);
  if (text == nullptr) return fail(take_engine_last_error());
  const std::string_view bytes(text, std::strlen(text));
  if (auto fault = first_utf8_fault(bytes)) return fail(utf8_error_text(*fault));
  return std::string(bytes);
}

std::vector<std::string> split_segments(const std::optional<std::string>& joined) {
  if (!joined) return {};
  return split_unit_separated(*joined);
}

std::string join_segments(const std::vector<std::string>& segments) {
  std::string joined;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) joined.push_back('\x1f');
    joined += segments[i];
  }
  return joined;
}

}  // namespace tavn
