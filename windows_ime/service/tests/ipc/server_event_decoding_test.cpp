// SPDX-License-Identifier: Apache-2.0
// The server event inside an Event reply: its tag by name or index, its members and defaults.
#include <gtest/gtest.h>

#include <string>

#include "ipc/message_codecs.h"
#include "reply_cases.h"

namespace tavn {
namespace {

using namespace reply_cases;
using namespace server_event;
using response::Event;

// Feeds hand-written server events, wrapped in an Event reply, to the decoder and compares either
// the decoded value or the exact error text. An event is an object with its tag in `e`, or an
// array with the tag first and the members after it. The names here stand in index order, counted
// from 0, and the text must match the decoder's own list to the letter, so adding or moving an
// event changes this constant too.
constexpr std::string_view kAllEvents =
    "one of `EngineReady`, `CandidatesReady`, `InputReady`, `VoiceRevision`, `EmojiPanelCommit`, "
    "`EmojiPanelCancel`, `TranslationPanelCommit`, `TranslationPanelCancel`, `Commit`, `RequestSelection`, "
    "`OpenUrl`, `Notice`, `CandidateClick`, `CandidatePage`, `CandidateExpand`, `CandidateUnlearn`, "
    "`InvokeAction`, `InvokeInputTool`, `PreservedKeys`, `ActivateLang`";

// An index picks the event by its place in the list above: 2 is InputReady, 3 is VoiceRevision, 19
// is ActivateLang, and 20 is the first number past the end.
TEST(ServerEventDecoding, TheTagIsANameOrAnIndex) {
  // The tag may follow other members, and an unknown member is skipped with all it holds. In [2,7]
  // the 2 is the tag and the 7 fills generation.
  expect_decodes({
      {event_reply(R"({"e":3,"capture":1,"revision":2,"text":"t","finished":true})"),
       Event{VoiceRevision{1, 2, "t", true}}},
      {event_reply(R"({"e":19,"lang":"mvf"})"), Event{ActivateLang{"mvf"}}},
      {event_reply(R"({"generation":7,"e":"InputReady","unknown":{"x":1}})"), Event{InputReady{7}}},
      {event_reply(R"([2,7])"), Event{InputReady{7}}},
  });
  // A negative index is a fault of type, while one that is too large is a fault of value. Names
  // are case-sensitive, the outer tag `t` does not stand in for `e`, and a repeated tag is refused
  // even when both say the same.
  expect_fails({
      {event_reply(R"({"e":20})"), "invalid value: integer `20`, expected variant index 0 <= i < 20"},
      {event_reply(R"({"e":-1})"), "invalid type: integer `-1`, expected variant identifier"},
      {event_reply(R"({"e":"inputReady","generation":7})"),
       "unknown variant `inputReady`, expected " + std::string(kAllEvents)},
      {event_reply(R"({"generation":7})"), "missing field `e`"},
      {event_reply(R"({"t":"InputReady","generation":7})"), "missing field `e`"},
      {event_reply(R"({"e":"InputReady","e":"InputReady","generation":7})"), "duplicate field `e`"},
      {event_reply("null"), "invalid type: null, expected internally tagged enum ServerEvent"},
      {event_reply(R"("InputReady")"),
       "invalid type: string \"InputReady\", expected internally tagged enum ServerEvent"},
  });
}

// The two members that may be missing are the first of Commit and the last of EmojiPanelCommit;
// both then read as 0. In the array form the latter can simply be cut off the end.
TEST(ServerEventDecoding, MembersAreRequiredButTwoCounters) {
  // Texts are taken as they are, so an empty message and a url that is none both decode.
  // 18446744073709551615 is the largest 64-bit unsigned value and must arrive exactly, which a
  // detour through a double would not allow.
  expect_decodes({
      {event_reply(R"({"e":"Commit","text":"a"})"), Event{Commit{0, "a"}}},
      {event_reply(R"({"e":"EmojiPanelCommit","capture":1,"text":"x"})"), Event{EmojiPanelCommit{1, "x", 0}}},
      {event_reply(R"(["EmojiPanelCommit",1,"x"])"), Event{EmojiPanelCommit{1, "x", 0}}},
      {event_reply(R"({"e":"CandidatePage","delta":-3,"candidate_revision":4})"), Event{CandidatePage{-3, 4}}},
      {event_reply(R"({"e":"OpenUrl","url":"not a url"})"), Event{OpenUrl{"not a url"}}},
      {event_reply(R"({"e":"Notice","message":""})"), Event{Notice{""}}},
      {event_reply(R"({"e":"InvokeInputTool","id":"voice","host_window":18446744073709551615})"),
       Event{InvokeInputTool{"voice", 18446744073709551615u}}},
  });
  // 2147483648 is one more than an i32 can hold. A null does not count as a missing member here
  // but as a wrong type, and 1 is not taken for true. When several members are missing, as in the
  // bare EmojiPanelCommit, the first one is named.
  expect_fails({
      {event_reply(R"({"e":"Commit","delete_before":1})"), "missing field `text`"},
      {event_reply(R"({"e":"EmojiPanelCommit"})"), "missing field `capture`"},
      {event_reply(R"({"e":"VoiceRevision","capture":1,"revision":2,"text":"t","finished":1})"),
       "invalid type: integer `1`, expected a boolean"},
      {event_reply(R"({"e":"VoiceRevision","capture":1,"revision":2,"text":"t"})"), "missing field `finished`"},
      {event_reply(R"({"e":"CandidatePage","delta":2147483648,"candidate_revision":4})"),
       "invalid value: integer `2147483648`, expected i32"},
      {event_reply(R"({"e":"CandidateClick","index":-1,"candidate_revision":4})"),
       "invalid value: integer `-1`, expected u32"},
      {event_reply(R"({"e":"EngineReady","lang":null,"generation":1})"), "invalid type: null, expected a string"},
      {event_reply(R"({"e":"CandidateExpand","candidate_revision":null})"), "invalid type: null, expected u64"},
  });
}

TEST(ServerEventDecoding, ArrayFormsFillMembersInOrder) {
  // RequestSelection has no members, so its array holds the tag alone, while its object form still
  // skips unknown members.
  expect_decodes({
      {event_reply(R"(["CandidateClick",2,7])"), Event{CandidateClick{2, 7}}},
      {event_reply(R"(["CandidateUnlearn",1,2])"), Event{CandidateUnlearn{1, 2}}},
      {event_reply(R"(["RequestSelection"])"), Event{RequestSelection{}}},
      {event_reply(R"({"e":"RequestSelection","x":1,"y":[2]})"), Event{RequestSelection{}}},
      {event_reply(R"(["Commit",1,"a"])"), Event{Commit{1, "a"}}},
  });
  // Lengths leave out the tag: ["CandidateClick",2,7,9] counts 3. For a missing member the number
  // is the position where reading stopped. Thus ["InputReady"] gives 0, but ["Commit"] gives 1,
  // because its first member takes the default and only the second, text, is missed.
  expect_fails({
      {event_reply(R"(["CandidateClick",2])"),
       "invalid length 1, expected struct variant ServerEvent::CandidateClick with 2 elements"},
      {event_reply(R"(["CandidateClick",2,7,9])"), "invalid length 3, expected 2 elements in sequence"},
      {event_reply(R"(["InputReady"])"),
       "invalid length 0, expected struct variant ServerEvent::InputReady with 1 element"},
      {event_reply(R"(["InputReady",1,2])"), "invalid length 2, expected 1 element in sequence"},
      {event_reply(R"(["EngineReady","zh"])"),
       "invalid length 1, expected struct variant ServerEvent::EngineReady with 2 elements"},
      {event_reply(R"(["Commit"])"), "invalid length 1, expected struct variant ServerEvent::Commit with 2 elements"},
      {event_reply(R"(["RequestSelection",1])"), "invalid length 1, expected 0 elements in sequence"},
      {event_reply(R"([])"), "missing field `e`"},
  });
}

TEST(ServerEventDecoding, PreservedKeysAreAList) {
  // An object and an array may stand side by side in one list, the array in the order id, vk,
  // mods.
  expect_decodes({
      {event_reply(R"({"e":"PreservedKeys","keys":[]})"), Event{PreservedKeys{{}}}},
      {event_reply(R"({"e":"PreservedKeys","keys":[{"id":"emoji","vk":190,"mods":2},["ocr",79,3]]})"),
       Event{PreservedKeys{{PreservedKey{"emoji", 190, 2}, PreservedKey{"ocr", 79, 3}}}}},
  });
  // An empty list has to be written out, since neither null nor a missing `keys` counts as one. A
  // key in array form needs all three elements.
  expect_fails({
      {event_reply(R"({"e":"PreservedKeys","keys":null})"), "invalid type: null, expected a sequence"},
      {event_reply(R"({"e":"PreservedKeys"})"), "missing field `keys`"},
      {event_reply(R"({"e":"PreservedKeys","keys":[["ocr",79]]})"),
       "invalid length 2, expected struct PreservedKey with 3 elements"},
      {event_reply(R"({"e":"PreservedKeys","keys":["ocr"]})"),
       "invalid type: string \"ocr\", expected struct PreservedKey"},
  });
}

}  // namespace
}  // namespace tavn
