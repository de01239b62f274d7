// SPDX-License-Identifier: Apache-2.0
// The word-pack reply reader: every field where it belongs, the keys that may be absent or null,
// unknown keys skipped, and every fault that makes a reply unreadable named by its field.
#include "control/wordpack_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "offline/wordpack_snapshot.h"

namespace tavn::settings_control {
namespace {

// The members every reply needs, without the closing brace.
constexpr std::string_view kRequired = R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":0)";

// The required members followed by more (each beginning with its comma).
std::string with(std::string_view members) { return std::string(kRequired) + std::string(members) + "}"; }

// The snapshot that kRequired must read as. The empty installed list and the zero overlay count
// come from the defaults of Snapshot, so a change to kRequired has to be matched here, or the
// accepted forms below compare against the wrong value.
Snapshot required_only() {
  Snapshot snapshot;
  snapshot.lang = "zh";
  snapshot.hotwords_enabled = true;
  return snapshot;
}

// Each value differs from the others and from its default, so a field read into the wrong place shows.
TEST(WordPackSnapshot, EveryFieldOfEveryRecordReadsIntoItsPlace) {
  // The bare records "p2" and "only" sit beside full ones, so values left over from the record
  // before them would show. The overlay count is the largest 64-bit unsigned value; reading it
  // through a signed integer or a double would change it.
  const std::string text = R"({
    "lang": "mn_cyrl",
    "remote": [
      {"id": "p1", "lang": "mn_cyrl", "name": "Нэрс", "category": "Places", "description": "d1",
       "version": 3, "entry_count": 120, "sha256": "ab12", "size": 4096},
      {"id": "p2"}
    ],
    "list_error": "timed out",
    "installed": [
      {"id": "p1", "name": "Old names", "category": "Towns", "description": "d2", "version": 2,
       "sha256": "cd34", "entry_count": 110, "enabled": true, "etag": "\"v2\"", "downloaded_at": 1767225600000},
      {"id": "only"}
    ],
    "hotwords": {"etag": "h7", "refreshed_at": 1767225600123, "entry_count": 42},
    "hotwords_enabled": false,
    "overlay_count": 18446744073709551615
  })";
  Snapshot expected;
  expected.lang = "mn_cyrl";
  expected.remote = std::vector<WordPackMeta>{
      {.id = "p1", .lang = "mn_cyrl", .name = "Нэрс", .category = "Places", .description = "d1", .sha256 = "ab12",
       .version = 3, .entry_count = 120, .size = 4096},
      {.id = "p2"},
  };
  expected.list_error = "timed out";
  // The etag keeps its quotation marks as part of the value: the JSON escapes \" are resolved to
  // plain quotes, not stripped.
  expected.installed = {
      {.id = "p1", .name = "Old names", .category = "Towns", .description = "d2", .sha256 = "cd34",
       .etag = "\"v2\"", .version = 2, .entry_count = 110, .enabled = true, .downloaded_at = 1767225600000},
      {.id = "only"},
  };
  expected.hotwords = HotState{.etag = "h7", .refreshed_at = 1767225600123, .entry_count = 42};
  expected.hotwords_enabled = false;
  expected.overlay_count = 18446744073709551615ULL;
  const auto read = read_wordpack_snapshot(text);
  // Ends the test with the reader's own message on failure, because the comparison below
  // dereferences the result.
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, expected);
}

