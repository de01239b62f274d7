// SPDX-License-Identifier: Apache-2.0
// The API agent's transport as its callers meet it: its limits end calls as network failures
// and are logged without an answer, its connections are reused, HTTPS needs a trusted root, and
// an agent that takes statuses as failures reports them as the service's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../dirs/scoped_env.h"
#include "crash_slot/crash_slot.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "loopback_server/unanswered_listener.h"
#include "net/api_client.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Kind = ApiError::Kind;
using testdata::LoopbackReply;

HttpClientOptions short_limits() {
  HttpClientOptions options = api_agent_options();
  options.whole_call_limit = 300ms;
  options.connect_limit = 300ms;
  return options;
}

ApiClient client_of(const std::string& base, HttpClientOptions options = short_limits()) {
  return join_api_url(base, std::nullopt,
                      std::make_shared<ApiAgent>([] { return std::string("zh"); }, std::move(options)));
}

const JsonValue& empty_body() {
  static const JsonValue body = *parse_json("{}");
  return body;
}

TEST(ApiAgentTransport, TheCallAndConnectLimitsEndACallAsANetworkFailureLoggedWithoutAStatus) {
  testdata::LoopbackHttpServer silent(testdata::replies_in_order({LoopbackReply::silent_reply()}));
  const testdata::LoopbackUnansweredListener unanswered;
  testdata::take_crash_messages();
  for (const std::string& base : {silent.base_url(), unanswered.base_url()}) {
    SCOPED_TRACE(base);
    const auto start = std::chrono::steady_clock::now();
    const ApiResult result = post_json(client_of(base), "/api/v1/ai/translate", empty_body());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::Network);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    const std::vector<CrashMessage> logged = testdata::take_crash_messages();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].summary, "HTTP ai");
    EXPECT_EQ(logged[0].detail, "code=0");
  }
}

TEST(ApiAgentTransport, OneAgentsCallsToOneHostShareAConnection) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, R"({"text":"a"})")}));
  const ApiClient client = client_of(server.base_url());
  for (int call = 0; call < 5; ++call) ASSERT_TRUE(post_json(client, "/api/v1/ai/translate", empty_body()));
  EXPECT_EQ(server.accepted_connections(), 1u);
}

TEST(ApiAgentTransport, HttpsIsReachedOnlyWithItsRootTrusted) {
  const testdata::TestCertificate certificate = testdata::make_loopback_certificate();
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, R"({"text":"a"})")}),
                                      testdata::LoopbackTls{certificate.cert_pem, certificate.key_pem});
  const ApiResult untrusted = post_json(client_of(server.base_url()), "/api/v1/ai/translate", empty_body());
  ASSERT_FALSE(untrusted);
  EXPECT_EQ(untrusted.error().kind, Kind::Network);
  // Programs trust the file TAVN_EXTRA_CA_FILE names, beside the system's roots.
  const testdata::TempDir dir;
  const std::filesystem::path ca = dir.path() / "ca.pem";
  std::ofstream(ca) << certificate.ca_pem;
  const testdata::ScopedEnv trusted_file("TAVN_EXTRA_CA_FILE", ca.c_str());
  HttpClientOptions options = short_limits();
  options.extra_roots = api_agent_options().extra_roots;
  const ApiResult trusted = post_json(client_of(server.base_url(), options), "/api/v1/ai/translate", empty_body());
  ASSERT_TRUE(trusted) << trusted.error().text;
  EXPECT_EQ(response_text_field(*trusted), "a");
}

TEST(ApiAgentTransport, AnAgentTakingStatusesAsFailuresReportsThemAsTheServices) {
  testdata::LoopbackHttpServer server(
      testdata::replies_in_order({LoopbackReply(404, R"({"detail":"gone"})"), LoopbackReply(200, "\"\xFF\"")}));
  HttpClientOptions options = short_limits();
  options.status_errors = true;
  const ApiClient client = client_of(server.base_url(), options);
  const ApiResult missing = post_json(client, "/api/v1/offline/x", empty_body());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), (ApiError{Kind::Service, "服务返回错误", 404}));
  const ApiResult not_text = post_json(client, "/api/v1/offline/x", empty_body());
  ASSERT_FALSE(not_text);
  EXPECT_EQ(not_text.error().kind, Kind::InvalidResponse);
}

}  // namespace
}  // namespace tavn
