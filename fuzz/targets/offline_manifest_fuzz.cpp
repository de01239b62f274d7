// SPDX-License-Identifier: Apache-2.0
// manifest.json of the offline package is read from disk at every start, whatever wrote it. Any
// bytes either are no manifest or give one whose dialect and languages are already tidy, and that,
// written out, reads back as itself and writes the same text again; the file reader agrees with
// the text reader. The same bytes as the package service's reply either are no descriptor or give
// one that its own fields, without the keys it ignores, give again; the wait they ask for is none
// or within its bounds.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "offline/manifest.h"
#include "offline/package_descriptor.h"
#include "offline/part_meta.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

void check_text(std::string_view text) {
  const std::optional<OfflineManifest> manifest = parse_offline_manifest(text);
  if (!manifest) return;
  CHECK(manifest->dialect == "wz" || manifest->dialect == "ad" || manifest->dialect == "kb");
  for (const std::string& lang : manifest->langs) CHECK(!trim_unicode_white_space(lang).empty());
  const std::string written = offline_manifest_text(*manifest);
  const std::optional<OfflineManifest> again = parse_offline_manifest(written);
  CHECK(again.has_value());
  CHECK(*again == *manifest);
  CHECK(offline_manifest_text(*again) == written);
}

void check_file(std::string_view text, std::span<const std::uint8_t> bytes) {
  static fuzz::ScratchDir scratch;
  const std::filesystem::path path = scratch.write("manifest.json", bytes);
  const OfflineManifest loaded = load_offline_manifest(path);
  CHECK(loaded == parse_offline_manifest(text).value_or(OfflineManifest{}));
}

void check_descriptor(std::string_view text) {
  std::expected<JsonValue, JsonError> reply = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!reply) return;
  for (const long status : {200L, 202L}) {
    const std::chrono::seconds wait = package_build_wait(status, *reply);
    CHECK(status == 200 ? wait.count() == 0 || (wait >= kPackageShortestWait && wait <= kPackageLongestWait)
                        : wait >= kPackageShortestWait && wait <= kPackageLongestWait);
  }
  const std::expected<PackageDescriptor, std::string> descriptor = read_package_descriptor(*reply);
  if (!descriptor) {
    CHECK(!descriptor.error().empty());
    return;
  }
  CHECK(reply->is_object());
  JsonValue known = *reply;
  std::erase_if(known.members, [](const JsonMember& member) {
    static constexpr std::string_view kKeys[] = {"downloadUrl", "sha256",    "sizeBytes", "fileName",
                                                 "version",     "expiresAt", "ttlSeconds", "features",
                                                 "languages",   "requestedLanguages", "unsupported"};
    return std::find(std::begin(kKeys), std::end(kKeys), member.key) == std::end(kKeys);
  });
  const std::expected<PackageDescriptor, std::string> again = read_package_descriptor(known);
  CHECK(again.has_value());
  CHECK(*again == *descriptor);
  const JsonValue* url = reply->find("downloadUrl");
  CHECK(descriptor->download_url == (url != nullptr ? url->text : std::string()));
}

}  // namespace

// A partial download's record, read back from what it writes: the same archive, the same text.
void check_part_meta(std::string_view text) {
  const std::optional<tavn::PartMeta> meta = tavn::read_part_meta(text);
  if (!meta) return;
  const std::string written = tavn::part_meta_text(*meta);
  const std::optional<tavn::PartMeta> again = tavn::read_part_meta(written);
  CHECK(again && *again == *meta);
  CHECK(tavn::part_meta_text(*again) == written);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  check_text(text);
  check_descriptor(text);
  check_part_meta(text);
  check_file(text, tavn::fuzz::as_bytes(data, size));
  return 0;
}
