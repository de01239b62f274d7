#include <string>

#include "render/render_fixtures.h"
#include "seeds/seed_registry.h"

using namespace std::string_literals;

TAVN_FUZZ_SEEDS(wordpack_snapshot) {
  return {
      {"render-sample", tavn::settings_render::render_fixtures_json()},
      {"every-key",
       R"({"lang":"mn_cyrl","remote":[{"id":"p1","lang":"mn_cyrl","name":"n","category":"c","description":"d",)"
       R"("version":3,"entry_count":120,"sha256":"ab","size":4096}],"list_error":"timed out",)"
       R"("installed":[{"id":"p1","name":"n","category":"c","description":"d","version":2,"sha256":"cd",)"
       R"("entry_count":110,"enabled":true,"etag":"\"v2\"","downloaded_at":1767225600000}],)"
       R"("hotwords":{"etag":"h","refreshed_at":1,"entry_count":42},"hotwords_enabled":false,"overlay_count":5})"s},
      {"required-only", R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":0})"s},
      {"nulls", R"({"lang":"zh","remote":null,"installed":[{"id":"a"}],"hotwords":null,"hotwords_enabled":true,"overlay_count":0})"s},
      {"unknown-keys",
       R"({"x":{"y":[1,{"y":2,"y":3}]},"lang":"zh","installed":[{"id":"a","z":null}],"hotwords_enabled":true,"overlay_count":0} )"s},
      {"repeated", R"({"lang":"zh","lang":"mvf","installed":[],"hotwords_enabled":true,"overlay_count":0})"s},
      {"edges",
       R"({"lang":"zh","remote":[{"id":"a","version":-9223372036854775808,"size":9223372036854775807}],)"
       R"("installed":[{"id":"b","downloaded_at":18446744073709551615}],"hotwords_enabled":true,)"
       R"("overlay_count":18446744073709551616})"s},
      {"trailing", R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":0}x)"s},
  };
}
