// SPDX-License-Identifier: Apache-2.0
// The word-pack manifest: the lenient reading with its strict faults, pack ids that may not become
// file names, the compact writing, and the entry count of a pack or hot-word text.
#include "offline/wordpack_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

using namespace std::string_literals;

// Sets each of the ten pack fields that the manifest writer puts out, with no empty text or zero
// number, so a value lost on writing or reading shows up as a difference.
WordPackInstalled full_pack(std::string id) {
  WordPackInstalled pack;
  pack.id = std::move(id);
  pack.name = "常用词";
  pack.category = "生活";
  pack.description = "说明";
  pack.version = 7;
  pack.sha256 = std::string(64, 'a');
  pack.entry_count = 12;
  pack.enabled = false;
  pack.etag = "\"v7\"";
  pack.downloaded_at = 1'700'000'000'000;
  return pack;
}

// Whether the JSON text has white space outside its strings.
bool white_space_between_tokens(std::string_view text) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the character after a backslash, so an escaped quote does not end the string. In
      // "a\" b" the blank is then still counted as inside.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      return true;
    }
  }
  return false;
}

TEST(WordPackManifest, ReadsLenientlyButCountsEveryFaultAsADamagedAndSoEmptyManifest) {
  WordPackInstalled bare;
  bare.id = "a";
  WordPackManifest only_bare;
  // A pack with only its id set is also the expected value for packs whose other members are
  // missing, so those must read as the struct's defaults.
  only_bare.packs["a"] = bare;
  WordPackManifest only_hot;
  only_hot.hotwords = HotState{};
  WordPackManifest hot_with_values;
  hot_with_values.hotwords = HotState{"e1", 5, 3};
  WordPackManifest negative_time;
  negative_time.packs["a"] = bare;
  // Times are read as signed but kept in an unsigned field, so -5 is held as 2^64 - 5 and is no
  // fault.
  negative_time.packs["a"].downloaded_at = static_cast<std::uint64_t>(-5);
  const WordPackManifest empty;
  struct Case {
    std::string text;
    std::optional<WordPackManifest> expected;  // none: damaged
  };
  // For the hot words, null means none, while {} means a state with default values. For the packs,
  // null is a fault. Unknown members are skipped, yet a duplicate key inside one still damages the
  // file. Numbers must be written as whole numbers, so 1e3 is refused although its value is whole.
  // Many faults stand beside a good pack "a", which shows that nothing is rescued from a damaged
  // file.
  const std::vector<Case> cases = {
      {R"({"packs":{"a":{"id":"a"}}})", only_bare},
      {R"({})", empty},
      {R"( {"hotwords":null} )", empty},
      {R"({"hotwords":{}})", only_hot},
      {R"({"hotwords":{"etag":"e1","refreshed_at":5,"entry_count":3,"more":[1,{"x":2}]}})", hot_with_values},
      {R"({"packs":{"a":{"id":"a","extra":{"deep":[true]}}},"other":1})", only_bare},
      {R"({"packs":{"a":{"id":"a","downloaded_at":-5}}})", negative_time},
      // faults: the whole file is empty
      {R"({"packs":{"a":{"id":"a"},"b":{"name":"no id"}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}}} x)", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}}}{})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","id":"a"}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"},"a":{"id":"a"}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}},"packs":{}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}},"hotwords":{"etag":"x","etag":"y"}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}},"unknown":{"k":1,"k":2}})", std::nullopt},
      {R"({"packs":[]})", std::nullopt},
      {R"({"packs":null})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}},"hotwords":[]})", std::nullopt},
      {R"({"packs":{"a":{"id":1}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","name":3}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","enabled":"true"}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","enabled":1}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","version":-1}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","version":1.5}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","version":1e3}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","version":18446744073709551616}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","entry_count":-1}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a","downloaded_at":9223372036854775808}}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}},"hotwords":{"refreshed_at":"5"}})", std::nullopt},
      {R"({"packs":{"a":{"id":"a"}},"hotwords":{"entry_count":-2}})", std::nullopt},
      {R"([{"packs":{}}])", std::nullopt},
      {"{\"packs\":{\"a\":{\"id\":\"a\",\"name\":\"\xff\"}}}", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The first reading turns damage into an empty manifest, hence value_or. The second keeps the
    // two apart: none for "", an empty manifest for "{}".
    EXPECT_EQ(parse_wordpack_manifest(c.text), c.expected.value_or(empty)) << c.text;
    // The store tells a damaged file from an empty one by this reading.
    EXPECT_EQ(parse_wordpack_manifest_or_none(c.text), c.expected) << c.text;
  }
}

