// SPDX-License-Identifier: Apache-2.0
#include <chrono>
#include <string>
#include <vector>

#include "net/backup_document.h"
#include "net/gzip_archive.h"
#include "seeds/seed_registry.h"

namespace {

using namespace tavn;

std::string document_archive(const std::vector<BackupPhrase>& phrases) {
  Settings settings;
  settings.theme = ThemeMode::Dark;
  auto built = build_backup_document("mvf", R"({"v":1,"lang":"mvf","n":0,"uni":{},"bi":{}})", settings, phrases,
                                     std::chrono::system_clock::time_point{});
  return built ? built->bytes : std::string();
}

std::string packed(std::string_view document) {
  auto archive = gzip_archive(document);
  return archive ? *archive : std::string();
}

}  // namespace

TAVN_FUZZ_SEEDS(backup_document) {
  return {
      {"full", document_archive({})},
      {"phrases", document_archive({{"greet", "你好", "nh", -3, true}, {"x", " spaced ", "", 0, false}})},
      {"v-2", packed(R"({"v":2,"lang":"zh"})")},
      {"not-json", packed("abc")},
      {"lenient-phrases",
       packed(R"({"v":1,"lang":"zh","phrases":[{"code":"AbC","text":"t"},{"text":" "},{"id":"i","text":"t","sort_order":1e3},7]})")},
      {"wrong-types", packed(R"({"v":1,"settings":[],"phrases":{},"userModel":1})")},
  };
}
