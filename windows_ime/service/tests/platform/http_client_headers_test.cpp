// SPDX-License-Identifier: Apache-2.0
// Requests as the server receives them: headers and bodies.
#include <gtest/gtest.h>

#include <string>

#include "http_client_fixture.h"
#include "loopback_server/loopback_server.h"
#include "platform/http_headers.h"

namespace tavn {
namespace {

// Sends requests through HttpClient to a loopback server and compares what the server recorded
// with what was asked for. Some tests fill request.headers directly, while others go through
// set_request_header, which checks each header and stores the first fault in the request. A fault
// makes send fail without reaching the server, so those tests also check that nothing was recorded
// there.
TEST(HttpClientHeaders, AHeaderWithAnEmptyValueIsSentEmptyNotLeftOut) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, "{}")}));
  HttpClient client(testdata::quick_options());
  HttpRequest request;
  request.url = server.base_url() + "/x";
  request.headers = {{"x-device-id", ""}, {"x-sha256", "ab"}};
  ASSERT_TRUE(client.send(request).has_value());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("x-device-id"), "");
  EXPECT_EQ(requests[0].header("x-sha256"), "ab");
}

TEST(HttpClientHeaders, ABodyOfSeveralMebibytesReachesTheServerWhole) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(201, "{}")}));
  HttpClient client(testdata::quick_options());
  HttpRequest request;
  request.method = "PUT";
  request.url = server.base_url() + "/upload";
  // 3 << 20 is 3,145,728 bytes.
  request.body = std::string(3 << 20, 'z');
  auto answer = client.send(request);
  ASSERT_TRUE(answer.has_value()) << answer.error().text;
  EXPECT_EQ(answer->status, 201);
  // Exactly one request: the large body was not sent twice.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body.size(), request.body.size());
}

TEST(SetRequestHeader, TabsAndUtf8AreSentAndNamesGoInLowerCase) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, "{}")}));
  HttpClient client(testdata::quick_options());
  HttpRequest request;
  request.url = server.base_url() + "/x";
  // The value ends in \xff, which is never part of valid UTF-8, and it must still arrive byte for
  // byte.
  set_request_header(request, "X-Note", "a\tb 书房 \xff");
  set_request_header(request, "x-note", "again");
  EXPECT_EQ(request.headers, (HttpHeaders{{"x-note", "a\tb 书房 \xff"}, {"x-note", "again"}})) << "appended, never replaced";
  ASSERT_TRUE(client.send(request).has_value());
  ASSERT_EQ(server.requests().size(), 1u);
  // With two headers of one name, the server's lookup gives the first.
  EXPECT_EQ(server.requests()[0].header("x-note"), "a\tb 书房 \xff");
}

TEST(SetRequestHeader, ABadHeaderFailsTheRequestBeforeAnyConnection) {
  // The NUL case passes the length 2, since a plain C string would end before the NUL and leave
  // the valid value "1".
  const struct {
    const char* name;
    std::string header_name;
    std::string value;
  } cases[] = {
      {"line feed in the value", "authorization", "Bearer a\nx-injected: 1"},
      {"carriage return", "x-a", "1\r"},
      {"NUL", "x-a", std::string("1\0", 2)},
      {"DEL", "x-a", "\x7f"},
      {"space in the name", "x a", "1"},
      {"colon in the name", "x:a", "1"},
      {"empty name", "", "1"},
      {"non-ASCII name", "x-书", "1"},
  };
  // A reply is ready, so the empty list of requests at the end shows that the client sent nothing,
  // not that the server was unable to answer.
  testdata::LoopbackHttpServer server(testdata::replies_in_order({testdata::LoopbackReply(200, "{}")}));
  HttpClient client(testdata::quick_options());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request;
    request.url = server.base_url() + "/x";
    set_request_header(request, c.header_name, c.value);
    // Once failed, a good header changes nothing.
    set_request_header(request, "x-good", "1");
    // Neither the bad header nor the good one after it is kept.
    EXPECT_TRUE(request.headers.empty());
    const auto sent = client.send(request);
    ASSERT_FALSE(sent.has_value());
    EXPECT_TRUE(sent.error().text.starts_with("请求头")) << sent.error().text;
    // Matters for the first case, whose value contains "injected": a header value may be a
    // credential and must not end up in an error text.
    EXPECT_EQ(sent.error().text.find("injected"), std::string::npos) << "the value is never quoted";
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(SetRequestHeader, ARequestHoldsAHundredHeaders) {
  HttpRequest request;
  // Fills the request exactly to the limit, which is still allowed; the fault comes with the next
  // header, and that one is not stored.
  for (std::size_t i = 0; i < kRequestHeaderLimit; ++i) set_request_header(request, "x-" + std::to_string(i), "v");
  EXPECT_EQ(request.headers.size(), kRequestHeaderLimit);
  EXPECT_FALSE(request.header_fault);
  set_request_header(request, "x-one-more", "v");
  EXPECT_EQ(request.header_fault, "请求头过多");
  EXPECT_EQ(request.headers.size(), kRequestHeaderLimit);
}

}  // namespace
}  // namespace tavn
