// Requests as the server receives them: headers and bodies.
#include <gtest/gtest.h>

#include "http_client_fixture.h"
#include "loopback_server/loopback_server.h"

namespace tavn {
namespace {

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
  request.body = std::string(3 << 20, 'z');
  auto answer = client.send(request);
  ASSERT_TRUE(answer.has_value()) << answer.error().text;
  EXPECT_EQ(answer->status, 201);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body.size(), request.body.size());
}

}  // namespace
}  // namespace tavn
