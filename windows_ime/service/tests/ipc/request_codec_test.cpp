// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "ipc/message_codecs.h"
#include "ipc/message_fields.h"
#include "golden_texts.h"
#include "message_samples.h"

namespace tavn {
namespace {

using namespace request;

// Checks the JSON form of requests in both directions. A table of wire texts is read by
// decode_request and compared with a value or with part of a failure's description; then sample
// requests are written by serialize_request and read back. The set of variant indexes gathered
// from the samples makes sure that no alternative is left untested. This helper starts with an
// empty buffer and records a failed write without ending the test, so a caller goes on with
// whatever text it got.
std::string written(const Request& request) {
  std::string out;
  EXPECT_TRUE(serialize_request(request, out).has_value());
  return out;
}

// An array nested `levels` deep inside a Selection, whose object is level 1.
std::string selection_nested(std::size_t levels) {
  // With levels at 2 the value is a single empty array, and 127 gives 126 arrays. A count of 1
  // would leave "deep" without a value, which is a syntax error and not a shallower text.
  const std::size_t arrays = levels - 1;
  return R"({"t":"Selection","text":"a","deep":)" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
}

// The same with objects, {"x":{"x":...}}, and with arrays and objects taking turns.
std::string selection_nested_objects(std::size_t levels) {
  // The request and the innermost {} are two levels already, so the loop starts at 3 and adds one
  // object each time: 4 levels give {"x":{"x":{}}} as the value of "deep". Counts below 3 give the
  // two levels alone.
  std::string inner = "{}";
  for (std::size_t level = 3; level <= levels; ++level) inner = R"({"x":)" + inner + "}";
  return R"({"t":"Selection","text":"a","deep":)" + inner + "}";
}
std::string selection_nested_mixed(std::size_t levels) {
  // Odd levels wrap the text in an array and even ones in an object, so 4 levels give {"x":[[]]}.
  // Taking turns shows that the reader keeps one count for both kinds of bracket, not one for
  // each.
  std::string inner = "[]";
  for (std::size_t level = 3; level <= levels; ++level) inner = level % 2 ? "[" + inner + "]" : R"({"x":)" + inner + "}";
  return R"({"t":"Selection","text":"a","deep":)" + inner + "}";
}

// The value that the shortest KeyEvent text in the table stands for. Only vk and scan are set
// here; the other fields keep the defaults that the reader has to restore.
KeyEvent key_a() {
  KeyEvent k;
  k.vk = 65;
  k.scan = 30;
  return k;
}

// An aggregate, so a row that is expected to succeed can stop after its value, and a request
// record such as Bye{} converts directly to the optional Request.
struct ReadCase {
  std::string wire;
  std::optional<Request> value;  // nothing: the reading fails
  std::string named = {};        // a failure's description holds this
};

TEST(DecodeRequest, ReadsEachWireTextAsItsValueOrFails) {
  // The required members of a KeyEvent without the braces, so that a row can add its own members
  // after them. Since mods is among them, a row that adds mods again tests the duplicate.
  const std::string k = R"("t":"KeyEvent","vk":65,"scan":30,"mods":0)";
  // Starts from key_a() and applies the row's change, so each expected value states only what
  // differs from the shortest event. The parameter is auto because every lambda has a type of its
  // own.
  auto key_with = [](auto change) {
    KeyEvent e = key_a();
    change(e);
    return Request{e};
  };
  const ReadCase cases[] = {
      // The tag: anywhere, once, a string naming an alternative with its case.
      {R"({"t":"Bye"})", Bye{}},
      {R"({"x":1,"t":"Bye","y":[null]})", Bye{}},
      {R"({"t":"Bye","x":1,"x":{"t":2}})", Bye{}},
      {R"({"t":"VoiceSession","t2":"x"})", VoiceSession{}},
      {R"({"t":"bye"})", std::nullopt, "unknown alternative \"bye\""},
      {R"({"t":"Nope"})", std::nullopt, "Hello, KeyEvent, CaretRect"},
      {R"({"t":5})", std::nullopt, "\"t\" is not a string"},
      {R"({"t":null})", std::nullopt, "\"t\" is not a string"},
      {R"({"t":"Bye","t":"Bye"})", std::nullopt, "duplicate \"t\""},
      {R"({"x":1})", std::nullopt, "missing \"t\""},
      {R"({})", std::nullopt, "missing \"t\""},
      // Only an object, with whitespace around and nothing else.
      {"\r\n {\"t\":\"Bye\"}\t ", Bye{}},
      {R"([{"t":"Bye"}])", std::nullopt, "not a JSON object"},
      {R"("Bye")", std::nullopt, "not a JSON object"},
      {"null", std::nullopt, "not a JSON object"},
      {"7", std::nullopt, "not a JSON object"},
      {R"({"t":"Bye"}x)", std::nullopt, "JSON syntax error at line 1, column 12"},
      {"{\"t\":\"Bye\",\n\"x\":}", std::nullopt, "JSON syntax error at line 2, column 5"},
      {"", std::nullopt, "JSON syntax error"},
      // KeyEvent: defaults, required fields in declaration order, null against absent.
      {"{" + k + "}", key_a()},
      {R"({"vk":65,"t":"KeyEvent","scan":30,"mods":0})", key_a()},
      {R"({"t":"KeyEvent","vk":65,"scan":30})", std::nullopt, "missing field \"mods\""},
      {R"({"t":"KeyEvent","scan":30})", std::nullopt, "missing field \"vk\""},
      {"{" + k + R"(,"test_only":null})", std::nullopt, "field \"test_only\": expected true or false"},
      {"{" + k + R"(,"key_up":0})", std::nullopt, "\"key_up\""},
      {"{" + k + R"(,"key_up":"true"})", std::nullopt, "\"key_up\""},
      {"{" + k + R"(,"lang_hint":null})", key_a()},
      {"{" + k + R"(,"lang_hint":"zh","test_only":true,"key_up":true,"candidate_space":true,"manual_fvs":true})",
       key_with([](KeyEvent& e) {
         e.lang_hint = "zh";
         // These four are false by default, so the row shows that each of them is really taken
         // from the text.
         e.test_only = e.key_up = e.candidate_space = e.manual_fvs = true;
       })},
      {"{" + k + R"(,"mods":1})", std::nullopt, "duplicate field \"mods\""},
      {"{" + k + R"(,"host_utf16":[]})", key_with([](KeyEvent& e) { e.host_utf16 = Utf16Text{}; })},
      {"{" + k + R"(,"host_utf16":[0,65535,55357]})",
       key_with([](KeyEvent& e) { e.host_utf16 = Utf16Text{0, 65535, 55357}; })},
      {"{" + k + R"(,"host_utf16":[65536]})", std::nullopt, "\"host_utf16\": element 0"},
      {"{" + k + R"(,"host_utf16":[1,-1]})", std::nullopt, "element 1"},
      {"{" + k + R"(,"host_utf16":[1.0]})", std::nullopt, "\"host_utf16\""},
      {"{" + k + R"(,"host_utf16":"ab"})", std::nullopt, "expected an array"},
      {"{" + k + R"(,"host_utf16":null})", key_a()},
      // u32: integers only, within range.
      {R"({"t":"KeyEvent","vk":4294967295,"scan":0,"mods":0})", key_with([](KeyEvent& e) {
         e.vk = 4294967295u;
         // key_a() sets scan to 30, but this row's text gives 0, so the expected value has to be
         // changed as well.
         e.scan = 0;
       })},
      {R"({"t":"KeyEvent","vk":4294967296,"scan":0,"mods":0})", std::nullopt, "\"vk\": expected an integer"},
      {R"({"t":"KeyEvent","vk":-1,"scan":0,"mods":0})", std::nullopt, "\"vk\""},
      {R"({"t":"KeyEvent","vk":-0,"scan":0,"mods":0})", std::nullopt, "\"vk\""},
      {R"({"t":"KeyEvent","vk":1e3,"scan":0,"mods":0})", std::nullopt, "\"vk\""},
      {R"({"t":"KeyEvent","vk":65.0,"scan":0,"mods":0})", std::nullopt, "\"vk\""},
      {R"({"t":"KeyEvent","vk":true,"scan":0,"mods":0})", std::nullopt, "\"vk\""},
      // u64: exact to 2^64 - 1.
      {R"({"t":"ValidateHostKey","token":18446744073709551615})", ValidateHostKey{samples::kU64Max}},
      {R"({"t":"ValidateHostKey","token":18446744073709551616})", std::nullopt, "\"token\""},
      {R"({"t":"ValidateHostKey","token":5.0})", std::nullopt, "\"token\""},
      {R"({"t":"ValidateHostKey","token":"5"})", std::nullopt, "\"token\""},
      {R"({"t":"ValidateHostKey","token":0})", ValidateHostKey{0}},
      {R"({"t":"ValidateHostKey","token":)" + std::string(5000, '9') + "}", std::nullopt, "\"token\""},
      // CaretRect: i32 limits.
      {R"({"t":"CaretRect","x":-1200,"y":0,"w":2147483647,"h":-2147483648,"dpi":96})",
       CaretRect{-1200, 0, 2147483647, -2147483647 - 1, 96, false}},
      {R"({"t":"CaretRect","x":2147483648,"y":0,"w":1,"h":1,"dpi":96})", std::nullopt, "\"x\""},
      {R"({"t":"CaretRect","x":0,"y":-2147483649,"w":1,"h":1,"dpi":96})", std::nullopt, "\"y\""},
      {R"({"t":"CaretRect","x":0,"y":0,"w":1,"h":1,"dpi":-1})", std::nullopt, "\"dpi\""},
      {R"({"t":"CaretRect","x":0,"y":0,"w":1,"h":1.5,"dpi":0})", std::nullopt, "\"h\""},
      {R"({"t":"CaretRect","x":0,"y":0,"w":1,"h":1,"dpi":0,"fallback":true})", CaretRect{0, 0, 1, 1, 0, true}},
      // Enumerations: exact names in lower case.
      {R"({"t":"CandidateAction","action":"Select"})", std::nullopt, "select, page, close, expand, unlearn"},
      {R"({"t":"CandidateAction","action":1})", std::nullopt, "\"action\""},
      {R"({"t":"CandidateAction","action":"page"})", CandidateAction{CandidateActionKind::page, 0, 0, std::nullopt}},
      {R"({"t":"CandidateAction","action":"page","delta":-1,"candidate_revision":null})",
       CandidateAction{CandidateActionKind::page, 0, -1, std::nullopt}},
      {R"({"t":"CandidateAction","action":"select","index":3,"candidate_revision":9})",
       CandidateAction{CandidateActionKind::select, 3, 0, 9}},
      {R"({"t":"PollEvent"})", PollEvent{0}},
      {R"({"t":"PollEvent","timeout_ms":null})", std::nullopt, "\"timeout_ms\""},
      // Hello: defaults, the role as an enumeration, what other writers add.
      {R"({"t":"Hello","proto_ver":24,"build":"TavnTip/1.0"})", Hello{24, "", "TavnTip/1.0", Role::input, {}}},
      {R"({"t":"Hello","proto_ver":24,"build":"TavnTip/1.0","role":"input","process":null})",
       Hello{24, "", "TavnTip/1.0", Role::input, {}}},
      {R"({"t":"Hello","proto_ver":24,"session_id":"s","build":"b","role":"control"})",
       Hello{24, "s", "b", Role::control, {}}},
      {R"({"t":"Hello","proto_ver":24,"build":"b","role":"Control"})", std::nullopt, "input, event, control"},
      {R"({"t":"Hello","proto_ver":24,"build":"b","role":"INPUT"})", std::nullopt, "\"role\""},
      {R"({"t":"Hello","proto_ver":24})", std::nullopt, "missing field \"build\""},
      {R"({"t":"Hello","proto_ver":24,"build":null})", std::nullopt, "\"build\": expected a string"},
      {R"({"t":"Hello","proto_ver":24,"session_id":null,"build":"b"})", std::nullopt, "\"session_id\""},
      // CommitApplied and its records.
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":{"inserted_utf16":[104,105]}})",
       CommitApplied{1, true, false, AppliedCommit{{104, 105}, std::nullopt}, std::nullopt, false}},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":{"target":{"end":5,"x":0,"start":3},"inserted_utf16":[]}})",
       CommitApplied{1, true, false, AppliedCommit{{}, CommitTarget{3, 5}}, std::nullopt, false}},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":{}})", std::nullopt,
       "\"applied\": missing field \"inserted_utf16\""},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":{"inserted_utf16":[],"target":{"start":1}}})",
       std::nullopt, "missing field \"end\""},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":{"inserted_utf16":[],"inserted_utf16":[]}})",
       std::nullopt, "duplicate field \"inserted_utf16\""},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":[]})", std::nullopt,
       "\"applied\": expected an object"},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":null,"host_utf16":null})",
       CommitApplied{1, true, false, std::nullopt, std::nullopt, false}},
      {R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"host_utf16":[65536]})", std::nullopt,
       "\"host_utf16\""},
      // Every required bool is required; strict forms only.
      {R"({"t":"ProfileChanged","lang":"zh"})", std::nullopt, "missing field \"native_mode\""},
      {R"({"t":"ProfileChanged","lang":"zh","native_mode":1})", std::nullopt, "\"native_mode\""},
      {R"({"t":"CommitApplied","token":1,"continue_input":false})", std::nullopt, "missing field \"success\""},
      {R"({"t":"CommitApplied","token":1,"success":false})", std::nullopt, "missing field \"continue_input\""},
      {R"({"t":"FocusChanged"})", std::nullopt, "missing field \"in_password\""},
      {R"({"t":"OpenTranslationPanel","capture":1,"host_window":2,"selected_text":""})", std::nullopt,
       "missing field \"replace_selection\""},
      {R"({"t":"VoiceCommitApplied","capture":1})", std::nullopt, "missing field \"accepted\""},
      {R"({"t":"SetUiMode"})", std::nullopt, "missing field \"host_rendered\""},
      {R"({"t":"FocusChanged","in_password":false,"host_window":null,"focused":null})",
       FocusChanged{std::nullopt, false, std::nullopt, false, std::nullopt}},
      {R"({"t":"FocusChanged","in_password":false,"focused":false,"host_window":18446744073709551615})",
       FocusChanged{samples::kU64Max, false, std::nullopt, false, false}},
      // Unknown members are skipped whatever they hold; a repeated unknown member is no field.
      {R"({"t":"Selection","text":"a","extra":{"deep":[1,{"x":2}]}})", Selection{"a"}},
      {R"({"t":"Selection","text":"a","x":1,"x":2})", Selection{"a"}},
      {R"({"t":"Selection","text":"a","text":"b"})", std::nullopt, "duplicate field \"text\""},
      {R"({"t":"Selection","text":null})", std::nullopt, "\"text\""},
      // Strings: escapes, surrogate pairs, UTF-8 only.
      {R"({"t":"Selection","text":"\ud83d\ude00\u00e9\/\"\\\b\f\n\r\t"})",
       Selection{"\xF0\x9F\x98\x80\xC3\xA9/\"\\\b\f\n\r\t"}},
      {R"({"t":"Selection","text":"\ud83d"})", std::nullopt, "surrogate"},
      {R"({"t":"Selection","text":"\ude00x"})", std::nullopt, "surrogate"},
      {R"({"t":"Selection","text":"\ud83d\u0041"})", std::nullopt, "surrogate"},
      {"{\"t\":\"Selection\",\"text\":\"a\tb\"}", std::nullopt, "JSON syntax error at line 1, column 27"},
      {"{\"t\":\"Selection\",\"text\":\"\xC3\"}", std::nullopt, "not UTF-8"},
      {"{\"t\":\"Selection\",\"text\":\"\xED\xA0\x80\"}", std::nullopt, "not UTF-8"},
      {"{\"t\":\"Sel\xFF\"}", std::nullopt, "not UTF-8"},
      // Nesting: 127 levels are read, 128 are not, the request itself being level 1.
      {selection_nested(127), Selection{"a"}},
      {selection_nested(128), std::nullopt, "nested 128 levels deep"},
      {selection_nested_objects(127), Selection{"a"}},
      {selection_nested_objects(128), std::nullopt, "nested 128 levels deep"},
      {selection_nested_mixed(127), Selection{"a"}},
      {selection_nested_mixed(128), std::nullopt, "nested 128 levels deep"},
      {selection_nested(2), Selection{"a"}},
      {R"({"t":"Selection","text":"[[[[","deep":[]})", Selection{"[[[["}},
      // Brackets inside strings, escaped quotation marks among them, are no nesting.
      {R"({"t":"Selection","text":")" + std::string(200, '{') + R"(","deep":[]})", Selection{std::string(200, '{')}},
      {R"({"t":"Selection","text":"\")" + std::string(200, '[') + R"(\"","deep":[]})",
       Selection{"\"" + std::string(200, '[') + "\""}},
      // Control: the action is read as a tagged object of its own.
      {R"({"t":"Control","action":{"a":"Status","x":1}})", Control{control_action::Status{}}},
      {R"({"t":"Control","action":"Status"})", std::nullopt, "\"action\": expected an object"},
      {R"({"t":"Control","action":{"a":"ClearUserModel","lang":null}})", std::nullopt,
       "\"action\": ClearUserModel: field \"lang\""},
      {R"({"t":"Control"})", std::nullopt, "missing field \"action\""},
      {R"({"t":"RefreshEngine","generation":3,"lang":"zh"})", RefreshEngine{"zh", 3}},
      {R"({"t":"RefreshCandidates","generation":3})", std::nullopt, "missing field \"revision\""},
      {R"({"t":"PreservedKey","id":"emoji"})", request::PreservedKey{"emoji"}},
      {R"({"t":"OpenEmojiPanel","capture":1})", std::nullopt, "missing field \"host_window\""},
      {R"({"t":"InputLanguage"})", InputLanguage{std::nullopt}},
      {R"({"t":"InputLanguage","lang":5})", std::nullopt, "\"lang\""},
  };
  for (const ReadCase& c : cases) {
    const Result<Request> read = decode_request(c.wire);
    if (c.value) {
      // The ASSERT keeps the comparison below from using an absent value. It also ends the test,
      // so the rows after the first wrong outcome are not run; a wrong value or description alone
      // is recorded and the loop goes on.
      ASSERT_TRUE(read.has_value()) << c.wire << "\n" << read.error();
      EXPECT_EQ(*read, *c.value) << c.wire;
    } else {
      ASSERT_FALSE(read.has_value()) << c.wire;
      // The description need only contain the named part, so its other wording can change without
      // touching the table. On failure both the wire text and the full description are printed, as
      // the rows have no names.
      EXPECT_NE(read.error().find(c.named), std::string::npos) << c.wire << "\n" << read.error();
    }
  }
}

