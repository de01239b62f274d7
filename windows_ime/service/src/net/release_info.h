// SPDX-License-Identifier: Apache-2.0
#pragma once
// One release entry of the update server's manifest, as the manifest and version-check.json
// carry it, and when this build may offer it.
#include <cstdint>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

struct ReleaseInfo {
  std::uint32_t version_code = 0;
  std::string version_name;
  std::string download_url;
  std::string sha256;
  std::uint64_t size = 0;
  std::string notes;
  std::uint32_t min_supported_code = 0;

  friend bool operator==(const ReleaseInfo&, const ReleaseInfo&) = default;
};

// Every member optional with its default, others skipped. A member given twice or of the wrong
// type (a negative number, a string for a number, a number beyond its range, null) is refused with
// the reader's message and its line and column in text, the document value was parsed from.
Result<ReleaseInfo> decode_release_info(const JsonValue& value, std::string_view text);

// An installer can be fetched and checked only with a version, an https address and a whole
// SHA-256 in hex (either case).
bool release_usable(const ReleaseInfo& release);

// Above this build's version code.
bool release_newer(const ReleaseInfo& release);

// The entry as an object of all seven members in their fixed order, without white space.
void append_release_json(std::string& out, const ReleaseInfo& release);

}  // namespace tavn
