/*
 * Turns the text of a page request into a page index, letting two names skip the normalisation
 * every other text goes through.
 */
#include "main/page_request.h"

#include "model/page_names.h"

namespace tavn::settings_shell {

std::optional<std::uint32_t> request_page_index(std::string_view request) {
  if (request == "ai" || request == "clipboard") return settings_model::page_index(request);
  return settings_model::page_index(settings_model::normalize_page_name(request));
}

}  // namespace tavn::settings_shell