TEST(WordPackManifest, TheLargestNumbersOfEachKindAreRead) {
  // Versions and counts use the full unsigned 64-bit range, while times use the signed one. The
  // lowest time, -2^63, is therefore held as the bit pattern with only the top bit set.
  const WordPackManifest read = parse_wordpack_manifest(
      R"({"packs":{"a":{"id":"a","version":18446744073709551615,"entry_count":18446744073709551615,)"
      R"("downloaded_at":-9223372036854775808}},"hotwords":{"refreshed_at":9223372036854775807}})");
  ASSERT_EQ(read.packs.size(), 1u);
  EXPECT_EQ(read.packs.at("a").version, UINT64_MAX);
  EXPECT_EQ(read.packs.at("a").entry_count, UINT64_MAX);
  EXPECT_EQ(read.packs.at("a").downloaded_at, std::uint64_t{1} << 63);
  ASSERT_TRUE(read.hotwords.has_value());
  EXPECT_EQ(read.hotwords->refreshed_at, static_cast<std::uint64_t>(INT64_MAX));
}

// A pack id becomes <id>.tsv in the language folder: a damaged manifest must not name a file
// elsewhere, so a pack whose key or id is no plain file name is left out and the rest still read.
TEST(WordPackManifest, PacksWhoseKeyOrIdIsNoPlainFileNameAreLeftOut) {
  // The last name gives its length of 3, as the string would otherwise end at the NUL and be a
  // plain "a".
  const std::vector<std::string> unsafe = {"", ".", "..", "../x", "a/b", "a\\b", "c:x", "/abs", std::string("a\0b", 3)};
  for (const std::string& id : unsafe) {
    EXPECT_FALSE(is_file_name_component(id)) << id;
    std::string quoted;
    // Escapes the backslash and the NUL, the two characters in these names that JSON does not
    // allow bare. Unescaped, they would spoil the whole text or change the name, and the test
    // would no longer be about the name.
    for (const char c : id) quoted += c == '\\' ? std::string("\\\\") : c == '\0' ? std::string("\\u0000") : std::string(1, c);
    // The first round uses the bad name as both key and id. The second puts it in the id alone,
    // under the harmless key "bad", so a check of the key would not be enough.
    for (const bool in_key : {true, false}) {
      const std::string key = in_key ? quoted : std::string("bad");
      const std::string text = R"({"packs":{"good":{"id":"good"},")" + key + R"(":{"id":")" + quoted + R"("}}})";
      const WordPackManifest read = parse_wordpack_manifest(text);
      ASSERT_EQ(read.packs.size(), 1u) << text;
      EXPECT_TRUE(read.packs.contains("good")) << text;
    }
  }
  // Dots are refused only when they are the whole name: "..a" and "a." pass, as do blanks and
  // non-ASCII text.
  for (const std::string id : {"a", "..a", "a.", "中文", "a b", "x.tsv"}) EXPECT_TRUE(is_file_name_component(id)) << id;
}

TEST(WordPackManifest, IsWrittenCompactlyWithPacksInIdOrderBeforeTheHotWords) {
  WordPackManifest manifest;
  // "b" goes in before "a", so the expected text below shows that the order follows the ids and
  // not the insertion.
  manifest.packs["b"] = full_pack("b");
  manifest.packs["a"] = full_pack("a");
  manifest.packs["a"].enabled = true;
  manifest.hotwords = HotState{"h", 9, 2};
  const std::string pack_b =
      R"({"id":"b","name":"常用词","category":"生活","description":"说明","version":7,"sha256":")" +
      std::string(64, 'a') +
      R"(","entry_count":12,"enabled":false,"etag":"\"v7\"","downloaded_at":1700000000000})";
  std::string pack_a = pack_b;
  // The 8 is the length of "id":"b" with its quotes. Only the first match is replaced, which is
  // the id at the start.
  pack_a.replace(pack_a.find(R"("id":"b")"), 8, R"("id":"a")");
  pack_a.replace(pack_a.find("false"), 5, "true");
  EXPECT_EQ(serialize_wordpack_manifest(manifest),
            R"({"packs":{"a":)" + pack_a + R"(,"b":)" + pack_b +
                R"(},"hotwords":{"etag":"h","refreshed_at":9,"entry_count":2}})");
  // An empty manifest still writes both members. The packs must be {} here, since the reader takes
  // null for packs as damage.
  EXPECT_EQ(serialize_wordpack_manifest(WordPackManifest{}), R"({"packs":{},"hotwords":null})");
}

TEST(WordPackManifest, WhatIsWrittenReadsBackTheSame) {
  WordPackManifest manifest;
  manifest.packs["p"] = full_pack("p");
  // The s suffix keeps the whole literal. Without it the text would end at the NUL, and the bell
  // and the DEL would never be tested.
  manifest.packs["p"].description = "quote \" backslash \\ tab \t line\nnul \0 bell \x07 del \x7f"s;
  manifest.packs["q"] = full_pack("q");
  // Times that came in negative go out as they came.
  manifest.packs["q"].downloaded_at = static_cast<std::uint64_t>(-1);
  // The time must be written as signed and the count as unsigned. INT64_MIN written as
  // 9223372036854775808 would be past the largest time the reader accepts, and the whole manifest
  // would read as damaged.
  manifest.hotwords = HotState{"ü", static_cast<std::uint64_t>(INT64_MIN), UINT64_MAX};
  const std::string text = serialize_wordpack_manifest(manifest);
  EXPECT_FALSE(white_space_between_tokens(text)) << text;
  // Control characters below 20 hex must be escaped in JSON. DEL (7F) need not be, and it is
  // written as it is.
  EXPECT_NE(text.find(R"(\u0000 bell \u0007 del )" "\x7f"), std::string::npos) << text;
  EXPECT_NE(text.find("\"etag\":\"ü\""), std::string::npos) << "non-ASCII is written as UTF-8";
  EXPECT_EQ(parse_wordpack_manifest(text), manifest) << text;
}