TEST(WordPackSnapshot, AcceptedFormsAndWhatTheyReadAs) {
  struct Case {
    const char* name;
    std::string text;
    Snapshot expected;
  };
  // An engaged but empty list. It must differ from required_only(), whose remote is none, or the
  // row for "remote":[] could not tell an empty cloud list from an absent one.
  Snapshot empty_list = required_only();
  empty_list.remote.emplace();
  Snapshot bare_packs = required_only();
  bare_packs.remote = std::vector<WordPackMeta>{{.id = "a"}};
  bare_packs.installed = {{.id = "b"}};
  // The limits of both integer kinds. Signed fields take the whole i64 range, so the reader keeps
  // a negative entry count such as -5 as it is; word_pack_state is what raises it to zero for the
  // page. "version":-0 reads as plain 0 in a signed field, whereas an unsigned field refuses the
  // same spelling in the fault table below.
  Snapshot edges = required_only();
  edges.remote = std::vector<WordPackMeta>{
      {.id = "lo", .version = INT64_MIN, .entry_count = -5, .size = INT64_MAX},
      {.id = "zero", .version = 0}};
  edges.installed = {{.id = "i", .downloaded_at = UINT64_MAX}};
  edges.hotwords = HotState{.etag = "", .refreshed_at = UINT64_MAX, .entry_count = INT64_MIN};
  edges.overlay_count = UINT64_MAX;
  Snapshot mvf = required_only();
  mvf.lang = "mvf";
  mvf.hotwords_enabled = false;
  mvf.overlay_count = 7;
  // Known keys match by exact case, so "Lang" and "ID" count as unknown and neither fill nor clash
  // with "lang" and "id". The rule against repeats covers known keys only: "later" may come twice,
  // and so may "b" inside a skipped object. Null equals absence just for remote and hotwords; the
  // fault table refuses it for the other fields it tries.
  const std::vector<Case> cases = {
      {"only the required keys: no cloud list, no error, no hot words", with(""), required_only()},
      {"null cloud list and hot words are absent ones", with(R"(,"remote":null,"hotwords":null)"), required_only()},
      {"an empty cloud list is a list", with(R"(,"remote":[])"), empty_list},
      {"white space around the value", " \t\r\n" + with("") + " \r\n\t ", required_only()},
      {"keys in any order", R"({"overlay_count":7,"hotwords_enabled":false,"installed":[],"lang":"mvf"})", mvf},
      {"unknown keys skipped whatever they hold, repeats inside them too",
       with(R"(,"Lang":5,"extra":{"a":[1,{"b":null,"b":2}]},"n":null,"list":[1.5,"x",true])"), required_only()},
      {"an unknown key given twice", with(R"(,"later":1,"later":[2])"), required_only()},
      {"packs with only their id and unknown keys",
       R"({"lang":"zh","remote":[{"id":"a","ID":7,"future":{"k":[]}}],"installed":[{"etc":null,"id":"b"}],)"
       R"("hotwords_enabled":true,"overlay_count":0})",
       bare_packs},
      {"integers at the edges of their fields",
       R"({"lang":"zh","hotwords_enabled":true,"overlay_count":18446744073709551615,)"
       R"("remote":[{"id":"lo","version":-9223372036854775808,"entry_count":-5,"size":9223372036854775807},)"
       R"({"id":"zero","version":-0}],"installed":[{"id":"i","downloaded_at":18446744073709551615}],)"
       R"("hotwords":{"etag":"","refreshed_at":18446744073709551615,"entry_count":-9223372036854775808}})",
       edges},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_wordpack_snapshot(c.text);
    // The text is printed with the error because several rows are assembled from pieces and cannot
    // be looked up whole in the table.
    ASSERT_TRUE(read.has_value()) << read.error() << "\n" << c.text;
    EXPECT_EQ(*read, c.expected) << c.text;
  }
}

