// SPDX-License-Identifier: Apache-2.0
// Damaged and hostile texts never break the readers: every truncation and many byte flips of the
// golden texts and of the written form of every message, deep nesting and huge numbers. What a
// reader accepts, the writers write back to a text that reads the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ipc/message_codecs.h"
#include "golden_texts.h"
#include "message_samples.h"

namespace tavn {
namespace {

std::vector<std::string> written_messages() {
  std::vector<std::string> texts;
  for (const Request& request : samples::all_requests()) {
    std::string out;
    EXPECT_TRUE(serialize_request(request, out).has_value());
    texts.push_back(out);
  }
  for (const ControlAction& action : samples::all_control_actions()) {
    std::string out;
    EXPECT_TRUE(serialize_request(request::Control{action}, out).has_value());
    texts.push_back(out);
  }
  for (const Response& response : samples::all_responses()) {
    texts.emplace_back();
    encode_response(response, texts.back());
  }
  for (const ServerEvent& event : samples::all_server_events()) {
    texts.emplace_back();
    encode_response(response::Event{event}, texts.back());
  }
  for (const auto& [request, text] : samples::request_goldens()) texts.push_back(text);
  for (const auto& [action, text] : samples::control_action_goldens()) {
    texts.push_back(R"({"t":"Control","action":)" + text + "}");
  }
  for (const auto& [response, text] : samples::response_goldens()) texts.push_back(text);
  return texts;
}

// Reads the text both as a request and as a response; whatever reads must survive a second trip.
// Returns how many of the two readers accepted it.
int read_both(std::string_view text) {
  int accepted = 0;
  if (const Result<Request> request = decode_request(text)) {
    ++accepted;
    std::string once;
    EXPECT_TRUE(serialize_request(*request, once).has_value());
    const Result<Request> again = decode_request(once);
    EXPECT_TRUE(again.has_value()) << once;
    if (again) {
      std::string twice;
      EXPECT_TRUE(serialize_request(*again, twice).has_value());
      EXPECT_EQ(once, twice);
    }
  }
  if (const Result<Response> response = decode_response(text)) {
    ++accepted;
    std::string once;
    encode_response(*response, once);
    const Result<Response> again = decode_response(once);
    EXPECT_TRUE(again.has_value()) << once;
    if (again) {
      std::string twice;
      encode_response(*again, twice);
      EXPECT_EQ(once, twice);
    }
  }
  return accepted;
}

TEST(MessageMutations, EveryTruncationFails) {
  for (const std::string& text : written_messages()) {
    ASSERT_GE(read_both(text), 1) << text;  // InputLanguage reads both ways
    for (std::size_t length = 0; length < text.size(); ++length) {
      EXPECT_EQ(read_both(std::string_view(text).substr(0, length)), 0) << text.substr(0, length);
    }
  }
}

TEST(MessageMutations, ByteFlipsNeverBreakTheReaders) {
  const unsigned char masks[] = {0x01, 0x02, 0x08, 0x20, 0x40, 0x80, 0xFF};
  std::size_t accepted = 0;
  std::size_t total = 0;
  for (const std::string& text : written_messages()) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      for (const unsigned char mask : masks) {
        std::string flipped = text;
        flipped[at] = static_cast<char>(static_cast<unsigned char>(flipped[at]) ^ mask);
        accepted += static_cast<std::size_t>(read_both(flipped));
        ++total;
      }
    }
  }
  // Most flips break the form; some only change a value.
  EXPECT_GT(accepted, 0u);
  EXPECT_LT(accepted, total);
}

TEST(MessageMutations, DeepNestingAndHugeNumbersFail) {
  const std::size_t deep = 100000;
  const std::string arrays = std::string(deep, '[') + std::string(deep, ']');
  const std::string objects = [&] {
    std::string s;
    for (std::size_t i = 0; i < deep; ++i) s += "{\"x\":";
    s += "1";
    s += std::string(deep, '}');
    return s;
  }();
  const std::string digits(1 << 20, '7');
  const std::string cases[] = {
      R"({"t":"Bye","x":)" + arrays + "}",
      R"({"t":"Bye","x":)" + objects + "}",
      std::string(deep, '['),                    // never closed
      std::string(deep, '{'),
      R"({"t":"Selection","text":)" + arrays + "}",
      R"({"t":"ValidateHostKey","token":)" + digits + "}",
      R"({"t":"ValidateHostKey","token":-)" + digits + "}",
      R"({"t":"ValidateHostKey","token":0.)" + digits + "}",
      R"({"t":"CaretRect","x":)" + digits + R"(,"y":0,"w":0,"h":0,"dpi":0})",
      R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a","score":)" + digits + "}]}",
      R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a","score":1e)" + digits + "}]}",
      R"({"t":"Hello","proto_ver":24,"build":")" + digits + "}",  // a string never closed
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(read_both(text), 0) << text.substr(0, 80);
  }
  // A huge number in a member that names no field is never converted.
  EXPECT_TRUE(decode_request(R"({"t":"Bye","n":)" + digits + "}").has_value());
  EXPECT_TRUE(decode_request(R"({"t":"Selection","text":"a","n":)" + digits + "}").has_value());
  // A score of a million digits reads as its nearest binary64 and is written back.
  EXPECT_EQ(read_both(R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a","score":0.)" + digits + "}]}"), 1);
}

}  // namespace
}  // namespace tavn
