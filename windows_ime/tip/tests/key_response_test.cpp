// SPDX-License-Identifier: Apache-2.0
#include "key_response.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ipc/message_codecs.h"
#include "json_value.h"
#include "utf16_text.h"

namespace tavn::tip {

// Failures show the fields, not the record's bytes.
void PrintTo(const KeyResponse& r, std::ostream* out) {
  const auto optional = [](const auto& value) { return value ? std::to_string(*value) : std::string("-"); };
  *out << "{eaten " << r.eaten << " native " << (r.requested_native_mode ? optional(r.requested_native_mode) : "-")
       << " delete_before " << r.delete_before << " commit " << r.has_commit_text << " \"" << toUtf8(r.commit_text)
       << "\" caret_back " << r.caret_back << " host " << r.has_host_key << " " << r.host_vk << "/" << r.host_key_flags
       << "/" << r.host_mods << "/" << r.host_key_up << " space " << r.candidate_space << " composing "
       << r.has_composing << " \"" << toUtf8(r.composing) << "\" visible " << r.candidates_visible << " candidates [";
  for (const auto& candidate : r.candidates) *out << '"' << toUtf8(candidate) << "\" ";
  *out << "] revision " << optional(r.candidate_revision) << " token " << optional(r.commit_token) << " target "
       << (r.commit_target ? std::to_string(r.commit_target->start) + "-" + std::to_string(r.commit_target->end) : "-")
       << " pending " << r.candidates_pending << " more " << r.has_more << " selected " << r.selected << " batch "
       << r.batch.size() << "}";
}

namespace {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// The record the reply reads as, or nothing when parseKeyReply refuses it.
std::optional<KeyResponse> read_reply(std::string_view text, KeyResponse record = {}) {
  const json::ValuePtr reply = json::parse(text.data(), text.size());
  if (!reply) {
    ADD_FAILURE() << "not JSON: " << text;
    return std::nullopt;
  }
  if (!parseKeyReply(*reply, record)) return std::nullopt;
  return record;
}

// A single KeyResponse reply with these members after its tag.
std::string key_response(std::string_view members) {
  return std::string(R"({"t":"KeyResponse")") + (members.empty() ? "" : ",") + std::string(members) + "}";
}

// A record with the fields the case sets; the others keep their defaults.
template <class Fill>
KeyResponse record(Fill fill) {
  KeyResponse r;
  fill(r);
  return r;
}

std::string host_key(std::uint64_t vk, std::uint64_t mods, bool key_up, std::uint64_t flags = 0) {
  return R"("host_key":{"vk":)" + std::to_string(vk) + R"(,"key_flags":)" + std::to_string(flags) + R"(,"mods":)" +
         std::to_string(mods) + R"(,"key_up":)" + (key_up ? "true" : "false") + "}";
}

TEST(KeyResponseParse, ReadsEachMemberIntoItsField) {
  const struct {
    const char* name;
    std::string reply;
    KeyResponse expected;
  } cases[] = {
      {"nothing but the tag", key_response(""), {}},
      {"every member",
       key_response(R"("requested_native_mode":true,"eaten":true,"delete_before":2,"commit_text":"\u1820\u182e",)"
                    R"("caret_back":1,"candidate_space":true,"composing":"ni","candidates_visible":true,)"
                    R"("candidates_pending":true,"has_more":true,"candidate_revision":18446744073709551615,)"
                    R"("commit_token":0,"commit_target":{"start":1,"end":2},"selected":1,"page":2,"page_count":3,)"
                    R"("candidates":[{"text":"a","score":-1.5,"label":"1"},{"text":"b","display":"B"}])"),
       record([](KeyResponse& r) {
         r.eaten = true;
         r.requested_native_mode = true;
         r.delete_before = 2;
         r.has_commit_text = true;
         r.commit_text = u"\u1820\u182e";
         r.caret_back = 1;
         r.candidate_space = true;
         r.has_composing = true;
         r.composing = u"ni";
         r.candidates_visible = true;
         r.candidates = {u"a", u"B"};
         r.candidate_revision = kU64Max;
         r.commit_token = 0;
         r.commit_target = CommitTarget{1, 2};
         r.candidates_pending = true;
         r.has_more = true;
         r.selected = 1;
       })},
      {"native mode false is kept apart from absent", key_response(R"("requested_native_mode":false)"),
       record([](KeyResponse& r) { r.requested_native_mode = false; })},
      {"counts below zero", key_response(R"("delete_before":-3,"caret_back":-0.5)"), {}},
      {"only the integer part counts", key_response(R"("delete_before":2.9,"caret_back":7.99)"),
       record([](KeyResponse& r) {
         r.delete_before = 2;
         r.caret_back = 7;
       })},
      {"counts beyond 32 bits stop at the bound", key_response(R"("delete_before":1e300,"caret_back":4294967296)"),
       record([](KeyResponse& r) {
         r.delete_before = kU32Max;
         r.caret_back = kU32Max;
       })},
      {"counts that are no numbers", key_response(R"("delete_before":"4","caret_back":true)"), {}},
      {"flags that are no booleans", key_response(R"("eaten":1,"candidate_space":"true","has_more":null)"), {}},
      {"empty texts are still texts", key_response(R"("commit_text":"","composing":"")"),
       record([](KeyResponse& r) { r.has_commit_text = r.has_composing = true; })},
      {"texts that are no strings are ignored", key_response(R"("commit_text":5,"composing":["a"])"), {}},
      {"non-ASCII texts in UTF-16", key_response("\"commit_text\":\"\xF0\x9F\x98\x80\xE4\xB8\xAD\""),
       record([](KeyResponse& r) {
         r.has_commit_text = true;
         r.commit_text = u"\U0001F600\u4E2D";
       })},
      {"candidate display, else text, else skipped",
       key_response(R"("candidates":[{"text":"t"},{"display":"d"},{"score":1},{"display":5,"text":"c"},"s",null,7,)"
                    R"({"text":"x","display":"shown"}])"),
       record([](KeyResponse& r) {
         r.candidates = {u"t", u"d", u"c", u"shown"};
       })},
      {"candidates that are no array", key_response(R"("candidates":{"text":"a"})"), {}},
      {"selected 0 with no candidates", key_response(R"("selected":0)"), {}},
      {"selected the last candidate", key_response(R"("candidates":[{"text":"a"},{"text":"b"}],"selected":1)"),
       record([](KeyResponse& r) {
         r.candidates = {u"a", u"b"}, r.selected = 1;
       })},
      {"commit target to the end, counted in UTF-16 units",
       key_response("\"commit_text\":\"\xF0\x9F\x98\x80"
                    "a\",\"commit_target\":{\"start\":0,\"end\":3}"),
       record([](KeyResponse& r) {
         r.has_commit_text = true;
         r.commit_text = u"\U0001F600a";
         r.commit_target = CommitTarget{0, 3};
       })},
      {"empty commit target", key_response(R"("commit_text":"","commit_target":{"start":0,"end":0})"),
       record([](KeyResponse& r) {
         r.has_commit_text = true;
         r.commit_target = CommitTarget{0, 0};
       })},
      {"host key with a delete count read as 0", key_response(host_key(8, 0, false) + R"(,"delete_before":-1)"),
       record([](KeyResponse& r) {
         r.has_host_key = true;
         r.host_vk = 8;
       })},
      {"host key flags and modifiers kept", key_response(host_key(37, 4294967295, true, 4294967295)),
       record([](KeyResponse& r) {
         r.has_host_key = true;
         r.host_vk = 37;
         r.host_key_flags = r.host_mods = kU32Max;
         r.host_key_up = true;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_reply(c.reply), c.expected);
  }
}

TEST(KeyResponseParse, RefusesAResponseThatBreaksARule) {
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"native mode not boolean", key_response(R"("requested_native_mode":1)")},
      {"revision with a fraction", key_response(R"("candidate_revision":1.5)")},
      {"negative revision", key_response(R"("candidate_revision":-1)")},
      {"revision beyond 64 bits", key_response(R"("candidate_revision":18446744073709551616)")},
      {"revision as a string", key_response(R"("candidate_revision":"5")")},
      {"revision null", key_response(R"("candidate_revision":null)")},
      {"token with a fraction", key_response(R"("commit_token":2.0)")},
      {"negative token", key_response(R"("commit_token":-3)")},
      {"target without commit text", key_response(R"("commit_target":{"start":0,"end":0})")},
      {"target beyond the text's UTF-16 units",
       key_response(R"("commit_text":"ab","commit_target":{"start":0,"end":3})")},
      // Three UTF-8 bytes but one UTF-16 unit.
      {"target measured in bytes",
       key_response("\"commit_text\":\"\xE4\xB8\xAD\",\"commit_target\":{\"start\":0,\"end\":3}")},
      {"target start after its end", key_response(R"("commit_text":"abc","commit_target":{"start":2,"end":1})")},
      {"target not an object", key_response(R"("commit_text":"abc","commit_target":[0,1])")},
      {"target without start", key_response(R"("commit_text":"abc","commit_target":{"end":1})")},
      {"target with a negative start", key_response(R"("commit_text":"abc","commit_target":{"start":-1,"end":1})")},
      {"target with a text that is no string", key_response(R"("commit_text":1,"commit_target":{"start":0,"end":0})")},
      {"selected past the candidates", key_response(R"("candidates":[{"text":"a"},{"text":"b"}],"selected":2)")},
      {"selected with no candidates", key_response(R"("selected":1)")},
      {"selected counting a skipped entry", key_response(R"("candidates":[{"text":"a"},{"score":1}],"selected":1)")},
      {"negative selected", key_response(R"("candidates":[{"text":"a"}],"selected":-1)")},
      {"selected as a string", key_response(R"("candidates":[{"text":"a"}],"selected":"0")")},
      {"host key with commit text", key_response(host_key(8, 0, false) + R"(,"commit_text":"")")},
      {"host key with a commit text that is no string", key_response(host_key(8, 0, false) + R"(,"commit_text":5)")},
      {"host key with composing", key_response(host_key(8, 0, false) + R"(,"composing":"")")},
      {"host key after a deletion", key_response(host_key(8, 0, false) + R"(,"delete_before":1)")},
      {"host key not an object", key_response(R"("host_key":8)")},
      {"host key without vk", key_response(R"("host_key":{"key_flags":0,"mods":0,"key_up":false})")},
      {"host key vk as a string", key_response(R"("host_key":{"vk":"8","key_flags":0,"mods":0,"key_up":false})")},
      {"host key vk with a fraction", key_response(R"("host_key":{"vk":8.0,"key_flags":0,"mods":0,"key_up":false})")},
      {"host key without flags", key_response(R"("host_key":{"vk":8,"mods":0,"key_up":false})")},
      {"host key without mods", key_response(R"("host_key":{"vk":8,"key_flags":0,"key_up":false})")},
      {"host key without key_up", key_response(R"("host_key":{"vk":8,"key_flags":0,"mods":0})")},
      {"host key key_up not boolean", key_response(R"("host_key":{"vk":8,"key_flags":0,"mods":0,"key_up":0})")},
      {"host key flags beyond 32 bits", key_response(host_key(8, 0, false, std::uint64_t{1} << 32))},
      {"host key mods beyond 32 bits", key_response(host_key(8, std::uint64_t{1} << 32, false))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_reply(c.reply), std::nullopt) << c.reply;
  }
}

// Only caret moves and deletions, or a Ctrl letter (or a letter's release) the service holds a
// token for, may go back to the application.
TEST(KeyResponseParse, HandsBackOnlyTheAllowedHostKeys) {
  const struct {
    std::uint64_t vk;
    std::uint64_t mods;
    bool key_up;
    bool token;
    bool allowed;
  } cases[] = {
      {8, 0, false, false, true},                                   // Backspace
      {35, 0, false, false, true},                                  // End
      {36, 1, false, false, true},                                  // Home with Shift
      {37, 7, true, false, true},                                   // Left, any modifiers
      {39, 0, false, false, true},                                  // Right
      {46, 2, false, false, true},                                  // Delete
      {38, 0, false, true, false},                                  // Up
      {40, 0, false, true, false},                                  // Down
      {13, 0, false, true, false},                                  // Enter
      {9, 0, false, true, false},                                   // Tab
      {264, 0, false, true, false},                                 // Backspace plus 256
      {67, 2, false, true, true},                                   // Ctrl+C
      {67, 2, false, false, false},                                 // Ctrl+C without a token
      {67, 3, false, true, false},                                  // Ctrl+Shift+C
      {67, 3, true, true, true},                                    // its release
      {67, 3, true, false, false},                                  // its release without a token
      {67, 0, false, true, false},                                  // a plain letter
      {67, 6, false, true, false},                                  // Ctrl+Alt
      {67, 18, false, true, false},                                 // Ctrl+Win
      {67, 2 | 8, false, true, true},                               // a bit outside Shift, Ctrl, Alt and Win
      {67, 2 | 32, false, true, true}, {65, 2, false, true, true},  // A
      {90, 2, false, true, true},                                   // Z
      {64, 2, false, true, false},     {91, 2, false, true, false}, {67 + 256, 2, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << " mods " << c.mods << " up " << c.key_up << " token "
                                    << c.token);
    const auto read =
        read_reply(key_response(host_key(c.vk, c.mods, c.key_up, 0x100) + (c.token ? R"(,"commit_token":9)" : "")));
    ASSERT_EQ(read.has_value(), c.allowed);
    if (!read) continue;
    EXPECT_TRUE(read->has_host_key);
    EXPECT_EQ(read->host_vk, c.vk);
    EXPECT_EQ(read->host_mods, c.mods);
    EXPECT_EQ(read->host_key_up, c.key_up);
    EXPECT_EQ(read->host_key_flags, 0x100u);
  }
}

TEST(KeyResponseParse, RefusesEveryOtherReply) {
  for (const std::string reply :
       {R"({"t":"Ack"})", R"({"t":"Error","code":3,"message":"busy"})",
        R"({"t":"HelloAck","proto_ver":24,"build":"b","accepted":true})",
        R"({"t":"Event","event":{"e":"Commit","text":"a"}})", R"({"eaten":true})", R"({"t":5,"eaten":true})",
        R"({"t":"keyresponse","eaten":true})", R"(["KeyResponse"])"}) {
    EXPECT_EQ(read_reply(reply), std::nullopt) << reply;
  }
}

TEST(KeyResponseBatch, TopLevelIsTheLastResponseWithTheBatchEaten) {
  const auto read = read_reply(
      R"({"t":"KeyBatch","eaten":true,"responses":[)"
      R"({"t":"KeyResponse","eaten":false,"commit_text":"a","candidate_revision":5,"requested_native_mode":true},)"
      R"({"t":"KeyResponse","eaten":false,"host_key":{"vk":8,"key_flags":0,"mods":0,"key_up":false},)"
      R"("candidates":[{"text":"b"}]}]})");
  const KeyResponse first = record([](KeyResponse& r) {
    r.requested_native_mode = true;
    r.has_commit_text = true;
    r.commit_text = u"a";
    r.candidate_revision = 5;
  });
  const KeyResponse last = record([](KeyResponse& r) {
    r.has_host_key = true;
    r.host_vk = 8;
    r.candidates = {u"b"};
  });
  KeyResponse expected = last;
  expected.eaten = true;
  expected.batch = {first, last};
  EXPECT_EQ(read, expected);
}

TEST(KeyResponseBatch, RefusesABatchThatBreaksARule) {
  const std::string backspace = R"({"t":"KeyResponse",)" + host_key(8, 0, false) + "}";
  const std::string plain = R"({"t":"KeyResponse","commit_text":"a"})";
  const auto batch = [](std::string_view eaten, std::string_view responses) {
    return std::string(R"({"t":"KeyBatch")") + std::string(eaten) + std::string(responses) + "}";
  };
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"no responses", batch(R"(,"eaten":true)", "")},
      {"empty responses", batch(R"(,"eaten":true)", R"(,"responses":[])")},
      {"responses not an array", batch(R"(,"eaten":true)", R"(,"responses":)" + plain)},
      {"no eaten", batch("", R"(,"responses":[)" + plain + "]")},
      {"eaten not boolean", batch(R"(,"eaten":1)", R"(,"responses":[)" + plain + "]")},
      {"eaten as a string", batch(R"(,"eaten":"true")", R"(,"responses":[)" + plain + "]")},
      {"a host key before another response",
       batch(R"(,"eaten":true)", R"(,"responses":[)" + backspace + "," + plain + "]")},
      {"a host key in the middle",
       batch(R"(,"eaten":true)", R"(,"responses":[)" + plain + "," + backspace + "," + plain + "]")},
      {"an element of another type", batch(R"(,"eaten":true)", R"(,"responses":[)" + plain + R"(,{"t":"Ack"}])")},
      {"an element without a tag", batch(R"(,"eaten":true)", R"(,"responses":[{"commit_text":"a"}])")},
      {"an element that is no object", batch(R"(,"eaten":true)", R"(,"responses":[)" + plain + ",null]")},
      {"an element breaking a rule",
       batch(R"(,"eaten":true)", R"(,"responses":[)" + plain + R"(,{"t":"KeyResponse","candidate_revision":-1}])")},
      {"a batch inside a batch",
       batch(R"(,"eaten":true)", R"(,"responses":[{"t":"KeyBatch","eaten":true,"responses":[)" + plain + "]}]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_reply(c.reply), std::nullopt) << c.reply;
  }
  // The same host key closing the batch is what a batch is for.
  EXPECT_NE(read_reply(batch(R"(,"eaten":false)", R"(,"responses":[)" + plain + "," + backspace + "]")), std::nullopt);
}

// A record is reused reply after reply: nothing of the previous one may stay behind.
TEST(KeyResponseParse, AReplyLeavesNothingOfThePreviousOne) {
  const std::string previous =
      R"({"t":"KeyBatch","eaten":true,"responses":[{"t":"KeyResponse","requested_native_mode":true,)"
      R"("candidate_revision":4,"commit_token":5,"commit_text":"ab","commit_target":{"start":0,"end":1},)"
      R"("candidates":[{"text":"a"},{"text":"b"}],"selected":1,"delete_before":3,"composing":"c"}]})";
  const std::optional<KeyResponse> previous_read = read_reply(previous);
  ASSERT_NE(previous_read, std::nullopt);
  for (const std::string& reply :
       {key_response(R"("eaten":true)"),
        std::string(R"({"t":"KeyBatch","eaten":false,"responses":[{"t":"KeyResponse"}]})")}) {
    KeyResponse used = *previous_read;
    used.voice_capture = 77;
    EXPECT_EQ(read_reply(reply, used), read_reply(reply)) << reply;
  }
}

// Read on its own into a record in use, a response still brings its own candidate list.
TEST(KeyResponseParse, AResponseReplacesTheCandidatesAndTheSelection) {
  const struct {
    const char* members;
    std::vector<std::u16string> candidates;
  } cases[] = {{"", {}}, {R"("candidates":7)", {}}, {R"("candidates":[{"text":"n"}])", {u"n"}}};
  for (const auto& c : cases) {
    const std::string text = key_response(c.members);
    SCOPED_TRACE(text);
    const json::ValuePtr reply = json::parse(text.data(), text.size());
    ASSERT_NE(reply, nullptr);
    KeyResponse used = record([](KeyResponse& r) {
      r.candidates = {u"a", u"b", u"c"};
      r.selected = 2;
    });
    ASSERT_TRUE(parseKeyResponse(*reply, used));
    EXPECT_EQ(used.selected, 0u);
    EXPECT_EQ(used.candidates, c.candidates);
  }
}

Cand candidate(std::string text, double score, std::string label, std::optional<std::string> display) {
  Cand cand;
  cand.text = std::move(text);
  cand.score = score;
  cand.label = std::move(label);
  cand.display = std::move(display);
  return cand;
}

// What the service writes, the text service reads with the same values.
TEST(KeyResponseFromService, ReadsWhatTheServiceEncodes) {
  response::KeyResponse full;
  full.requested_native_mode = false;
  full.eaten = true;
  full.delete_before = 2;
  full.commit_text = "\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9";  // Mongolian, three units
  full.caret_back = 1;
  full.candidate_space = true;
  full.composing = "ni'hao";
  full.candidates =
      std::vector<Cand>{candidate("\xE4\xBD\xA0", -1.25, "1", std::nullopt),
                        candidate("plain", std::numeric_limits<double>::quiet_NaN(), "", "\xF0\x9F\x98\x80"),
                        candidate("", 0, "", std::nullopt)};
  full.selected = 2;
  full.candidates_visible = true;
  full.candidate_revision = kU64Max;
  full.commit_token = kU64Max - 1;
  full.commit_target = tavn::CommitTarget{1, 3};
  full.candidates_pending = true;
  full.has_more = true;
  full.page = 4;
  full.page_count = 9;
  const KeyResponse full_read = record([](KeyResponse& r) {
    r.eaten = true;
    r.requested_native_mode = false;
    r.delete_before = 2;
    r.has_commit_text = true;
    r.commit_text = u"\u182E\u1823\u1829";
    r.caret_back = 1;
    r.candidate_space = true;
    r.has_composing = true;
    r.composing = u"ni'hao";
    r.candidates_visible = true;
    r.candidates = {u"\u4F60", u"\U0001F600", u""};
    r.candidate_revision = kU64Max;
    r.commit_token = kU64Max - 1;
    r.commit_target = CommitTarget{1, 3};
    r.candidates_pending = true;
    r.has_more = true;
    r.selected = 2;
  });

  response::KeyResponse caret_move;
  caret_move.eaten = true;
  caret_move.caret_back = 4;
  caret_move.host_key = HostKey{37, 0x01000000, 1, false};
  const KeyResponse caret_move_read = record([](KeyResponse& r) {
    r.eaten = true;
    r.caret_back = 4;
    r.has_host_key = true;
    r.host_vk = 37;
    r.host_key_flags = 0x01000000;
    r.host_mods = 1;
  });

  response::KeyResponse shortcut;
  shortcut.host_key = HostKey{67, 0, 2 | 8, true};
  shortcut.candidates = std::vector<Cand>{};
  shortcut.commit_token = std::uint64_t{1} << 63;
  const KeyResponse shortcut_read = record([](KeyResponse& r) {
    r.has_host_key = true;
    r.host_vk = 67;
    r.host_mods = 2 | 8;
    r.host_key_up = true;
    r.commit_token = std::uint64_t{1} << 63;
  });

  response::KeyResponse emoji;
  emoji.eaten = true;
  emoji.commit_text = "\xF0\x9F\x98\x80\xE4\xB8\xAD";
  emoji.candidate_revision = 0;
  emoji.commit_target = tavn::CommitTarget{0, 3};
  const KeyResponse emoji_read = record([](KeyResponse& r) {
    r.eaten = true;
    r.has_commit_text = true;
    r.commit_text = u"\U0001F600\u4E2D";
    r.candidate_revision = 0;
    r.commit_target = CommitTarget{0, 3};
  });

  response::KeyBatch batch;
  batch.responses = {emoji, full, caret_move};
  KeyResponse batch_read = caret_move_read;
  batch_read.eaten = false;
  batch_read.batch = {emoji_read, full_read, caret_move_read};

  const struct {
    const char* name;
    Response sent;
    KeyResponse expected;
  } cases[] = {
      {"every field", full, full_read},
      {"a caret move handed back", caret_move, caret_move_read},
      {"a shortcut's release handed back with its token", shortcut, shortcut_read},
      {"an emoji commit with its target", emoji, emoji_read},
      {"a batch ending in a host key", batch, batch_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    encode_response(c.sent, text);
    EXPECT_EQ(read_reply(text), c.expected) << text;
  }
}

}  // namespace
}  // namespace tavn::tip
