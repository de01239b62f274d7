// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reply texts checked against what they decode to, or against their fault's whole text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ipc/message_codecs.h"

namespace tavn::reply_cases {

struct Decodes {
  std::string text;
  Response value;
};

struct Fails {
  std::string text;
  std::string fault;
};

inline void expect_decodes(const std::vector<Decodes>& cases) {
  for (const Decodes& c : cases) {
    const Result<Response> read = decode_response(c.text);
    ASSERT_TRUE(read.has_value()) << c.text << "\n" << read.error();
    EXPECT_EQ(*read, c.value) << c.text;
  }
}

inline void expect_fails(const std::vector<Fails>& cases) {
  for (const Fails& c : cases) {
    const Result<Response> read = decode_response(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error(), c.fault) << c.text;
  }
}

// The content of an Event reply around one event's text.
inline std::string event_reply(const std::string& event) { return R"({"t":"Event","event":)" + event + "}"; }

}  // namespace tavn::reply_cases
