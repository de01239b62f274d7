// SPDX-License-Identifier: Apache-2.0
#include "install/package_signature_fetch.h"

#include <string>

#include "install/package_signature.h"
#include "net/update_check.h"
#include "offline/download.h"
#include "platform/http_client.h"

namespace tavn::updater {

namespace {
// One signature; anything longer is not one.
constexpr std::size_t kSignatureBodyLimit = 4096;
}  // namespace

std::string package_signature_url(std::string_view download_url) {
  const std::string_view sent = download_url.substr(0, download_url.find('#'));
  const std::size_t query = sent.find('?');
  const std::string_view path = sent.substr(0, query);
  const std::string_view rest = query == std::string_view::npos ? std::string_view() : sent.substr(query);
  return std::string(path) + ".sig" + std::string(rest);
}

Result<std::vector<std::uint8_t>> fetch_package_signature(std::string_view download_url) {
  HttpClientOptions options = updater_client_options();
  options.user_agent = package_transfer_options().user_agent;
  options.body_limit = kSignatureBodyLimit;
  HttpClient client(options);
  HttpRequest request;
  request.url = package_signature_url(download_url);
  const HttpOutcome outcome = client.send(request);
  if (!outcome || outcome->body_too_long || outcome->body.size() != kSignatureBytes) {
    return fail(std::string(kSignatureCheckFailed));
  }
  return std::vector<std::uint8_t>(outcome->body.begin(), outcome->body.end());
}

}  // namespace tavn::updater
