// SPDX-License-Identifier: Apache-2.0
#pragma once
// The API agent: the one HTTP client configuration of the service's API calls (user agent, time
// limits, redirects, idle connections) with the middleware every request passes through.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "settings/settings_values.h"

namespace tavn {

class SettingsStore;

inline constexpr std::string_view kApiUserAgent = "TavnType-Windows/1.1.99";
inline constexpr std::string_view kUiLanguageHeader = "x-tavn-ui-language";

// The code of the interface language at the moment a request is sent.
using UiLanguageCode = std::function<std::string()>;

// The API agent's client configuration: the user agent, 25 s for a whole call, 8 s to connect,
// at most 10 redirects, 10 idle connections (3 per host) kept for 15 s; programs add the roots of
// TAVN_EXTRA_CA_FILE.
HttpClientOptions api_agent_options();

class ApiAgent {
 public:
  explicit ApiAgent(UiLanguageCode ui_language, HttpClientOptions options = api_agent_options());

  // Sends request after setting the UI language header. A call to an area other than "client"
  // that gets no answer or a status of 400 or more is handed to the runtime log as an error record
  // ("HTTP <area>", "code=<status>", 0 without an answer). The outcome is returned unchanged.
  HttpOutcome send(HttpRequest request);

 private:
  HttpClient client_;
  UiLanguageCode ui_language_;
};

// A new agent whose language header follows the store's current settings.
std::shared_ptr<ApiAgent> api_agent(const SettingsStore& store);

// The code an interface-language setting sends, as the text catalog resolves it: the language's
// own code, the desktop's language for the system's.
std::string ui_language_code(UiLanguage language);

// A download's own configuration with the API's user agent; a client built from it has no
// middleware: no language header, no area log.
HttpClientOptions download_agent(HttpClientOptions options);

// The area label of a request: the segment after "/api/v1/" of its path ("ai", "sync", "backup",
// "client", "account" and "offline" as they are, any other "API"); nothing for other paths.
std::optional<std::string> api_area(std::string_view url);

}  // namespace tavn
