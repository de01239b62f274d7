// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "offline/manifest.h"
#include "offline/manifest_install.h"
#include "seeds/seed_registry.h"

namespace {

// A manifest as an install writes it, through the service's own writer.
std::string installed_text() {
  // Starts from a default manifest, so everything beyond the defaults in the result comes from the
  // merge below.
  tavn::OfflineManifest manifest;
  // Two entries lie in model folders under data/ocr-data and the third lies outside it, so the
  // collecting step sees a path of another kind as well.
  const std::vector<tavn::UnpackedEntry> written = {
      {"data/ocr-data/mon_i/m1.tvn", 100}, {"data/ocr-data/mon_o/b1.tvn", 7}, {"data/readme.txt", 3}};
  const std::vector<std::string> langs = {"mvf", "mn_cyrl"};
  // The time is a fixed number rather than the clock, so the seed has the same bytes on every run.
  tavn::merge_install_into_manifest(manifest, tavn::collect_installed_models(written, "ABCDEF"), langs, 2, "1.2.0",
                                    tavn::format_manifest_time(1767225600));
  // Going through the writer keeps this seed in step with the format: a change to the writer
  // changes the seed too, while the literal texts below have to be edited by hand.
  return tavn::offline_manifest_text(manifest);
}

}  // namespace

TAVN_FUZZ_SEEDS(offline_manifest) {
  return {
      {"default", tavn::offline_manifest_text(tavn::OfflineManifest{})},
      {"installed", installed_text()},
      {"extra-key", R"({"version":"1","extra":5})"},
      {"twice", R"({"version":"1","version":"2"})"},
      {"array", R"(["3","windows_x64"])"},
      {"array-seven", R"(["v","p",{},[],"wz","",1])"},
      {"dialect", R"({"dialect":" KB ","langs":["mn_cyrl","  ",""]})"},
      {"model-array", R"({"installed":{"ocr":{"mon_i":["ab",12]},"asr":{"a":{"sha256":"x","bytes":1}}}})"},
      {"model-sha-only", R"({"installed":{"ocr":{"mon_i":{"sha256":"ab"}}}})"},
      {"trailing", "{}\n\n"},
      {"trailing-letter", "{}x"},
      {"escapes", R"({"version":"a\"\\\n\u0001","platform":"蒙古","updatedAt":"\ud83d\ude00"})"},
      {"descriptor",
       R"({"downloadUrl":"https://cdn.example/ocr.tar.gz","sha256":"AB12cd","sizeBytes":40,"fileName":"ocr.tar.gz",)"
       R"("version":"2.1","expiresAt":"2027-01-01T00:00:00Z","ttlSeconds":900,"features":["ocr"],)"
       R"("languages":["mn_cyrl"],"requestedLanguages":["mn_cyrl","zh"],"unsupported":{"zh":["ocr"]}})"},
      {"descriptor-building", R"({"status":"building","retryAfterSeconds":500})"},
      {"descriptor-wait-fraction", R"({"status":"building","retryAfterSeconds":2.5})"},
      {"descriptor-size-text", R"({"downloadUrl":"u","sha256":"a","sizeBytes":"5"})"},
      {"descriptor-unsupported-text", R"({"unsupported":{"zh":"ocr"},"extra":[1]})"},
      {"part-meta", R"({"url":"https://cdn.example.com/p.tar.gz?sig=a%2Bb","sha256":"ab","size_bytes":1000})"},
      {"part-meta-loose", " {\"size_bytes\":0, \"x\":null, \"sha256\":\"\", \"url\":\"u\"} \n"},
  };
}
