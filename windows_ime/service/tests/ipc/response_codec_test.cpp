// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "ipc/message_codecs.h"
#include "golden_texts.h"
#include "message_samples.h"

namespace tavn {
namespace {

using namespace response;

// Checks that replies survive a trip through the JSON codec: a value is written, the text is
// compared with a golden text or read back, and the value read must equal the one written. The
// samples supply the values, and the index counts show that they reach each variant alternative.
// The encoding helper starts from an empty string, so no text carries over between cases.
std::string written(const Response& response) {
  std::string out;
  encode_response(response, out);
  return out;
}

TEST(EncodeResponse, WritesTheGoldenTexts) {
  for (const auto& [response, wire] : samples::response_goldens()) {
    EXPECT_EQ(written(response), wire);
  }
}

TEST(EncodeResponse, TheGoldenTextsReadBackAsTheirValues) {
  for (const auto& [response, wire] : samples::response_goldens()) {
    const Result<Response> read = decode_response(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, response) << wire;
  }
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
  // An index enters the set once however many samples share it, so the sizes match only when each
  // alternative has a sample; a new response type without one fails here.
  EXPECT_EQ(responses.size(), std::variant_size_v<Response::Base>);

  std::set<std::size_t> events;
  for (const ServerEvent& event : samples::all_server_events()) {
    events.insert(event.index());
    const Response response = Event{event};
    const std::string wire = written(response);
    // Both tags must come first in their objects, since starts_with fails if another member is
    // written before them.
    EXPECT_TRUE(wire.starts_with(R"({"t":"Event","event":{"e":")" + std::string(server_event_name(event)) + "\""))
        << wire;
    const Result<Response> read = decode_response(wire);
    ASSERT_TRUE(read.has_value()) << wire << "\n" << read.error();
    EXPECT_EQ(*read, response) << wire;
    EXPECT_EQ(written(*read), wire);
  }
  EXPECT_EQ(events.size(), std::variant_size_v<ServerEvent::Base>);
}

// Expands to one default value per alternative, U{in_place_index<0>}, U{in_place_index<1>} and so
// on, so each alternative must be default constructible.
template <class U, std::size_t... I>
std::vector<U> defaults(std::index_sequence<I...>) {
  return {U{std::in_place_index<I>}...};
}

// A member left out of the text must come back with the value a default-constructed object holds,
// or the comparison fails. The cases are built from the variant size, so a new alternative joins
// without a sample.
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
