// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

using namespace std::string_literals;

// One target takes several kinds of text: JSON manifests and catalogues, bare version numbers,
// etags and a digest.
TAVN_FUZZ_SEEDS(wordpack) {
  // In the raw strings a backslash reaches the seed, so \"v3\" is a JSON escape there; in
  // "etag-tab" the compiler turns \t into a real tab byte. "version-min" is -2^63, the lowest
  // signed 64-bit value, and "version-over" is 2^63, one past the highest.
  return {
      {"manifest",
       R"({"packs":{"p1":{"id":"p1","name":"常用词","category":"生活","description":"","version":3,)"
       R"("sha256":"ab","entry_count":2,"enabled":false,"etag":"\"v3\"","downloaded_at":-5}},)"
       R"("hotwords":{"etag":"h","refreshed_at":9,"entry_count":1}})"s},
      {"manifest-bare", R"({"packs":{"a":{"id":"a"}},"hotwords":null})"s},
      {"manifest-unsafe-id", R"({"packs":{"../x":{"id":"../x"},"b":{"id":"a\\b"}}})"s},
      {"manifest-repeated", R"({"packs":{"a":{"id":"a","id":"a"}}})"s},
      {"catalog",
       R"({"items":[{"id":"p1","lang":"zh","name":"n","category":"c","description":"d","version":1,)"
       R"("entry_count":2,"sha256":"ff","size":3,"extra":[1]},{"id":".."}],"total":2})"s},
      {"catalog-empty", "{}"s},
      {"catalog-no-id", R"({"items":[{"name":"x"}]})"s},
      {"version-plus", "+42"s},
      {"version-min", "-9223372036854775808"s},
      {"version-over", "9223372036854775808"s},
      {"etag-tab", "W/\"a\tb\""s},
      {"etag-high", "\"\xE2\x82\xAC\""s},
      {"sha256-upper", "ABCDEF0123456789"s},
  };
}
