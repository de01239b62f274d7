// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

// Seeds the saved sync state, as an object and as an array, and JSON answers about phrases, clips,
// devices and health. The answers mix well-formed items with ones of the wrong type or with fields
// left out.
TAVN_FUZZ_SEEDS(sync_state) {
  // full holds the 64-bit limits: clip_after_id is the lowest signed value, one sort_order the
  // highest, and last_auto_backup is 2^64 - 1, which fits only an unsigned integer. Its empty
  // device name key is deliberate input too.
  return {
      {"example",
       R"({"clip_after_id":42,"phrases_rev":7,"phrases_synced":{},"lexicon_rev":{"zh":3},"device_names":{},)"
       R"("last_auto_backup":0})"},
      {"full",
       R"({"clip_after_id":-9223372036854775808,"phrases_rev":-7,"phrases_synced":{)"
       R"("p1":{"text":"你好😀","shortcut":"","sort_order":-3,"pinned":false},)"
       R"("p2":{"text":"a\n\"\u0001","shortcut":"nh","sort_order":9223372036854775807,"pinned":true,"x":1}},)"
       R"("lexicon_rev":{"mn_cyrl":1,"mvf":-1,"zh":3},"device_names":{"":"windows","d2":"书房"},)"
       R"("last_auto_backup":18446744073709551615})"},
      {"array", R"([42,7,{"a":{"text":"t"}},{"zh":3},{"d":"pc"},5])"},
      {"twice", R"({"device_names":{},"device_names":{}})"},
      {"phrases-answer",
       R"({"rev":12,"items":[{"id":"a","text":"x","shortcut":"nh","sort_order":-4,"pinned":true,"rev":9},)"
       R"({"id":""},{"id":7},"text",null,{"id":"b","sort_order":3.5,"rev":1e3,"deleted":true}]})"},
      {"clips-answer",
       R"({"items":[{"id":5,"device_id":"d1","content":"hi","created_at":"2024-05-01T08:30:00Z"},3,{"id":"9"}]})"},
      {"devices-answer",
       R"([{"device_id":"d1","platform":"windows","name":"","current":true},{"platform":"mac","revoked":true},[]])"},
      {"health-answer", R"({"devices":true,"clip":1,"phrases_v2":true,"lexicon":false,"ws":true})"},
  };
}