TEST(DecodeRequest, DescriptionsQuoteWhatTheClientSentWithoutPassingItOn) {
  // A member name full of control characters and a huge unknown tag stay one short log line.
  const Result<Request> read = decode_request("{\"t\":\"Selection\",\"te\\nxt\":1,\"te\\nxt\":2,\"text\":5}");
  // The doubled backslash puts the JSON escape \n into the member name, which therefore decodes to
  // a real line break. Being unknown, this name may occur twice without a fault; the one reported
  // is that of "text", and the exact comparison shows that the odd name does not appear in it.
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), "Selection: field \"text\": expected a string");
  const Result<Request> huge = decode_request(R"({"t":")" + std::string(100000, 'X') + "\"}");
  ASSERT_FALSE(huge.has_value());
  // The tag alone has 100000 characters, so a description below 600 bytes proves that the quoted
  // tag is cut.
  EXPECT_LT(huge.error().size(), 600u);
  EXPECT_EQ(huge.error().find('\n'), std::string::npos);
  const Result<Request> named = decode_request("{\"t\":\"a\\nb\"}");
  ASSERT_FALSE(named.has_value());
  // The raw string holds a backslash followed by n, two characters: the tag is quoted with its
  // line break escaped, which keeps the description on one line.
  EXPECT_NE(named.error().find(R"("a\nb")"), std::string::npos) << named.error();
}

