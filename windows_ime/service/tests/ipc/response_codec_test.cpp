#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "ipc/message_codecs.h"
#include "golden_texts.h"
#include "message_samples.h"

namespace tavn {
namespace {

using namespace response;

std::string written(const Response& response) {
  std::string out;
  encode_response(response, out);
  return out;
}

Cand cand(std::string text, double score, std::string label = "", std::optional<std::string> display = {}) {
  return Cand{std::move(text), score, std::move(label), std::move(display)};
}

TEST(EncodeResponse, WritesTheGoldenTexts) {
  for (const auto& [response, wire] : samples::response_goldens()) {
    EXPECT_EQ(written(response), wire);
  }
}

struct ReadCase {
  std::string wire;
  std::optional<Response> value;
  std::string named = {};
};

TEST(DecodeResponse, ReadsLeftOutMembersAsTheirBracketValues) {
  KeyResponse not_eaten;
  KeyResponse paged;
  paged.eaten = true;
  paged.page = 1;
  paged.candidates = std::vector<Cand>{cand("a", 2.5)};
  const ReadCase cases[] = {
      {R"({"t":"Ack","extra":1})", Ack{}},
      {R"({"t":"KeyResponse","eaten":false})", not_eaten},
      {R"({"eaten":false,"t":"KeyResponse","future":{"x":[1]}})", not_eaten},
      {R"({"t":"KeyResponse","eaten":true,"page":1,"candidates":[{"score":2.5,"text":"a"}]})", paged},
      {R"({"t":"KeyResponse","eaten":true,"page":1,"candidates":[{"text":"a","score":2.5,"label":""}],"commit_text":null})",
       paged},
      {R"({"t":"KeyResponse"})", std::nullopt, "missing field \"eaten\""},
      {R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a"}]})", std::nullopt,
       "\"candidates\": element 0: missing field \"score\""},
      {R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a","score":"1"}]})", std::nullopt, "\"score\""},
      {R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a","score":1e999}]})", std::nullopt, "\"score\""},
      {R"({"t":"HelloAck","proto_ver":24,"build":"b","accepted":true})", HelloAck{24, "b", true, {}}},
      {R"({"t":"VoiceSession","recording":false})", VoiceSession{std::nullopt, false}},
      {R"({"t":"VoiceSession","capture":null,"recording":false})", VoiceSession{std::nullopt, false}},
      {R"({"t":"ControlAck","ok":true})", ControlAck{true, "", std::nullopt}},
      {R"({"t":"ControlAck","ok":true,"status":{"build":"b","version_code":1,"config_version":2,"installed_langs":[],"available_langs":[],"logged_in":true}})",
       std::nullopt, "missing field \"connections\""},
      {R"({"t":"ControlResult","ok":false})", ControlResult{false, "", std::nullopt, std::nullopt, "", ""}},
      {R"({"t":"Error","code":1})", std::nullopt, "missing field \"message\""},
      {R"({"t":"Event","event":{"e":"InputReady","generation":7}})", Event{server_event::InputReady{7}}},
      {R"({"t":"Event","event":{"generation":7,"e":"InputReady"}})", Event{server_event::InputReady{7}}},
      {R"({"t":"Event","event":{"e":"Commit","text":"a"}})", Event{server_event::Commit{0, "a"}}},
      {R"({"t":"Event","event":{"e":"EmojiPanelCommit","capture":1,"text":"x"}})",
       Event{server_event::EmojiPanelCommit{1, "x", 0}}},
      {R"({"t":"Event","event":{"e":"PreservedKeys"}})", std::nullopt, "missing field \"keys\""},
      {R"({"t":"Event","event":{"e":"inputReady","generation":7}})", std::nullopt, "unknown alternative"},
      {R"({"t":"Event","event":{"e":"InputReady","e":"InputReady","generation":7}})", std::nullopt,
       "duplicate \"e\""},
      {R"({"t":"Event","event":{"t":"InputReady","generation":7}})", std::nullopt, "missing \"e\""},
      {R"({"t":"Event","event":{"e":"CandidatePage","delta":-2147483648,"candidate_revision":0}})",
       Event{server_event::CandidatePage{-2147483647 - 1, 0}}},
      {R"({"t":"Event","event":{"e":"CandidatePage","delta":2147483648,"candidate_revision":0}})", std::nullopt,
       "\"delta\""},
      {R"({"t":"KeyBatch","eaten":true,"responses":[{"t":"Ack"},{"t":"KeyResponse","eaten":false}]})",
       KeyBatch{true, {Response{Ack{}}, Response{not_eaten}}}},
      {R"({"t":"KeyBatch","eaten":true,"responses":[{"t":"Ack"},{"t":"KeyResponse"}]})", std::nullopt,
       "element 1: KeyResponse: missing field \"eaten\""},
      {R"({"t":"KeyBatch","eaten":true,"responses":[{"e":"Ack"}]})", std::nullopt, "missing \"t\""},
  };
  for (const ReadCase& c : cases) {
    const Result<Response> read = decode_response(c.wire);
    if (c.value) {
      ASSERT_TRUE(read.has_value()) << c.wire << "\n" << read.error();
      EXPECT_EQ(*read, *c.value) << c.wire;
    } else {
      ASSERT_FALSE(read.has_value()) << c.wire;
      EXPECT_NE(read.error().find(c.named), std::string::npos) << c.wire << "\n" << read.error();
    }
  }
}

TEST(DecodeResponse, ANullScoreReadsAsNotANumber) {
  const Result<Response> read = decode_response(R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a","score":null}]})");
  ASSERT_TRUE(read.has_value()) << read.error();
  const auto& candidates = std::get<KeyResponse>(*read).candidates;
  ASSERT_TRUE(candidates.has_value());
  ASSERT_EQ(candidates->size(), 1u);
  EXPECT_TRUE(std::isnan((*candidates)[0].score));
}

TEST(EncodeResponse, EveryResponseAndEventReadsBackEqual) {
  std::set<std::size_t> responses;
  for (const Response& response : samples::all_responses()) {
    responses.insert(response.index());
    const std::string wire = written(response);
    const Result<Response> read = decode_response(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, response) << wire;
    EXPECT_EQ(written(*read), wire);
    EXPECT_TRUE(wire.starts_with("{\"t\":\"" + std::string(response_name(response)) + "\"")) << wire;
  }
  EXPECT_EQ(responses.size(), std::variant_size_v<Response::Base>);

  std::set<std::size_t> events;
  for (const ServerEvent& event : samples::all_server_events()) {
    events.insert(event.index());
    const Response response = Event{event};
    const std::string wire = written(response);
    EXPECT_TRUE(wire.starts_with(R"({"t":"Event","event":{"e":")" + std::string(server_event_name(event)) + "\""))
        << wire;
    const Result<Response> read = decode_response(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, response) << wire;
    EXPECT_EQ(written(*read), wire);
  }
  EXPECT_EQ(events.size(), std::variant_size_v<ServerEvent::Base>);
}

template <class U, std::size_t... I>
std::vector<U> defaults(std::index_sequence<I...>) {
  return {U{std::in_place_index<I>}...};
}

TEST(EncodeResponse, WhatTheWriterLeavesOutTheReaderRestores) {
  for (const Response& response :
       defaults<Response>(std::make_index_sequence<std::variant_size_v<Response::Base>>{})) {
    const std::string wire = written(response);
    const Result<Response> read = decode_response(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, response) << wire;
  }
  for (const ServerEvent& event :
       defaults<ServerEvent>(std::make_index_sequence<std::variant_size_v<ServerEvent::Base>>{})) {
    const Response response = Event{event};
    const std::string wire = written(response);
    const Result<Response> read = decode_response(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, response) << wire;
  }
}

}  // namespace
}  // namespace tavn
