// SPDX-License-Identifier: Apache-2.0
#include "account/account_token.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "account_fixture.h"

namespace tavn {
namespace {

using testdata::base64url;
using testdata::token_with_payload;

TEST(AccountToken, UserIdOfTheTokenPayload) {
  struct Case {
    const char* name;
    std::string token;
    std::optional<std::uint64_t> user_id;
  };
  const std::vector<Case> cases = {
      {"12", token_with_payload(R"({"user_id":12})"), 12},
      {"among other members", token_with_payload(R"({"exp":1,"user_id":7,"name":"x"})"), 7},
      {"largest", token_with_payload(R"({"user_id":18446744073709551615})"), 18446744073709551615u},
      {"beyond u64", token_with_payload(R"({"user_id":18446744073709551616})"), std::nullopt},
      {"0", token_with_payload(R"({"user_id":0})"), std::nullopt},
      {"12.0", token_with_payload(R"({"user_id":12.0})"), std::nullopt},
      {"exponent", token_with_payload(R"({"user_id":1e1})"), std::nullopt},
      {"negative", token_with_payload(R"({"user_id":-12})"), std::nullopt},
      {"string", token_with_payload(R"({"user_id":"12"})"), std::nullopt},
      {"absent", token_with_payload(R"({"uid":12})"), std::nullopt},
      {"given twice", token_with_payload(R"({"user_id":12,"user_id":13})"), std::nullopt},
      {"another key given twice", token_with_payload(R"({"user_id":12,"n":{"a":1,"a":1}})"), std::nullopt},
      {"payload an array", token_with_payload(R"([12])"), std::nullopt},
      {"payload not JSON", token_with_payload("user_id=12"), std::nullopt},
      {"four parts", token_with_payload(R"({"user_id":12})") + ".more", std::nullopt},
      {"two parts", "h." + base64url(R"({"user_id":12})"), std::nullopt},
      {"empty header", "." + base64url(R"({"user_id":12})") + ".s", std::nullopt},
      {"empty signature", "h." + base64url(R"({"user_id":12})") + ".", std::nullopt},
      {"payload with its own padding", "h." + base64url(R"({"user_id":12})") + "=.s", 12},
      {"padding inside", "h.e3=0.s", std::nullopt},
      {"not base64", "h.e30*.s", std::nullopt},
      {"base64 of a cut length", "h.e30xx.s", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<AccountIdentity> identity = token_user_id(c.token, 9);
    EXPECT_EQ(identity.has_value(), c.user_id.has_value());
    if (identity && c.user_id) {
      EXPECT_EQ(*identity, (AccountIdentity{c.token, *c.user_id, 9}));
    }
  }
}

TEST(AccountToken, Base64UrlDigitsAreRead) {
  // "???>>>" encodes to digits 62 and 63, which base64url writes as "-" and "_".
  const std::string payload = R"({"user_id":5,"pad":"???>>>"})";
  const std::string token = token_with_payload(payload);
  ASSERT_NE(token.find_first_of("-_"), std::string::npos);
  ASSERT_TRUE(token_user_id(token, 0));
  EXPECT_EQ(token_user_id(token, 0)->user_id, 5u);
}

TEST(AccountToken, UsableAccessToken) {
  using std::chrono::duration_cast;
  using std::chrono::system_clock;
  const auto at = [](double seconds) {
    return system_clock::time_point(duration_cast<system_clock::duration>(std::chrono::duration<double>(seconds)));
  };
  struct Case {
    const char* name;
    AccountRecord record;
    double now;
    bool usable;
  };
  const auto record = [](std::string token, bool signed_out = false) {
    return AccountRecord{std::move(token), "138****0000", signed_out};
  };
  const std::vector<Case> cases = {
      {"signed out", record(token_with_payload(R"({"user_id":1,"exp":2000})"), true), 1000, false},
      {"empty token", record(""), 1000, false},
      {"blank token", record(" \t "), 1000, false},
      {"exp now", record(token_with_payload(R"({"user_id":1,"exp":1000})")), 1000.0, false},
      {"exp earlier in the current second", record(token_with_payload(R"({"exp":1000})")), 1000.5, false},
      {"exp past", record(token_with_payload(R"({"exp":10})")), 1000, false},
      {"exp future", record(token_with_payload(R"({"exp":1001})")), 1000.5, true},
      {"fractional exp in the future", record(token_with_payload(R"({"exp":1000.75})")), 1000.5, true},
      {"no exp", record(token_with_payload(R"({"user_id":1})")), 1000, true},
      {"exp not a number", record(token_with_payload(R"({"exp":"10"})")), 1000, true},
      {"payload undecodable", record("a.b*.c"), 1000, true},
      // Which expiry holds is the server's to say: a payload that gives it twice is not read.
      {"exp given twice", record(token_with_payload(R"({"exp":10,"exp":2000})")), 1000, true},
      {"not a token at all", record("opaque"), 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> token = usable_access_token(c.record, at(c.now));
    EXPECT_EQ(token.has_value(), c.usable);
    if (token) {
      EXPECT_EQ(*token, c.record.access_token);
    }
  }
}

}  // namespace
}  // namespace tavn