TEST(SerializeRequest, WritesTheGoldenTexts) {
  for (const auto& [request, wire] : samples::request_goldens()) {
    // The text is compared byte for byte, so the order of members and the choice of which defaults
    // are left out are fixed too. Reading the same text back then shows that both directions agree
    // on it, which a round trip alone could not show if writer and reader had changed together.
    EXPECT_EQ(written(request), wire);
    const Result<Request> read = decode_request(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, request) << wire;
  }
}

TEST(SerializeRequest, EveryAlternativeHasAGoldenText) {
  std::set<std::size_t> covered;
  // Collects the variant index of each golden request. Several texts for the same alternative
  // count once, so a large number of samples cannot hide one that has none.
  for (const auto& [request, wire] : samples::request_goldens()) covered.insert(request.index());
  for (std::size_t i = 0; i < std::variant_size_v<Request::Base>; ++i) {
    // The index that is missing is turned into its name, so the failure says which alternative
    // still needs a golden text.
    EXPECT_TRUE(covered.contains(i)) << message_fields::UnionInfo<Request>::names[i];
  }
}

TEST(SerializeRequest, AppendsToWhatTheBufferHolds) {
  std::string out = "prefix";
  // The writer adds to the end of the buffer and does not clear it first, so a caller that reuses
  // a buffer has to empty it itself.
  ASSERT_TRUE(serialize_request(Bye{}, out).has_value());
  EXPECT_EQ(out, R"(prefix{"t":"Bye"})");
}

