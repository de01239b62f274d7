// SPDX-License-Identifier: Apache-2.0
#include <string>
#include <vector>

#include "offline/wordpack_snapshot.h"
#include "render/render_fixtures.h"
#include "seeds/seed_registry.h"

using namespace std::string_literals;

namespace {

// The replies as the service writes them: after a refreshed list, after a list without refresh,
// after a refresh that failed, and with a catalogue that offers nothing.
tavn::WordPackSnapshot service_reply(bool refreshed) {
  // Builds the common reply that the service seeds take whole or alter. The flag decides only
  // whether the remote list is present; installed packs, hotwords and the count are the same
  // either way.
  tavn::WordPackSnapshot reply;
  reply.lang = "mvf";
  // Without a refresh, remote stays unset, which differs from a list that is present and empty.
  if (refreshed) {
    // "places" leaves out its description, so that field keeps its default, and it is not among
    // the installed packs: the list holds one pack of each kind.
    reply.remote = std::vector<tavn::WordPackMeta>{
        {.id = "daily", .lang = "mvf", .name = "日常用语", .category = "生活", .description = "常用词",
         .version = 3, .entry_count = 1200, .sha256 = std::string(64, 'a'), .size = 48211},
        {.id = "places", .lang = "mvf", .name = "地名", .category = "地理", .version = 1, .entry_count = 310,
         .sha256 = std::string(64, 'b'), .size = 9120}};
  }
  // The same id as the first remote pack, but version 2 against 3 and another digest, so the reply
  // shows an installed pack behind the listed one.
  reply.installed = {{.id = "daily", .name = "日常用语", .category = "生活", .description = "常用词", .version = 2,
                      .sha256 = std::string(64, 'c'), .entry_count = 1100, .enabled = true, .etag = "\"v2\"",
                      .downloaded_at = 1767225600000}};
  // The quotes and the W/ prefix are part of the etag value, so writing it as JSON needs escapes.
  reply.hotwords = tavn::HotState{.etag = "W/\"h1\"", .refreshed_at = 1767225600123, .entry_count = 42};
  // 1100 entries of the installed pack plus 42 hotwords; a plain number, to be changed along with
  // them.
  reply.overlay_count = 1142;
  return reply;
}

}  // namespace

TAVN_FUZZ_SEEDS(wordpack_snapshot) {
  // The service seeds pass through the program's JSON writer, with lambdas called in place where a
  // reply needs changes first. The rows from "every-key" on are literal, to reach texts such as
  // repeated or unknown keys and an x after the closing brace. In "edges" the numbers are -2^63,
  // 2^63 - 1, 2^64 - 1 and 2^64, the last one too large for 64 bits.
  return {
      {"render-sample", tavn::settings_render::render_fixtures_json()},
      {"service-refreshed", tavn::wordpack_snapshot_json(service_reply(true))},
      {"service-kept-list", tavn::wordpack_snapshot_json(service_reply(false))},
      {"service-list-failed", [] {
         // Starts from the reply without a remote list, so the error text stands in a reply that
         // has no list.
         tavn::WordPackSnapshot reply = service_reply(false);
         reply.list_error = "获取词包列表失败";
         // Drops the hotword state altogether, rather than leaving one with zero entries.
         reply.hotwords.reset();
         reply.hotwords_enabled = false;
         return tavn::wordpack_snapshot_json(reply);
       }()},
      {"service-empty-catalogue", [] {
         tavn::WordPackSnapshot reply = service_reply(true);
         // Replaces the two packs with a list that is present but empty; reset() would give the
         // unset case that "service-kept-list" covers.
         reply.remote.emplace();
         reply.installed.clear();
         // Set by hand, as clearing the installed packs does not change this field.
         reply.overlay_count = 0;
         return tavn::wordpack_snapshot_json(reply);
       }()},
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
