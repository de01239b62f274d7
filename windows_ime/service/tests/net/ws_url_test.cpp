// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "net/ws_url.h"

namespace tavn {
namespace {

struct AddressCase {
  std::string address;
  std::string host;  // empty: an error is expected
  std::uint16_t port = 0;
  std::string error;
};

TEST(ParseApiUrl, HostPortAndErrors) {
  const AddressCase cases[] = {
      {"wss://[::1]:9443/x", "::1", 9443, ""},
      {"wss://[::1]/x", "::1", 443, ""},
      {"wss://[::1]junk:1/x", "::1", 443, ""},
      {"wss://[::1", "", 0, "IPv6 地址缺少右括号"},
      {"ws://h:", "", 0, "端口不合法：empty"},
      {"ws://h:+", "", 0, "端口不合法：empty"},
      {"ws://h:-1", "", 0, "端口不合法：invalid digit"},
      {"ws://h:+81", "h", 81, ""},
      {"ws://h:0065535", "h", 65535, ""},
      {"ws://h:0", "h", 0, ""},
      {"ws://h:65536", "", 0, "端口不合法：too large"},
      {"ws://h:99999999999999999999", "", 0, "端口不合法：too large"},
      {"ws://h:8a", "", 0, "端口不合法：invalid digit"},
      {"wss:///", "", 0, "地址里没有主机名"},
      {"ws://?q", "", 0, "地址里没有主机名"},
      {"http://h", "", 0, "不是 WebSocket 地址：http://h"},
      {"WSS://h", "", 0, "不是 WebSocket 地址：WSS://h"},
      {"wss://h", "h", 443, ""},
      {"ws://h", "h", 80, ""},
      {"wss://sync.example.com/api?token=a:b#frag", "sync.example.com", 443, ""},
      {"ws://h:81?token=x", "h", 81, ""},
      {"ws://h#x:5", "h", 80, ""},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.address);
    const auto parsed = parse_api_url(c.address);
    if (c.host.empty()) {
      ASSERT_FALSE(parsed) << parsed->host;
      EXPECT_EQ(parsed.error(), c.error);
    } else {
      ASSERT_TRUE(parsed) << parsed.error();
      EXPECT_EQ(*parsed, (WsEndpoint{c.host, c.port}));
    }
  }
}

struct ChannelCase {
  std::string base;
  std::string token;
  std::string address;  // empty: refused
};

TEST(WsAddressTarget, WhatFollowsTheAuthorityBeginsWithASlash) {
  EXPECT_EQ(ws_address_target("wss://h/api/v1/sync/ws?token=a%2B"), "/api/v1/sync/ws?token=a%2B");
  EXPECT_EQ(ws_address_target("ws://[::1]:8080/base/api?x"), "/base/api?x");
  EXPECT_EQ(ws_address_target("wss://h"), "/");
  EXPECT_EQ(ws_address_target("wss://h?q=1"), "/?q=1");
}

TEST(SyncChannelAddress, SchemesLoopbackRuleAndTokenEncoding) {
  const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  const ChannelCase cases[] = {
      {"https://h/", "tok", "wss://h/api/v1/sync/ws?token=tok"},
      {"https://h///", "tok", "wss://h/api/v1/sync/ws?token=tok"},
      {"https://h:8443/base/", "tok", "wss://h:8443/base/api/v1/sync/ws?token=tok"},
      {"http://127.0.0.1:8080", "tok", "ws://127.0.0.1:8080/api/v1/sync/ws?token=tok"},
      {"http://[::1]:8080/", "tok", "ws://[::1]:8080/api/v1/sync/ws?token=tok"},
      {"http://localhost", "tok", "ws://localhost/api/v1/sync/ws?token=tok"},
      {"http://LocalHost:9", "tok", "ws://LocalHost:9/api/v1/sync/ws?token=tok"},
      {"http://example.com", "tok", ""},
      {"http://127.0.0.2", "tok", ""},
      {"http://localhost.example.com", "tok", ""},
      {"http://[::1", "tok", ""},
      {"HTTPS://h", "tok", ""},
      {"ftp://h", "tok", ""},
      {"", "tok", ""},
      {"https://h", "a+b/c=d&e f", "wss://h/api/v1/sync/ws?token=a%2Bb%2Fc%3Dd%26e%20f"},
      {"https://h", "Az09-._~", "wss://h/api/v1/sync/ws?token=Az09-._~"},
      {"https://h", "\xE4\xB8\xAD", "wss://h/api/v1/sync/ws?token=%E4%B8%AD"},
      {"https://h", jwt, "wss://h/api/v1/sync/ws?token=" + jwt},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.base + " " + c.token);
    const auto address = sync_channel_address(c.base, c.token);
    if (c.address.empty()) {
      ASSERT_FALSE(address) << *address;
      std::string base = c.base;
      while (base.ends_with('/')) base.pop_back();
      EXPECT_EQ(address.error(), "API 地址不合法：" + base);
    } else {
      ASSERT_TRUE(address) << address.error();
      EXPECT_EQ(*address, c.address);
      // The channel's own parser reads every address made here.
      EXPECT_TRUE(parse_api_url(*address));
    }
  }
}

struct NoticeCase {
  std::string message;
  std::optional<SyncNotice> notice;
};

TEST(ParseSyncNotice, KindsAndDroppedMessages) {
  using Kind = SyncNotice::Kind;
  const NoticeCase cases[] = {
      {R"({"type":"clip"})", SyncNotice{Kind::Clip, ""}},
      {R"({"type":"phrases","origin_device":"other"})", SyncNotice{Kind::Phrases, ""}},
      {R"({"type":"devices"})", SyncNotice{Kind::Devices, ""}},
      {R"({"type":"lexicon","lang":"zh"})", SyncNotice{Kind::Lexicon, "zh"}},
      {R"({"type":"lexicon","lang":7})", SyncNotice{Kind::Lexicon, ""}},
      {R"({"type":"lexicon"})", SyncNotice{Kind::Lexicon, ""}},
      {R"({"type":"clip","origin_device":""})", SyncNotice{Kind::Clip, ""}},
      {R"({"type":"clip","origin_device":5})", SyncNotice{Kind::Clip, ""}},
      {R"({"type":"clip","origin_device":"me"})", std::nullopt},
      {R"({"type":"lexicon","lang":"zh","origin_device":"me"})", std::nullopt},
      {R"({"type":"pong"})", std::nullopt},
      {R"({"type":"settings"})", std::nullopt},
      {R"({"type":"CLIP"})", std::nullopt},
      {R"({"type":1})", std::nullopt},
      {R"({})", std::nullopt},
      {R"(["clip"])", std::nullopt},
      {R"("clip")", std::nullopt},
      {"not json", std::nullopt},
      {R"({"type":"clip")", std::nullopt},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(parse_sync_notice(c.message, "me"), c.notice);
  }
}

TEST(ParseSyncNotice, AnEmptyOwnIdDropsNothing) {
  // A device without an id yet must not take every notice with an empty origin for its own.
  EXPECT_EQ(parse_sync_notice(R"({"type":"clip","origin_device":""})", ""), (SyncNotice{SyncNotice::Kind::Clip, ""}));
}

}  // namespace
}  // namespace tavn
