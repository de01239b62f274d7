#include "main/page_request.h"

#include <algorithm>

#include "model/page_names.h"

namespace tavn::settings_shell {
namespace {

constexpr std::size_t kPhraseTextLimit = 40;

}  // namespace

bool is_phrase_request(std::string_view request) {
  if (!request.starts_with(kPhraseRequestPrefix)) return false;
  const std::string_view text = request.substr(kPhraseRequestPrefix.size());
  if (text.empty() || text.size() > kPhraseTextLimit) return false;
  return std::ranges::all_of(text, [](char c) { return c >= 0x21 && c <= 0x7E; });
}

std::optional<std::uint32_t> request_page_index(std::string_view request) {
  if (request == "ai" || request == "clipboard") return settings_model::page_index(request);
  return settings_model::page_index(settings_model::normalize_page_name(request));
}

}  // namespace tavn::settings_shell
