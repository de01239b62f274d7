// SPDX-License-Identifier: Apache-2.0
#include "net/api_agent.h"

#include "crash_report/crash_queue.h"
#include "platform/http_extra_roots.h"
#include "crash_report/crash_record.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "platform/http_headers.h"

namespace tavn {
namespace {

constexpr std::string_view kApiPrefix = "/api/v1/";

// The path of an absolute URL, without its query or fragment.
std::string_view url_path(std::string_view url) {
  const std::size_t scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  const std::size_t path = rest.find_first_of("/?#");
  if (path == std::string_view::npos || rest[path] != '/') return {};
  rest.remove_prefix(path);
  return rest.substr(0, rest.find_first_of("?#"));
}

}  // namespace

std::string ui_language_code(UiLanguage language) {
  const UiTables tables = ui_string_tables(language);
  return tables.table != nullptr ? tables.table->code : std::string("zh");
}

HttpClientOptions api_agent_options() {
  HttpClientOptions options;
  options.user_agent = std::string(kApiUserAgent);
  options.extra_roots = extra_roots_from_environment();
  return options;
}

HttpClientOptions download_agent(HttpClientOptions options) {
  options.user_agent = std::string(kApiUserAgent);
  return options;
}

std::optional<std::string> api_area(std::string_view url) {
  const std::string_view path = url_path(url);
  if (!path.starts_with(kApiPrefix)) return std::nullopt;
  const std::string_view rest = path.substr(kApiPrefix.size());
  const std::string_view segment = rest.substr(0, rest.find('/'));
  for (const std::string_view known : {"ai", "sync", "backup", "client", "account", "offline"}) {
    if (segment == known) return std::string(known);
  }
  return std::string("API");
}

ApiAgent::ApiAgent(UiLanguageCode ui_language, HttpClientOptions options)
    : client_(std::move(options)), ui_language_(std::move(ui_language)) {}

HttpOutcome ApiAgent::send(HttpRequest request) {
  std::erase_if(request.headers, [](const auto& header) { return same_header_name(header.first, kUiLanguageHeader); });
  set_request_header(request, std::string(kUiLanguageHeader), ui_language_ ? ui_language_() : std::string("zh"));
  const std::optional<std::string> area = api_area(request.url);
  HttpOutcome outcome = client_.send(request);
  const long status = outcome ? outcome->status : 0;
  // Failures of the crash upload itself are never recorded: they would feed the queue they drain.
  if (area && *area != "client" && (!outcome || status >= 400)) {
    queue_crash_record(kCrashKindError, "HTTP " + *area, "code=" + std::to_string(status));
  }
  return outcome;
}

std::shared_ptr<ApiAgent> api_agent(const SettingsStore& store) {
  return std::make_shared<ApiAgent>([&store] { return ui_language_code(current_settings(store)->ui_language); });
}

}  // namespace tavn
