// SPDX-License-Identifier: Apache-2.0
// The update server's manifest and version-check.json are outside input. A manifest body gives
// each channel either a usable entry (a version, an https address, 64 hex digits), none, or an
// error that says which step refused it; a version-check.json that reads is written again to a
// text that reads back the same and writes the same bytes. The same holds for the client
// configuration: a body decodes to one configuration or an error, and a client-config.json that
// reads is written again to the same record.
//
// Input: the bytes, as a manifest body, as version-check.json, as a client-config body and as
// client-config.json.
#include <string>

#include "net/release_manifest.h"
#include "net_records/client_config.h"
#include "net/update_channel.h"
#include "net/version_check_file.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

bool hex_digest(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

void check_manifest(std::string_view body, std::string_view channel) {
  const auto release = manifest_release(body, channel);
  const bool parses = parse_json(body).has_value();
  if (!release) {
    const std::string& error = release.error();
    if (parses) {
      CHECK(error.starts_with(std::string(channel) + " 段字段不符："));
    } else {
      CHECK(error.starts_with("版本清单解析失败："));
    }
    CHECK(error.find(" at line ") != std::string::npos);
    return;
  }
  CHECK(parses);
  if (!release->has_value()) return;
  const ReleaseInfo& entry = **release;
  CHECK(entry.version_code != 0);
  CHECK(entry.download_url.starts_with("https://"));
  CHECK(hex_digest(entry.sha256));
}

void check_file(std::string_view text) {
  const Result<UpdateCheck> read = parse_version_check(text);
  if (!read) {
    CHECK(read.error().find(" at line ") != std::string::npos);
    return;
  }
  const std::string written = version_check_json(*read);
  const Result<UpdateCheck> again = parse_version_check(written);
  CHECK(again.has_value());
  CHECK(again && *again == *read);
  CHECK(again && version_check_json(*again) == written);
}

void check_client_config(std::string_view bytes) {
  if (auto body = parse_json(bytes); body && body->is_object()) {
    const Result<ClientConfig> config = parse_client_config_cache(*body);
    CHECK(config || !config.error().empty());
  }
  const Result<CachedConfig> cached = parse_cached_config_text(bytes);
  if (!cached) return;
  const Result<CachedConfig> again = parse_cached_config_text(cached_config_text(*cached));
  CHECK(again && *again == *cached);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = tavn::fuzz::as_text(data, size);
  check_manifest(bytes, kX64ChannelKey);
  check_manifest(bytes, kArm64ChannelKey);
  check_file(bytes);
  check_client_config(bytes);
  return 0;
}