TEST(WordPackSnapshot, UnreadableRepliesNameTheirFault) {
  struct Case {
    const char* name;
    std::string text;
    std::string_view fault;
  };
  // Some rules behind these rows are easy to break. A first "remote":null already counts as given,
  // so repeats must be tracked apart from whether the field holds a value. Number spelling matters
  // as well as value: 2.0 and 1e2 are whole numbers but are refused for integer fields. An integer
  // out of range is an "invalid value", one of the wrong kind an "invalid type", and the message
  // repeats its digits as written, as with 18446744073709551616, one more than u64 can hold.
  const std::vector<Case> cases = {
      // Not one JSON value with only white space after it.
      {"empty", "", "EOF while parsing a value"},
      {"cut short", R"({"lang":"zh")", "EOF while parsing"},
      {"text after the value", with("") + " x", "trailing characters"},
      {"a second value", with("") + "{}", "trailing characters"},
      {"a comma after the value", with("") + ",", "trailing characters"},
      {"a form feed is no JSON white space", with("") + "\f", "trailing characters"},
      {"ill-formed UTF-8", with(",\"list_error\":\"\xC3\x28\""), "invalid UTF-8"},
      {"not an object", "[]", "invalid type: sequence, expected struct Snapshot"},
      {"a text", R"("zh")", "expected struct Snapshot"},
      // Required keys, matched exactly.
      {"no lang", R"({"installed":[],"hotwords_enabled":true,"overlay_count":0})", "missing field `lang`"},
      {"no installed", R"({"lang":"zh","hotwords_enabled":true,"overlay_count":0})", "missing field `installed`"},
      {"no hotwords_enabled", R"({"lang":"zh","installed":[],"overlay_count":0})", "missing field `hotwords_enabled`"},
      {"no overlay_count", R"({"lang":"zh","installed":[],"hotwords_enabled":true})", "missing field `overlay_count`"},
      {"lang in another case", R"({"Lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":0})",
       "missing field `lang`"},
      {"a catalogue pack without id", with(R"(,"remote":[{"id":"a"},{"name":"n"}])"), "missing field `id`"},
      {"an installed pack without id", R"({"lang":"zh","installed":[{"Id":"a"}],"hotwords_enabled":true,"overlay_count":0})",
       "missing field `id`"},
      // Keys given twice.
      {"lang twice", with(R"(,"lang":"mvf")"), "duplicate field `lang`"},
      {"remote twice, once null", with(R"(,"remote":null,"remote":[])"), "duplicate field `remote`"},
      {"an id twice in a catalogue pack", with(R"(,"remote":[{"id":"a","id":"a"}])"), "duplicate field `id`"},
      {"enabled twice in an installed pack",
       R"({"lang":"zh","installed":[{"id":"a","enabled":true,"enabled":false}],"hotwords_enabled":true,"overlay_count":0})",
       "duplicate field `enabled`"},
      {"etag twice in the hot words", with(R"(,"hotwords":{"etag":"a","etag":"a"})"), "duplicate field `etag`"},
      // Null where it stands for nothing.
      {"null lang", R"({"lang":null,"installed":[],"hotwords_enabled":true,"overlay_count":0})",
       "invalid type: null, expected a string"},
      {"null list_error", with(R"(,"list_error":null)"), "invalid type: null, expected a string"},
      {"null installed", R"({"lang":"zh","installed":null,"hotwords_enabled":true,"overlay_count":0})",
       "invalid type: null, expected a sequence"},
      {"null hotwords_enabled", R"({"lang":"zh","installed":[],"hotwords_enabled":null,"overlay_count":0})",
       "invalid type: null, expected a boolean"},
      {"null overlay_count", R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":null})",
       "invalid type: null, expected u64"},
      {"a null catalogue pack", with(R"(,"remote":[null])"), "invalid type: null, expected struct WordPackMeta"},
      {"a null pack name", with(R"(,"remote":[{"id":"a","name":null}])"), "invalid type: null, expected a string"},
      {"a null pack version", with(R"(,"remote":[{"id":"a","version":null}])"), "invalid type: null, expected i64"},
      {"a null hot-word etag", with(R"(,"hotwords":{"etag":null})"), "invalid type: null, expected a string"},
      // Values of another type.
      {"hotwords_enabled as a string", R"({"lang":"zh","installed":[],"hotwords_enabled":"true","overlay_count":0})",
       "invalid type: string \"true\", expected a boolean"},
      {"overlay_count as a string", R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":"0"})",
       "expected u64"},
      {"lang as a number", R"({"lang":5,"installed":[],"hotwords_enabled":true,"overlay_count":0})",
       "invalid type: integer `5`, expected a string"},
      {"remote as an object", with(R"(,"remote":{})"), "invalid type: map, expected a sequence"},
      {"installed as an object", R"({"lang":"zh","installed":{},"hotwords_enabled":true,"overlay_count":0})",
       "expected a sequence"},
      {"hotwords as a list", with(R"(,"hotwords":[])"), "invalid type: sequence, expected struct HotState"},
      {"a pack given as a list of its fields", with(R"(,"remote":[["a"]])"), "expected struct WordPackMeta"},
      {"an installed pack as a list",
       R"({"lang":"zh","installed":[["a"]],"hotwords_enabled":true,"overlay_count":0})", "expected struct Installed"},
      {"a version with a fraction", with(R"(,"remote":[{"id":"a","version":1.5}])"),
       "invalid type: floating point `1.5`, expected i64"},
      {"a version with an exponent", with(R"(,"remote":[{"id":"a","version":1e2}])"), "expected i64"},
      {"an integral count with a point", with(R"(,"hotwords":{"entry_count":2.0})"), "expected i64"},
      {"an entry count as a boolean", with(R"(,"remote":[{"id":"a","entry_count":true}])"), "expected i64"},
      {"a size as a string", with(R"(,"remote":[{"id":"a","size":"1"}])"), "expected i64"},
      {"enabled as a number", R"({"lang":"zh","installed":[{"id":"a","enabled":1}],"hotwords_enabled":true,"overlay_count":0})",
       "invalid type: integer `1`, expected a boolean"},
      {"an unsigned time with a point", with(R"(,"hotwords":{"refreshed_at":1.0})"), "expected u64"},
      {"an id as a number", with(R"(,"remote":[{"id":7}])"), "expected a string"},
      // Integers outside their field's range.
      {"a negative overlay count", R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":-1})",
       "invalid value: integer `-1`, expected u64"},
      {"an overlay count past u64", R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":18446744073709551616})",
       "invalid value: integer `18446744073709551616`, expected u64"},
      {"a negative download time",
       R"({"lang":"zh","installed":[{"id":"a","downloaded_at":-1}],"hotwords_enabled":true,"overlay_count":0})",
       "invalid value: integer `-1`, expected u64"},
      {"a signed zero refresh time", with(R"(,"hotwords":{"refreshed_at":-0})"), "invalid value: integer `-0`, expected u64"},
      {"a version past i64", with(R"(,"remote":[{"id":"a","version":9223372036854775808}])"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"an entry count below i64", with(R"(,"hotwords":{"entry_count":-9223372036854775809})"),
       "invalid value: integer `-9223372036854775809`, expected i64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_wordpack_snapshot(c.text);
    // A text that is wrongly accepted has no error to inspect, so the test ends at that row and
    // the later ones do not run.
    ASSERT_FALSE(read.has_value()) << c.text;
    // Searches for a part of the message, since the position follows the fault and some rows give
    // just the expected type. The exact full text is checked in the next test.
    EXPECT_NE(read.error().find(c.fault), std::string::npos) << read.error();
  }
}

// The fault says where it was found, as the service's own readers do.
TEST(WordPackSnapshot, AFaultTellsItsLineAndColumn) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{}", "missing field `lang` at line 1 column 2"},
      {"{\n  \"lang\": \"zh\",\n  \"lang\": \"mvf\"\n}", "duplicate field `lang` at line 3 column 15"},
      {"{\"lang\":\"zh\",\"installed\":[],\"hotwords_enabled\":true,\"overlay_count\":0} x",
       "trailing characters at line 1 column 72"},
  };
  for (const auto& [text, fault] : cases) {
    const auto read = read_wordpack_snapshot(text);
    ASSERT_FALSE(read.has_value()) << text;
    // Compares the whole message, so nothing may follow the position.
    EXPECT_EQ(read.error(), fault);
  }
}

