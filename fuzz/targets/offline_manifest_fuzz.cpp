// manifest.json of the offline package is read from disk at every start, whatever wrote it. Any
// bytes either are no manifest or give one whose dialect and languages are already tidy, and that,
// written out, reads back as itself and writes the same text again; the file reader agrees with
// the text reader.
#include <string>

#include "ime_core/base/utf8.h"
#include "offline/manifest.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  check_text(text);
  check_file(text, tavn::fuzz::as_bytes(data, size));
  return 0;
}
