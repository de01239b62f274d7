// Request headers as the server receives them.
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

}  // namespace
}  // namespace tavn
