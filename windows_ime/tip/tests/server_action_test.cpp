// SPDX-License-Identifier: Apache-2.0
#include "server_action.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ipc/message_codecs.h"
#include "json_value.h"
#include "utf16_text.h"

namespace tavn::tip {

// Failures show the fields, not the record's bytes.
void PrintTo(const ServerAction& a, std::ostream* out) {
  *out << "{kind " << static_cast<int>(a.kind) << " generation " << a.generation << " candidate_revision "
       << a.candidate_revision << " epoch " << a.epoch << " capture " << a.capture << " revision " << a.revision
       << " finished " << a.finished << " delete_before " << a.delete_before << " caret_back " << a.caret_back
       << " text \"" << toUtf8(a.text) << "\" index " << a.index << " delta " << a.delta << " keys [";
  for (const auto& key : a.keys) *out << key.id << ":" << key.vk << ":" << key.mods << " ";
  *out << "] host_window " << a.host_window << " id \"" << a.id << "\"}";
}

namespace {

using K = ServerActionKind;

constexpr std::uint64_t kEpoch = 0xFEDCBA9876543210;
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

using Members = std::vector<std::pair<std::string, std::string>>;  // name, JSON value

std::string event_reply(std::string_view tag, const Members& members) {
  std::string text = R"({"t":"Event","event":{"e":")" + std::string(tag) + "\"";
  for (const auto& [name, value] : members) text += ",\"" + name + "\":" + value;
  return text + "}}";
}

// An action of the kind with the fields the case sets; the others keep their defaults.
ServerAction action(
    K kind, void (*fill)(ServerAction&) = [](ServerAction&) {}) {
  ServerAction a;
  a.kind = kind;
  fill(a);
  return a;
}

struct Read {
  bool ok = false;
  std::optional<ServerAction> action;
};

// The result and the action; the action starts filled so that a reply giving none shows it.
Read read(std::string_view text) {
  const json::ValuePtr reply = json::parse(text.data(), text.size());
  if (!reply) {
    ADD_FAILURE() << "not JSON: " << text;
    return {};
  }
  Read result;
  result.action = action(K::Commit, [](ServerAction& a) { a.text = u"stale"; });
  result.ok = read_server_event(*reply, kEpoch, result.action);
  return result;
}

enum class Type { U64, NonZeroU64, Text, NonEmptyText };

struct RequiredMember {
  const char* name;
  Type type;
};

struct EventRule {
  const char* tag;
  Members members;  // a valid event's members
  std::vector<RequiredMember> required;
  ServerAction expected;  // what they read as, epoch aside
};

std::vector<EventRule> event_rules() {
  return {
      {"EngineReady",
       {{"lang", R"("mvf")"}, {"generation", "18446744073709551615"}},
       {{"lang", Type::Text}, {"generation", Type::U64}},
       action(K::EngineReady,
              [](ServerAction& a) {
                a.generation = kU64Max;
                a.text = u"mvf";
              })},
      {"InputReady",
       {{"generation", "7"}},
       {{"generation", Type::U64}},
       action(K::InputReady, [](ServerAction& a) { a.generation = 7; })},
      {"CandidatesReady",
       {{"generation", "3"}, {"revision", "18446744073709551614"}},
       {{"generation", Type::U64}, {"revision", Type::U64}},
       action(K::CandidatesReady,
              [](ServerAction& a) {
                a.generation = 3;
                a.revision = kU64Max - 1;
              })},
      {"VoiceRevision",
       {{"capture", "9"}, {"revision", "2"}, {"text", R"("\u1830\u1820")"}, {"finished", "true"}},
       {{"capture", Type::U64}, {"revision", Type::U64}, {"text", Type::Text}},
       action(K::VoiceRevision,
              [](ServerAction& a) {
                a.capture = 9;
                a.revision = 2;
                a.finished = true;
                a.text = u"\u1830\u1820";
              })},
      {"EmojiPanelCommit",
       {{"capture", "5"}, {"text", "\"\xF0\x9F\x98\x80\""}, {"caret_back", "1"}},
       {{"capture", Type::NonZeroU64}, {"text", Type::NonEmptyText}},
       action(K::EmojiPanelCommit,
              [](ServerAction& a) {
                a.capture = 5;
                a.caret_back = 1;
                a.text = u"\U0001F600";
              })},
      {"EmojiPanelCancel",
       {{"capture", "18446744073709551615"}},
       {{"capture", Type::NonZeroU64}},
       action(K::EmojiPanelCancel, [](ServerAction& a) { a.capture = kU64Max; })},
      {"TranslationPanelCommit",
       {{"capture", "6"}, {"text", "\"\xE4\xBD\xA0\xE5\xA5\xBD\""}},
       {{"capture", Type::NonZeroU64}, {"text", Type::NonEmptyText}},
       action(K::TranslationPanelCommit,
              [](ServerAction& a) {
                a.capture = 6;
                a.text = u"\u4F60\u597D";
              })},
      {"TranslationPanelCancel",
       {{"capture", "1"}},
       {{"capture", Type::NonZeroU64}},
       action(K::TranslationPanelCancel, [](ServerAction& a) { a.capture = 1; })},
      {"Commit",
       {{"delete_before", "2"}, {"text", R"("ab")"}},
       {},
       action(K::Commit,
              [](ServerAction& a) {
                a.delete_before = 2;
                a.text = u"ab";
              })},
      {"RequestSelection", {}, {}, action(K::RequestSelection)},
      {"OpenUrl",
       {{"url", R"("https://example.org/a?b=1")"}},
       {},
       action(K::OpenUrl, [](ServerAction& a) { a.text = u"https://example.org/a?b=1"; })},
      {"Notice", {{"message", R"("saved")"}}, {}, action(K::Notice, [](ServerAction& a) { a.text = u"saved"; })},
      {"CandidateClick",
       {{"candidate_revision", "11"}, {"index", "3"}},
       {{"candidate_revision", Type::U64}},
       action(K::CandidateClick,
              [](ServerAction& a) {
                a.candidate_revision = 11;
                a.index = 3;
              })},
      {"CandidatePage",
       {{"candidate_revision", "12"}, {"delta", "-1"}},
       {{"candidate_revision", Type::U64}},
       action(K::CandidatePage,
              [](ServerAction& a) {
                a.candidate_revision = 12;
                a.delta = -1;
              })},
      {"CandidateExpand",
       {{"candidate_revision", "18446744073709551615"}},
       {{"candidate_revision", Type::U64}},
       action(K::CandidateExpand, [](ServerAction& a) { a.candidate_revision = kU64Max; })},
      {"CandidateUnlearn",
       {{"candidate_revision", "14"}, {"index", "2"}},
       {{"candidate_revision", Type::U64}},
       action(K::CandidateUnlearn,
              [](ServerAction& a) {
                a.candidate_revision = 14;
                a.index = 2;
              })},
      // The id stays UTF-8: it names an action, it is never shown.
      {"InvokeAction",
       {{"id", "\"emoji-\xC3\xA9\""}},
       {{"id", Type::NonEmptyText}},
       action(K::InvokeAction, [](ServerAction& a) { a.id = "emoji-\xC3\xA9"; })},
      {"InvokeInputTool",
       {{"host_window", "18446744073709551615"}, {"id", R"("voice")"}},
       {{"host_window", Type::NonZeroU64}, {"id", Type::NonEmptyText}},
       action(K::InvokeAction,
              [](ServerAction& a) {
                a.host_window = kU64Max;
                a.id = "voice";
              })},
      {"ActivateLang", {{"lang", R"("zh")"}}, {}, action(K::ActivateLang, [](ServerAction& a) { a.text = u"zh"; })},
      {"PreservedKeys",
       {{"keys", R"([{"id":"ocr","vk":79,"mods":3}])"}},
       {},
       action(K::PreservedKeys,
              [](ServerAction& a) {
                a.keys = {{"ocr", 79, 3}};
              })},
  };
}

Members without(const Members& members, const std::string& name) {
  Members left;
  for (const auto& member : members) {
    if (member.first != name) left.push_back(member);
  }
  return left;
}

Members with(const Members& members, const std::string& name, const std::string& value) {
  Members changed = without(members, name);
  changed.emplace_back(name, value);
  return changed;
}

std::vector<std::string> malformed_values(Type type) {
  switch (type) {
    case Type::U64: return {R"("7")", "-1", "1.5", "7.0", "18446744073709551616", "true", "null", "{}"};
    case Type::NonZeroU64: return {"0", R"("7")", "-1", "1.5", "true", "null"};
    case Type::Text: return {"7", "true", "null", R"(["a"])", "{}"};
    case Type::NonEmptyText: return {R"("")", "7", "null", R"(["a"])"};
  }
  return {};
}

// Zero and the empty text are values like any other where the rule asks for no more than the type.
std::optional<std::string> plain_value(Type type) {
  if (type == Type::U64) return "0";
  if (type == Type::Text) return R"("")";
  return std::nullopt;
}

TEST(ServerActionRead, ReadsEveryEventWithTheEpoch) {
  const std::vector<EventRule> rules = event_rules();
  ASSERT_EQ(rules.size(), 20u);
  for (const auto& rule : rules) {
    SCOPED_TRACE(rule.tag);
    ServerAction expected = rule.expected;
    expected.epoch = kEpoch;
    const Read result = read(event_reply(rule.tag, rule.members));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.action, expected);
  }
}

TEST(ServerActionRead, AMissingOrMalformedRequiredMemberIsAnError) {
  for (const auto& rule : event_rules()) {
    for (const auto& member : rule.required) {
      SCOPED_TRACE(testing::Message() << rule.tag << "." << member.name);
      EXPECT_FALSE(read(event_reply(rule.tag, without(rule.members, member.name))).ok) << "missing";
      for (const std::string& value : malformed_values(member.type)) {
        EXPECT_FALSE(read(event_reply(rule.tag, with(rule.members, member.name, value))).ok) << value;
      }
      if (const auto value = plain_value(member.type)) {
        const Read result = read(event_reply(rule.tag, with(rule.members, member.name, *value)));
        EXPECT_TRUE(result.ok && result.action) << *value;
      }
    }
  }
}

TEST(ServerActionRead, OptionalMembersTakeTheirDefaults) {
  const struct {
    const char* tag;
    Members members;
    ServerAction expected;
  } cases[] = {
      {"Commit", {}, action(K::Commit)},
      {"Commit", {{"delete_before", R"("3")"}, {"text", "5"}}, action(K::Commit)},
      {"VoiceRevision",
       {{"capture", "1"}, {"revision", "0"}, {"text", R"("")"}},
       action(K::VoiceRevision, [](ServerAction& a) { a.capture = 1; })},
      {"VoiceRevision",
       {{"capture", "1"}, {"revision", "0"}, {"text", R"("")"}, {"finished", "1"}},
       action(K::VoiceRevision, [](ServerAction& a) { a.capture = 1; })},
      {"EmojiPanelCommit",
       {{"capture", "1"}, {"text", R"("a")"}},
       action(K::EmojiPanelCommit,
              [](ServerAction& a) {
                a.capture = 1;
                a.text = u"a";
              })},
      {"OpenUrl", {}, action(K::OpenUrl)},
      {"Notice", {{"message", "null"}}, action(K::Notice)},
      {"ActivateLang", {}, action(K::ActivateLang)},
      {"CandidateClick", {{"candidate_revision", "0"}}, action(K::CandidateClick)},
      {"CandidatePage", {{"candidate_revision", "0"}, {"delta", "true"}}, action(K::CandidatePage)},
      {"CandidateUnlearn", {{"candidate_revision", "0"}}, action(K::CandidateUnlearn)},
      {"PreservedKeys", {}, action(K::PreservedKeys)},
      // Members other events carry are not read into this one.
      {"RequestSelection",
       {{"text", R"("a")"}, {"capture", "4"}, {"generation", "5"}, {"id", R"("x")"}},
       action(K::RequestSelection)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(event_reply(c.tag, c.members));
    ServerAction expected = c.expected;
    expected.epoch = kEpoch;
    const Read result = read(event_reply(c.tag, c.members));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.action, expected);
  }
}

// Counts are kept in 32 bits: a huge number takes the nearest bound instead of wrapping.
TEST(ServerActionRead, CountsTruncateAndSaturateTo32Bits) {
  const Members revision{{"candidate_revision", "1"}};
  const Members emoji{{"capture", "1"}, {"text", R"("a")"}};
  const struct {
    const char* tag;
    Members members;
    const char* name;
    const char* value;
    std::int32_t ServerAction::*field;
    std::int32_t expected;
  } cases[] = {
      {"Commit", {}, "delete_before", "1e300", &ServerAction::delete_before, kI32Max},
      {"Commit", {}, "delete_before", "-1e300", &ServerAction::delete_before, kI32Min},
      {"Commit", {}, "delete_before", "4294967295", &ServerAction::delete_before, kI32Max},
      {"Commit", {}, "delete_before", "2.9", &ServerAction::delete_before, 2},
      {"Commit", {}, "delete_before", "-5", &ServerAction::delete_before, -5},
      {"CandidateClick", revision, "index", "1e300", &ServerAction::index, kI32Max},
      {"CandidateClick", revision, "index", "-1e300", &ServerAction::index, kI32Min},
      {"CandidateClick", revision, "index", "4.5", &ServerAction::index, 4},
      {"CandidateUnlearn", revision, "index", "1e300", &ServerAction::index, kI32Max},
      {"CandidateUnlearn", revision, "index", "-1e300", &ServerAction::index, kI32Min},
      {"CandidatePage", revision, "delta", "1e300", &ServerAction::delta, kI32Max},
      {"CandidatePage", revision, "delta", "-1e300", &ServerAction::delta, kI32Min},
      {"CandidatePage", revision, "delta", "-2.9", &ServerAction::delta, -2},
      {"EmojiPanelCommit", emoji, "caret_back", "-3", &ServerAction::caret_back, 0},
      {"EmojiPanelCommit", emoji, "caret_back", "-1e300", &ServerAction::caret_back, 0},
      {"EmojiPanelCommit", emoji, "caret_back", "1e300", &ServerAction::caret_back, kI32Max},
      {"EmojiPanelCommit", emoji, "caret_back", "2.5", &ServerAction::caret_back, 2},
  };
  for (const auto& c : cases) {
    const std::string reply = event_reply(c.tag, with(c.members, c.name, c.value));
    SCOPED_TRACE(reply);
    const Read result = read(reply);
    ASSERT_TRUE(result.ok && result.action);
    EXPECT_EQ((*result.action).*c.field, c.expected);
  }
}

TEST(ServerActionRead, PreservedKeysKeepTheEntriesWithAnId) {
  const struct {
    const char* keys;
    std::vector<PreservedKeyBinding> expected;
  } cases[] = {
      {R"([{"id":"emoji","vk":190,"mods":2},{"id":"abcdefghijklmnopqrstuvwxyz","vk":65},{"vk":66},"x",null,)"
       R"({"id":7},{"id":"bounds","vk":1e300,"mods":-1e300},{"id":"","mods":"2"}])",
       {{"emoji", 190, 2}, {"abcdefghijklmnopqrstuvw", 65, 0}, {"bounds", kI32Max, kI32Min}, {"", 0, 0}}},
      {"[]", {}},
      {R"({"id":"a","vk":1})", {}},
      {R"("a")", {}},
      {"null", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Read result = read(event_reply("PreservedKeys", {{"keys", c.keys}}));
    ASSERT_TRUE(result.ok && result.action);
    EXPECT_EQ(result.action->kind, K::PreservedKeys);
    EXPECT_EQ(result.action->keys, c.expected);
  }
}

TEST(ServerActionRead, AReplyWithoutAKnownEventIsNoActionAndNoError) {
  for (const char* reply :
       {R"({"t":"Event"})", R"({"t":"Event","event":{}})", R"({"t":"Event","event":{"e":5}})",
        R"({"t":"Event","event":"Commit"})", R"({"t":"Event","e":"Commit","text":"a"})",
        R"({"t":"Event","event":{"e":"Unknown","capture":0}})", R"({"t":"Event","event":{"e":"commit","text":"a"}})",
        R"({"t":"Event","event":{"e":"InvokeInputTool ","id":"a","host_window":1}})",
        R"({"t":"Event","event":{"e":"Control"}})", R"({"t":"Event","event":{"e":""}})"}) {
    SCOPED_TRACE(reply);
    const Read result = read(reply);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.action, std::nullopt);
  }
}

// What the service writes, the text service reads with the same values.
TEST(ServerActionFromService, ReadsEveryEventTheServiceEncodes) {
  namespace ev = tavn::server_event;
  const std::string mongolian = "\xE1\xA0\xB0\xE1\xA0\xA0";  // two units
  const struct {
    ServerEvent sent;
    ServerAction expected;
  } cases[] = {
      {ev::EngineReady{"mn_cyrl", kU64Max}, action(K::EngineReady,
                                                   [](ServerAction& a) {
                                                     a.generation = kU64Max;
                                                     a.text = u"mn_cyrl";
                                                   })},
      {ev::CandidatesReady{kU64Max - 1, kU64Max}, action(K::CandidatesReady,
                                                         [](ServerAction& a) {
                                                           a.generation = kU64Max - 1;
                                                           a.revision = kU64Max;
                                                         })},
      {ev::InputReady{0}, action(K::InputReady)},
      {ev::VoiceRevision{kU64Max, 3, mongolian, true}, action(K::VoiceRevision,
                                                              [](ServerAction& a) {
                                                                a.capture = kU64Max;
                                                                a.revision = 3;
                                                                a.finished = true;
                                                                a.text = u"\u1830\u1820";
                                                              })},
      {ev::EmojiPanelCommit{1, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 2}, action(K::EmojiPanelCommit,
                                                                              [](ServerAction& a) {
                                                                                a.capture = 1;
                                                                                a.caret_back = 2;
                                                                                a.text = u"\U0001F44D\U0001F3FD";
                                                                              })},
      {ev::EmojiPanelCommit{2, "a", 0}, action(K::EmojiPanelCommit,
                                               [](ServerAction& a) {
                                                 a.capture = 2;
                                                 a.text = u"a";
                                               })},
      {ev::EmojiPanelCancel{kU64Max}, action(K::EmojiPanelCancel, [](ServerAction& a) { a.capture = kU64Max; })},
      {ev::TranslationPanelCommit{7, "\xE4\xBD\xA0\xE5\xA5\xBD"}, action(K::TranslationPanelCommit,
                                                                         [](ServerAction& a) {
                                                                           a.capture = 7;
                                                                           a.text = u"\u4F60\u597D";
                                                                         })},
      {ev::TranslationPanelCancel{8}, action(K::TranslationPanelCancel, [](ServerAction& a) { a.capture = 8; })},
      {ev::Commit{3, "say \"hi\"\n"}, action(K::Commit,
                                             [](ServerAction& a) {
                                               a.delete_before = 3;
                                               a.text = u"say \"hi\"\n";
                                             })},
      {ev::Commit{0, ""}, action(K::Commit)},
      {ev::RequestSelection{}, action(K::RequestSelection)},
      {ev::OpenUrl{"https://example.org/?q=a&b=\\"},
       action(K::OpenUrl, [](ServerAction& a) { a.text = u"https://example.org/?q=a&b=\\"; })},
      {ev::Notice{mongolian}, action(K::Notice, [](ServerAction& a) { a.text = u"\u1830\u1820"; })},
      {ev::CandidateClick{9, kU64Max}, action(K::CandidateClick,
                                              [](ServerAction& a) {
                                                a.candidate_revision = kU64Max;
                                                a.index = 9;
                                              })},
      {ev::CandidatePage{-1, 4}, action(K::CandidatePage,
                                        [](ServerAction& a) {
                                          a.candidate_revision = 4;
                                          a.delta = -1;
                                        })},
      {ev::CandidatePage{kI32Min, 5}, action(K::CandidatePage,
                                             [](ServerAction& a) {
                                               a.candidate_revision = 5;
                                               a.delta = kI32Min;
                                             })},
      {ev::CandidateExpand{kU64Max},
       action(K::CandidateExpand, [](ServerAction& a) { a.candidate_revision = kU64Max; })},
      {ev::CandidateUnlearn{kI32Max, 6}, action(K::CandidateUnlearn,
                                                [](ServerAction& a) {
                                                  a.candidate_revision = 6;
                                                  a.index = kI32Max;
                                                })},
      {ev::InvokeAction{"writing_tool"}, action(K::InvokeAction, [](ServerAction& a) { a.id = "writing_tool"; })},
      {ev::InvokeInputTool{"ocr", kU64Max}, action(K::InvokeAction,
                                                   [](ServerAction& a) {
                                                     a.host_window = kU64Max;
                                                     a.id = "ocr";
                                                   })},
      {ev::PreservedKeys{{{"emoji", 190, 2}, {"voice", 0, 0}}}, action(K::PreservedKeys,
                                                                       [](ServerAction& a) {
                                                                         a.keys = {{"emoji", 190, 2}, {"voice", 0, 0}};
                                                                       })},
      {ev::PreservedKeys{}, action(K::PreservedKeys)},
      {ev::ActivateLang{"mvf"}, action(K::ActivateLang, [](ServerAction& a) { a.text = u"mvf"; })},
  };
  std::set<std::size_t> kinds_sent;
  for (const auto& c : cases) {
    std::string text;
    encode_response(response::Event{c.sent}, text);
    SCOPED_TRACE(text);
    kinds_sent.insert(c.sent.index());
    ServerAction expected = c.expected;
    expected.epoch = kEpoch;
    const Read result = read(text);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.action, expected);
  }
  EXPECT_EQ(kinds_sent.size(), std::variant_size_v<ServerEvent::Base>);
}

}  // namespace
}  // namespace tavn::tip
