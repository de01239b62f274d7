// SPDX-License-Identifier: Apache-2.0
// The records of the reply variants, the error reply, and the records nested in them.
#include <gtest/gtest.h>

#include <string>

#include "ipc/message_codecs.h"
#include "reply_cases.h"

namespace tavn {
namespace {

using namespace reply_cases;
using namespace response;

// Goes through the reply records one by one, giving decode_response object and array forms and
// comparing the result with a record built by hand or with the exact fault text. The cases fix
// which fields may be absent, which may be null, and how an array that is too short or too long is
// reported. The last tests turn to batches, whose elements are replies themselves, and to how deep
// these may nest. This prefix is an open KeyResponse object with its one required field set; a
// case adds further members and the closing brace.
const std::string kKey = R"({"t":"KeyResponse","eaten":true,)";

// The list is set even when candidates is empty, so eaten_with_candidates({}) differs from a reply
// without candidates. The cases rely on this to tell [] from null.
KeyResponse eaten_with_candidates(std::vector<Cand> candidates) {
  KeyResponse r;
  r.eaten = true;
  r.candidates = std::move(candidates);
  return r;
}

TEST(ReplyRecords, AKeyResponseOfEatenAloneTakesEveryDefault) {
  KeyResponse eaten;
  eaten.eaten = true;
  const Result<Response> read = decode_response(R"({"t":"KeyResponse","eaten":true})");
  // ASSERT leaves the test here on a failure, so the dereferences below are reached only with a
  // value.
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, Response{eaten});
  const KeyResponse& r = std::get<KeyResponse>(*read);
  // The comparison above uses a KeyResponse built from the same defaults, so it would still hold
  // if a default in the struct changed. These checks pin the defaults themselves: one member that
  // converts to true makes the whole expression true.
  EXPECT_FALSE(r.requested_native_mode || r.commit_text || r.host_key || r.composing || r.candidates ||
               r.candidate_revision || r.commit_token || r.commit_target);
  // The counters are added so that one check covers them: a single one that is not zero makes the
  // sum differ from 0.
  EXPECT_EQ(r.delete_before + r.caret_back + r.selected + r.page + r.page_count, 0u);
  EXPECT_FALSE(r.candidate_space || r.candidates_visible || r.candidates_pending || r.has_more);
}

TEST(ReplyRecords, KeyResponseFieldsReadByTheirRules) {
  // null_text has nothing set but eaten, and serves three cases: a null commit_text, null
  // candidates, and the array form that stops after eaten.
  KeyResponse null_text;
  null_text.eaten = true;
  KeyResponse array_form;
  array_form.requested_native_mode = true;
  array_form.eaten = false;
  array_form.delete_before = 3;
  // In the array form the order is requested_native_mode, eaten, delete_before, and so on, so
  // true,false,3 fills these three. The array may end early once eaten has been given, and the
  // remaining fields take their defaults.
  expect_decodes({
      {kKey + R"("commit_text":null})", null_text},
      {kKey + R"("candidates":[]})", eaten_with_candidates({})},
      {kKey + R"("candidates":null})", null_text},
      {R"(["KeyResponse",true,false,3])", array_form},
      {R"(["KeyResponse",null,true])", null_text},
  });
  // The first case gives every field except eaten, to show that nothing else can stand in for it.
  // In a short array the length told is the place of the first required field that is absent, not
  // the number of elements given: requested_native_mode at place 0 may be left out, so both
  // ["KeyResponse"] and ["KeyResponse",null] stop at eaten and report 1. A null counts as given,
  // which makes a second commit_text a duplicate.
  expect_fails({
      {R"({"t":"KeyResponse","requested_native_mode":true,"delete_before":1,"commit_text":"a","caret_back":0,)"
       R"("candidate_space":true,"composing":"","candidates":[],"selected":0,"candidates_visible":true,)"
       R"("candidate_revision":1,"commit_token":2,"commit_target":{"start":0,"end":1},"candidates_pending":false,)"
       R"("has_more":false,"page":0,"page_count":0})",
       "missing field `eaten`"},
      {kKey + R"("commit_text":null,"commit_text":"a"})", "duplicate field `commit_text`"},
      {R"({"t":"KeyResponse","eaten":true,"eaten":true})", "duplicate field `eaten`"},
      {R"(["KeyResponse"])", "invalid length 1, expected struct variant Response::KeyResponse with 18 elements"},
      {R"(["KeyResponse",null])", "invalid length 1, expected struct variant Response::KeyResponse with 18 elements"},
      {kKey + R"("candidates":["a"]})", "invalid type: string \"a\", expected struct Cand"},
      {kKey + R"("commit_target":{"start":1}})", "missing field `end`"},
      {kKey + R"("commit_target":7})", "invalid type: integer `7`, expected struct CommitTarget"},
      {kKey + R"("host_key":[13,0,0]})", "invalid length 3, expected struct HostKey with 4 elements"},
  });
}

TEST(ReplyRecords, HelloAckNamesTheFirstMissingFieldAndRangesItsVersion) {
  // An absent preserved list becomes an empty one, in the object as in the array. The member "x"
  // inside a preserved key is dropped like an unknown member of the reply itself.
  expect_decodes({
      {R"({"t":"HelloAck","proto_ver":24,"build":"b","accepted":true})", HelloAck{24, "b", true, {}}},
      {R"({"t":"HelloAck","proto_ver":24,"build":"b","accepted":true,"preserved":[{"id":"emoji","vk":190,"mods":2,"x":1}]})",
       HelloAck{24, "b", true, {PreservedKey{"emoji", 190, 2}}}},
      {R"(["HelloAck",4294967295,"b",false])", HelloAck{4294967295u, "b", false, {}}},
  });
  // Missing fields are told in declaration order, so with both build and accepted absent the fault
  // names build. The preserved list may be absent but not null, as its default is an empty list
  // and not "no value". An array that is too short names the record it was read for, while one
  // with an element too many, here 5 for 4, reports only the two counts.
  expect_fails({
      {R"({"t":"HelloAck","proto_ver":24})", "missing field `build`"},
      {R"({"t":"HelloAck"})", "missing field `proto_ver`"},
      {R"({"t":"HelloAck","proto_ver":24,"build":"b"})", "missing field `accepted`"},
      {R"({"t":"HelloAck","proto_ver":-1,"build":"b","accepted":true})", "invalid value: integer `-1`, expected u32"},
      {R"({"t":"HelloAck","proto_ver":4294967296,"build":"b","accepted":true})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"t":"HelloAck","proto_ver":24.0,"build":"b","accepted":true})",
       "invalid type: floating point `24.0`, expected u32"},
      {R"({"t":"HelloAck","proto_ver":24,"build":"b","accepted":true,"preserved":null})",
       "invalid type: null, expected a sequence"},
      {R"({"t":"HelloAck","proto_ver":24,"build":"b","accepted":true,"preserved":{}})",
       "invalid type: map, expected a sequence"},
      {R"({"t":"HelloAck","proto_ver":24,"build":"b","accepted":true,"preserved":[{"id":"emoji","mods":2}]})",
       "missing field `vk`"},
      {R"({"t":"HelloAck","proto_ver":24,"build":null,"accepted":true})", "invalid type: null, expected a string"},
      {R"(["HelloAck",24,"b"])", "invalid length 2, expected struct variant Response::HelloAck with 4 elements"},
      {R"(["HelloAck",24,"b",true,[],1])", "invalid length 5, expected 4 elements in sequence"},
  });
}

TEST(ReplyRecords, AVoiceSessionArrayMustHoldItsCapture) {
  // In an object an absent capture and a null one both read as no capture. In an array the
  // position must be filled, with null if there is no capture, so that recording stands second.
  expect_decodes({
      {R"({"t":"VoiceSession","recording":true})", VoiceSession{std::nullopt, true}},
      {R"({"t":"VoiceSession","capture":null,"recording":false})", VoiceSession{std::nullopt, false}},
      {R"(["VoiceSession",null,true])", VoiceSession{std::nullopt, true}},
      {R"(["VoiceSession",5,true])", VoiceSession{std::uint64_t{5}, true}},
  });
  // Unlike the first field of a KeyResponse array, capture cannot be skipped here, so an array
  // with the tag alone reports length 0 and one with only the null reports 1.
  expect_fails({
      {R"(["VoiceSession"])", "invalid length 0, expected struct variant Response::VoiceSession with 2 elements"},
      {R"(["VoiceSession",null])", "invalid length 1, expected struct variant Response::VoiceSession with 2 elements"},
      {R"({"t":"VoiceSession"})", "missing field `recording`"},
  });
}

TEST(ReplyRecords, ControlRepliesTakeTheirDefaults) {
  // Optional fields such as status and text take null as no value. Fields whose default is empty
  // text, such as message, source and url, may be left out, which gives "". The short
  // ControlResult array ends after text, so source and url are filled in that way.
  expect_decodes({
      {R"({"t":"ControlAck","ok":false})", ControlAck{false, "", std::nullopt}},
      {R"({"t":"ControlAck","ok":true,"status":null})", ControlAck{true, "", std::nullopt}},
      {R"({"t":"ControlResult","ok":true,"text":null,"url":"https://x"})",
       ControlResult{true, "", std::nullopt, std::nullopt, "", "https://x"}},
      {R"(["ControlResult",true,"m",null,"t"])", ControlResult{true, "m", std::nullopt, "t", "", ""}},
      {R"({"t":"InputLanguage","lang":"mn_cyrl","extra":[1]})", InputLanguage{"mn_cyrl"}},
      {R"({"t":"HostKeyPending","pending":true})", HostKeyPending{true}},
  });
  // A null is no substitute for leaving a field out: message, source and url accept absence but
  // refuse null. The event of an Event reply is required, and a null there is reported as the
  // wrong type, not as a missing field.
  expect_fails({
      {R"({"t":"ControlAck","ok":true,"message":null})", "invalid type: null, expected a string"},
      {R"({"t":"ControlAck","message":"m"})", "missing field `ok`"},
      {R"({"t":"ControlResult","ok":true,"source":null})", "invalid type: null, expected a string"},
      {R"({"t":"ControlResult","ok":true,"url":null})", "invalid type: null, expected a string"},
      {R"({"t":"InputLanguage"})", "missing field `lang`"},
      {R"({"t":"HostKeyPending","pending":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"t":"Event","event":null})", "invalid type: null, expected internally tagged enum ServerEvent"},
      {R"({"t":"Event"})", "missing field `event`"},
      {R"(["ControlAck"])", "invalid length 0, expected struct variant Response::ControlAck with 4 elements"},
  });
}

TEST(ReplyRecords, CandidatesTakeTheirDefaultsAndRefuseANullScore) {
  // Integer scores such as 7 and -2 are read as floating point, and an absent score is 0.0. A
  // candidate array holds text, score, label and display in this order and may stop after the
  // text.
  expect_decodes({
      {kKey + R"("candidates":[{"text":"x"}]})", eaten_with_candidates({Cand{"x", 0.0, "", std::nullopt}})},
      {kKey + R"("candidates":[["x"]]})", eaten_with_candidates({Cand{"x", 0.0, "", std::nullopt}})},
      {kKey + R"("candidates":[{"text":"x","score":7,"label":"1","display":null}]})",
       eaten_with_candidates({Cand{"x", 7.0, "1", std::nullopt}})},
      {kKey + R"("candidates":[["x",-2,"1","X"]]})", eaten_with_candidates({Cand{"x", -2.0, "1", "X"}})},
  });
  // One bad candidate fails the whole reply: in the last case the first candidate is good, but the
  // string "y" after it leaves nothing decoded. An empty candidate array lacks its text at place
  // 0, hence length 0, while five elements are one more than the record has.
  expect_fails({
      {kKey + R"("candidates":[{"score":1,"label":"1","display":"X"}]})", "missing field `text`"},
      {kKey + R"("candidates":[{"text":"x","score":null}]})", "invalid type: null, expected f64"},
      {kKey + R"("candidates":[{"text":"x","label":null}]})", "invalid type: null, expected a string"},
      {kKey + R"("candidates":[[]]})", "invalid length 0, expected struct Cand with 4 elements"},
      {kKey + R"("candidates":[["x",1,"1","X",5]]})", "invalid length 5, expected 4 elements in sequence"},
      {kKey + R"("candidates":[{"text":"x"},"y"]})", "invalid type: string \"y\", expected struct Cand"},
  });
}

TEST(ReplyRecords, HostKeysAndErrorsHaveNoDefaults) {
  KeyResponse handed;
  handed.eaten = true;
  handed.host_key = HostKey{13, 1, 2, true};
  // The object and the array give the same host key, because the array's 13,1,2,true stand for vk,
  // key_flags, mods and key_up in declaration order.
  expect_decodes({
      {kKey + R"("host_key":{"vk":13,"key_flags":1,"mods":2,"key_up":true}})", handed},
      {kKey + R"("host_key":[13,1,2,true]})", handed},
      {R"(["Error",7,"text"])", Error{7, "text"}},
  });
  // With only vk given, key_flags is the first field missing and the one named. The error code has
  // the bounds of a u32, so -1 and 4294967296 both fail. The array ["Error",7] stops at place 1,
  // the message, and reports length 1.
  expect_fails({
      {kKey + R"("host_key":{"vk":13,"key_flags":1,"mods":2,"key_up":1}})",
       "invalid type: integer `1`, expected a boolean"},
      {kKey + R"("host_key":{"vk":13}})", "missing field `key_flags`"},
      {R"({"t":"Error","code":-1,"message":"m"})", "invalid value: integer `-1`, expected u32"},
      {R"({"t":"Error","code":4294967296,"message":"m"})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"t":"Error"})", "missing field `code`"},
      {R"({"t":"Error","code":1})", "missing field `message`"},
      {R"({"t":"Error","code":1,"message":null})", "invalid type: null, expected a string"},
      {R"(["Error",7])", "invalid length 1, expected struct variant Response::Error with 2 elements"},
      {R"(["Error",7,"m",1])", "invalid length 3, expected 2 elements in sequence"},
  });
}

TEST(ReplyRecords, BatchElementsAreRepliesOfTheirOwnGivenByNameOrIndex) {
  KeyResponse eaten;
  eaten.eaten = true;
  const std::string batch = R"({"t":"KeyBatch","eaten":true,"responses":)";
  // Inside a batch the tag may also be the variant's index, counted from 0 in the order
  // InputLanguage, VoiceSession and so on: 9 is Ack and 5 is KeyResponse. The outermost reply does
  // not accept this; there a number as the tag is a fault. An element may be a batch again, and an
  // empty list is a valid batch.
  expect_decodes({
      {batch + R"([{"t":9},{"t":5,"eaten":true},["Ack"],[9]]})",
       KeyBatch{true, {Response{Ack{}}, Response{eaten}, Response{Ack{}}, Response{Ack{}}}}},
      {batch + R"([{"t":"Ack"},{"eaten":true,"t":"KeyResponse"},{"t":"KeyBatch","eaten":false,"responses":[]}]})",
       KeyBatch{true, {Response{Ack{}}, Response{eaten}, Response{KeyBatch{false, {}}}}}},
      {batch + R"([{"t":"KeyBatch","eaten":false,"responses":[{"t":"Error","code":3,"message":"m"}]}]})",
       KeyBatch{true, {Response{KeyBatch{false, {Response{Error{3, "m"}}}}}}}},
      {batch + "[]}", KeyBatch{true, {}}},
  });
  // There are 11 variants, so 10 is the last index and 11 the first one refused. A negative number
  // is reported as a wrong type, not as an index out of range. In ["Ack"] the list holds a bare
  // string, which is no reply; the array form of an Ack would need brackets of its own, [["Ack"]].
  // Faults in the elements carry no position, even those about the tag.
  expect_fails({
      {batch + R"([{"t":11}]})", "invalid value: integer `11`, expected variant index 0 <= i < 11"},
      {batch + R"([{"t":-1}]})", "invalid type: integer `-1`, expected variant identifier"},
      {batch + R"([{"t":9.0}]})", "invalid type: floating point `9.0`, expected variant identifier"},
      {batch + R"([{"t":true}]})", "invalid type: boolean `true`, expected variant identifier"},
      {batch + R"([{"t":[9]}]})", "invalid type: sequence, expected variant identifier"},
      {batch + R"(["Ack"]})", "invalid type: string \"Ack\", expected internally tagged enum Response"},
      {batch + R"([{"e":"Ack"}]})", "missing field `t`"},
      {batch + R"([[]]})", "missing field `t`"},
      {batch + R"([{"t":"Ack","t":"Ack"}]})", "duplicate field `t`"},
      {batch + R"([{"t":"ack"}]})",
       "unknown variant `ack`, expected one of `InputLanguage`, `VoiceSession`, `HostKeyPending`, `KeyBatch`, "
       "`HelloAck`, `KeyResponse`, `Event`, `ControlAck`, `ControlResult`, `Ack`, `Error`"},
      {batch + R"([{"t":"Ack"},{"t":"KeyResponse"}]})", "missing field `eaten`"},
      {batch + "null}", "invalid type: null, expected a sequence"},
      {R"({"t":"KeyBatch","responses":[]})", "missing field `eaten`"},
      {R"({"t":"KeyBatch","eaten":true})", "missing field `responses`"},
  });
}

// Each batch is two levels, its object and its list.
TEST(ReplyRecords, BatchesNestAsDeepAsTheTextMay) {
  // Writes the opening of each batch and then as many closings, so the innermost batch has an
  // empty list and each of the others holds exactly one.
  auto nested = [](std::size_t batches) {
    std::string text;
    for (std::size_t i = 0; i < batches; ++i) text += R"({"t":"KeyBatch","eaten":true,"responses":[)";
    for (std::size_t i = 0; i < batches; ++i) text += "]}";
    return text;
  };
  // 63 batches make 126 levels, within the limit of 127, and one more batch makes 128. Since a
  // batch adds two levels at a time, 127 itself is not reached here.
  const Result<Response> deepest = decode_response(nested(63));
  ASSERT_TRUE(deepest.has_value()) << deepest.error();
  std::size_t depth = 0;
  // Follows the first reply of each batch down to the one with an empty list, which is counted too
  // because the increment runs after the pointer has become null. std::get throws if a level holds
  // something other than a batch.
  for (const Response* at = &*deepest; at; ++depth) {
    const auto& batch = std::get<KeyBatch>(*at);
    at = batch.responses.empty() ? nullptr : &batch.responses.front();
  }
  EXPECT_EQ(depth, 63u);
  const Result<Response> too_deep = decode_response(nested(64));
  ASSERT_FALSE(too_deep.has_value());
  // Only the beginning is compared, so the test does not depend on the column at which the limit
  // is met.
  EXPECT_TRUE(too_deep.error().starts_with("recursion limit exceeded at line 1 column ")) << too_deep.error();
}

}  // namespace
}  // namespace tavn