// What the service writes for every word-pack action reads back field for field.
TEST(WordPackSnapshot, ReadsTheServicesOwnReplies) {
  // The tavn:: records are the service's own types, separate from the reader's records of the same
  // names, and their members are declared in another order: sha256 comes after entry_count here
  // and before version there. Designated initializers must follow the declaration order, so the
  // two spellings cannot be swapped, and the expected values below are built anew in the reader's
  // types.
  tavn::WordPackSnapshot sent;
  sent.lang = "mvf";
  sent.remote = std::vector<tavn::WordPackMeta>{{.id = "daily", .lang = "mvf", .name = "日常", .category = "生活",
                                                 .description = "常用", .version = 2, .entry_count = 30,
                                                 .sha256 = "ab", .size = 512}};
  sent.list_error = "网络不可用";
  sent.installed = {{.id = "older", .name = "旧", .category = "文学", .description = "d", .version = 1,
                     .sha256 = "cd", .entry_count = 12, .enabled = false, .etag = "\"e\"", .downloaded_at = 99}};
  sent.hotwords = tavn::HotState{.etag = "h", .refreshed_at = 5, .entry_count = 3};
  sent.hotwords_enabled = true;
  sent.overlay_count = 15;
  // The full pass has to come first: the second pass resets the lists in the shared sent object,
  // and nothing puts them back.
  for (const bool with_lists : {true, false}) {
    SCOPED_TRACE(with_lists ? "with a cloud list and hot words" : "without");
    if (!with_lists) {
      // With both optionals empty the reader must give none for each, whether the writer leaves
      // the keys out or writes null, as both forms are accepted.
      sent.remote.reset();
      sent.hotwords.reset();
    }
    const std::string text = wordpack_snapshot_json(sent);
    const auto read = read_wordpack_snapshot(text);
    ASSERT_TRUE(read.has_value()) << read.error() << "\n" << text;
    EXPECT_EQ(read->lang, sent.lang);
    // Presence is checked before the contents, so the block below can dereference the read list
    // whenever one was sent.
    ASSERT_EQ(read->remote.has_value(), sent.remote.has_value());
    if (sent.remote) {
      // front() on an empty vector is undefined behaviour, so a wrong size has to end the test
      // first.
      ASSERT_EQ(read->remote->size(), 1U);
      const WordPackMeta& pack = read->remote->front();
      EXPECT_EQ(pack, (WordPackMeta{.id = "daily", .lang = "mvf", .name = "日常", .category = "生活",
                                    .description = "常用", .sha256 = "ab", .version = 2, .entry_count = 30,
                                    .size = 512}));
    }
    EXPECT_EQ(read->list_error, sent.list_error);
    // Installed packs are expected in both passes, which shows that they do not depend on a cloud
    // list being there.
    EXPECT_EQ(read->installed,
              (std::vector<Installed>{{.id = "older", .name = "旧", .category = "文学", .description = "d",
                                       .sha256 = "cd", .etag = "\"e\"", .version = 1, .entry_count = 12,
                                       .enabled = false, .downloaded_at = 99}}));
    // The positional values follow the member order etag, refreshed_at, entry_count. The last two
    // are both integers, so swapping them would still compile; 5 and 3 differ so that a mix-up
    // shows.
    EXPECT_EQ(read->hotwords, with_lists ? std::optional<HotState>(HotState{"h", 5, 3}) : std::nullopt);
    EXPECT_TRUE(read->hotwords_enabled);
    EXPECT_EQ(read->overlay_count, 15U);
  }
}

}  // namespace
}  // namespace tavn::settings_control