TEST(SerializeRequest, EveryAlternativeReadsBackEqual) {
  std::set<std::size_t> covered;
  for (const Request& request : samples::all_requests()) {
    covered.insert(request.index());
    const std::string wire = written(request);
    const Result<Request> read = decode_request(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, request) << wire;
    // Writing the value that was read must give the same text again. This catches a field that
    // equality does not compare but the writer does write.
    EXPECT_EQ(written(*read), wire);
    // The tag is the first member written, although the reader accepts it anywhere, and it is the
    // same name that request_name gives.
    EXPECT_TRUE(wire.starts_with("{\"t\":\"" + std::string(request_name(request)) + "\"")) << wire;
  }
  // The set holds distinct indexes, so its size reaches the number of alternatives only if each of
  // them has a sample. A new alternative fails here until one is added.
  EXPECT_EQ(covered.size(), std::variant_size_v<Request::Base>);
}

template <std::size_t... I>
std::vector<Request> default_requests(std::index_sequence<I...>) {
  // The pack expands to one request for each index, each holding that alternative with its default
  // values. Every alternative must therefore be default constructible, or this does not compile.
  return {Request{std::in_place_index<I>}...};
}

TEST(SerializeRequest, WhatTheWriterLeavesOutTheReaderRestores) {
  // The index sequence is made from the size of the variant, so a new alternative is covered
  // without a sample. Default values are the ones a writer may omit, and a default that differed
  // between writer and reader would show up as an unequal value.
  for (const Request& request : default_requests(std::make_index_sequence<std::variant_size_v<Request::Base>>{})) {
    const std::string wire = written(request);
    const Result<Request> read = decode_request(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, request) << wire;
  }
}

TEST(SerializeRequest, APathThatIsNotUnicodeSendsNothing) {
  // The buffer starts with text in it so that the test can tell an untouched buffer from one that
  // was cleared.
  std::string out = "kept";
  // The good path comes first, so the failure arises after part of the request could already have
  // been written. The byte 0xFF never occurs in UTF-8, which makes the second path impossible to
  // send.
  const Result<void> result =
      serialize_request(Control{control_action::ImportBatchOcrFiles{1, {"/ok.png", "/bad\xFF.png"}}}, out);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "path contains invalid UTF-8 characters");
  // Nothing of the failed request may stay behind, since a later request appended to half a
  // message would make both unreadable.
  EXPECT_EQ(out, "kept");
  // The same buffer is used again after the failure, and the good request is appended directly to
  // the old contents.
  ASSERT_TRUE(serialize_request(Control{control_action::ImportBatchOcrFiles{1, {"/ok.png"}}}, out).has_value());
  EXPECT_EQ(out, R"(kept{"t":"Control","action":{"a":"ImportBatchOcrFiles","account_id":1,"paths":["/ok.png"]}})");
}

}  // namespace
}  // namespace tavn
