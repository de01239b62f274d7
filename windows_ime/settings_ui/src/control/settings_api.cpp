// SPDX-License-Identifier: Apache-2.0
#include "control/settings_api.h"

#include <memory>
#include <utility>

#include "net/api_agent.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {

// The agent is given a callable, not a language code, so process_ui_language() is read each time
// the agent calls it and not when the client is built.
ApiClient settings_api_client(std::string_view api_base, std::optional<std::string> token) {
  auto agent = std::make_shared<ApiAgent>([] { return ui_language_code(process_ui_language()); });
  return api_client_new(api_base, std::move(token), std::move(agent));
}

}  // namespace tavn::settings_control
