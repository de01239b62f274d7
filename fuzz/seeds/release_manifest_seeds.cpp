// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

namespace {

// Seeds release manifests, saved release records and client configs as JSON text. entry writes one
// release object and manifest puts a value under one key, so the cases built from them differ in
// one detail, such as the code, the URL or the digest. Cases with several keys or a broken end are
// written out whole.
constexpr const char* kSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The code goes in without quotes, so it must be number text. URL and digest are quoted but not
// escaped, so a quote or backslash in them would break the JSON.
std::string entry(const std::string& code, const std::string& url = "https://dl.example/tavn.msi",
                  const std::string& sha = kSha) {
  return R"({"versionCode":)" + code + R"(,"downloadUrl":")" + url + R"(","sha256":")" + sha + R"("})";
}

// The value goes in as it stands and must be JSON itself: null gives a null release, not the word
// in quotes.
std::string manifest(const std::string& key, const std::string& value) { return "{\"" + key + "\":" + value + "}"; }

}  // namespace

TAVN_FUZZ_SEEDS(release_manifest) {
  // substr(1) drops the first of 64 digits, which leaves 63. Putting g before those makes 64
  // characters again, one of them no hex digit.
  const std::string sha = kSha;
  return {
      {"minimal", manifest("windows_mongolian", entry("10200"))},
      {"this-build", manifest("windows_mongolian", entry("10199"))},
      {"code-0", manifest("windows_mongolian", entry("0"))},
      {"http", manifest("windows_mongolian", entry("10200", "http://dl.example/t.msi"))},
      {"sha-63", manifest("windows_mongolian", entry("10200", "https://dl.example/t.msi", sha.substr(1)))},
      {"sha-g", manifest("windows_mongolian", entry("10200", "https://dl.example/t.msi", "g" + sha.substr(1)))},
      {"arm64", R"({"windows_mongolian":)" + entry("10500") + R"(,"windows_arm64_mongolian":)" + entry("10300") + "}"},
      {"negative", manifest("windows_mongolian", R"({"versionCode":-1})")},
      {"text-code", manifest("windows_mongolian", R"({"versionCode":"10200"})")},
      {"twice", manifest("windows_mongolian", R"({"size":1,"size":2})")},
      {"key-twice", R"({"windows_mongolian":null,"windows_mongolian":{}})"},
      {"null", manifest("windows_mongolian", "null")},
      {"not-json", "{\"windows_mongolian\":"},
      {"file-none", R"({"api":"https://api.example/","channel":"windows_mongolian","at":1798675200,"release":null})"},
      {"file-release", R"({"api":"","channel":"windows_arm64_mongolian","at":0,"release":{"versionCode":10200,)"
                       R"("versionName":"1.2","downloadUrl":"https://d","sha256":")" + sha +
                           R"(","size":18446744073709551615,"notes":"修复\n","minSupportedCode":4294967295}})"},
      {"file-no-at", R"({"api":"a","channel":"c"})"},
      {"file-twice", R"({"api":"a","api":"b","channel":"c","at":1})"},
      {"client-config", R"({"schema":1,"config_version":6,"extra":{"nested":[1]}})"},
      {"client-config-schema-2", R"({"schema":2,"config_version":9})"},
      {"client-config-file", "{\n  \"api_base\": \"https://h/\",\n  \"config\": {\"schema\": 1, \"config_version\": 40}\n}\n"},
      {"client-config-array", R"(["https://h", [1, 3]])"},
  };
}