// An item with only its id, as expected where the JSON leaves the other members out.
WordPackMeta meta(std::string id) {
  WordPackMeta item;
  item.id = std::move(id);
  return item;
}

TEST(WordPackCatalog, ReadsTheItemsInTheServersOrder) {
  WordPackMeta full;
  full.id = "p1";
  full.lang = "zh";
  full.name = "常用词";
  full.category = "生活";
  full.description = "说明";
  full.version = 3;
  full.entry_count = 18446744073709551615u;
  full.sha256 = "AB";
  full.size = 12;
  struct Case {
    std::string text;
    std::vector<WordPackMeta> items;
  };
  // A missing list and an empty one both give no items. Unknown members are ignored in the
  // catalogue and in an item. Unusable ids such as ".." pass through, so code that calls the
  // parser directly must check them before making file names.
  const std::vector<Case> cases = {
      {"{}", {}},
      {R"( {"items":[]} )", {}},
      {R"({"items":[{"id":"b"},{"id":"a","unknown":{"k":[1]}}],"total":2})", {meta("b"), meta("a")}},
      {R"({"items":[{"id":"p1","lang":"zh","name":"常用词","category":"生活","description":"说明","version":3,)"
       R"("entry_count":18446744073709551615,"sha256":"AB","size":12}]})",
       {full}},
      // ids are filtered by the client, not here
      {R"({"items":[{"id":""},{"id":".."}]})", {meta(""), meta("..")}},
  };
  for (const Case& c : cases) {
    const auto items = parse_wordpack_catalog(c.text);
    // The streamed message is evaluated only when the assertion fails, so error() is not called on
    // a result that holds a value.
    ASSERT_TRUE(items.has_value()) << c.text << ": " << items.error();
    EXPECT_EQ(*items, c.items) << c.text;
  }
}

// Unlike the manifest reader, which can fall back to an empty value, this one returns a message.
// One bad item fails the whole list, as in [{"id":"a"},3]. The limits are strict too:
// 18446744073709551616 is one past the largest unsigned 64-bit number, and a size in quotes is not
// converted.
TEST(WordPackCatalog, AnyFaultIsDescribed) {
  const std::vector<std::string> faults = {
      "",
      "not json",
      R"({"items":[]} x)",
      R"({"items":[],"items":[]})",
      R"({"items":[{"id":"a","id":"b"}]})",
      R"({"items":[{"name":"no id"}]})",
      R"({"items":[{"id":7}]})",
      R"({"items":[{"id":null}]})",
      R"({"items":[{"id":"a","name":1}]})",
      R"({"items":[{"id":"a","lang":false}]})",
      R"({"items":[{"id":"a","version":-1}]})",
      R"({"items":[{"id":"a","entry_count":1.5}]})",
      R"({"items":[{"id":"a","size":"3"}]})",
      R"({"items":[{"id":"a","version":18446744073709551616}]})",
      R"({"items":[{"id":"a"},3]})",
      R"({"items":{}})",
      R"({"items":null})",
      R"([{"id":"a"}])",
      "{\"items\":[{\"id\":\"\xff\"}]}",
  };
  for (const std::string& text : faults) {
    const auto items = parse_wordpack_catalog(text);
    ASSERT_FALSE(items.has_value()) << text;
    EXPECT_FALSE(items.error().empty()) << text;
  }
}

TEST(WordPackEntryCount, CountsLinesWithTextThatDoNotStartWithAHash) {
  struct Case {
    std::string text;
    std::uint64_t count;
  };
  // In the first case "a", "  #y" and "b" count, which makes 3. The hash is looked for at the very
  // start of the untrimmed line, so an indented one is text. A line holding only white space is
  // skipped, and that includes the carriage return left over when "\r\n" is split at the line
  // feed. The last line counts with or without a line break after it.
  const std::vector<Case> cases = {
      {"a\n\n  \n#x\n  #y\nb\r\n", 3},
      {"", 0},
      {"word", 1},
      {"word\n", 1},
      {"\n\n\n", 0},
      {"a\nb", 2},
      {"a\r\nb\r\n", 2},
      {"\r\n\r\n", 0},
      {"#only\n#comments", 0},
      {"\xE3\x80\x80\n\xC2\xA0\t\n", 0},     // ideographic and no-break spaces are white space
      {"\xE3\x80\x80#x\n", 1},               // a hash after a blank is text
      {"词\t1\n词二\t2\n", 2},
      {"\r", 0},
      {"x\ry\n", 1},                         // a carriage return alone breaks no line
  };
  for (const Case& c : cases) EXPECT_EQ(wordpack_entry_count(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace tavn
