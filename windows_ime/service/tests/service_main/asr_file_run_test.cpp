// SPDX-License-Identifier: Apache-2.0
// tavn_service run as a child process with its API base on a loopback speech server: a control
// client's AsrFile for a recording in the data folder's tmp folder comes back with the server's
// text, and the recording is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "../server/pipe_fixture.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "loopback_server/websocket_server.h"
#include "service_folders.h"
#include "service_run.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::eventually;
using testdata::hello_request;
using testdata::LoopbackWsScript;
using testdata::LoopbackWsStep;

class AsrFileRunTest : public testdata::ServiceFoldersTest {};

TEST_F(AsrFileRunTest, ARecordingInTheTmpFolderComesBackAsTheServersTextAndIsGone) {
  // After the end message the server answers with the last segment, as the recogniser does.
  const std::string answer = R"({"code":0,"data":{"text":"сайн байна уу","is_complete":true,"status":2}})";
  std::filesystem::create_directories(data_ / "tmp");
  testdata::LoopbackWebSocketServer server(
      {LoopbackWsScript{0, {LoopbackWsStep::await_text_containing(R"("status":2)"), LoopbackWsStep::text(answer)}}});
  std::ofstream(data_ / "settings.json")
      << R"({"api_base_url": "http://127.0.0.1:)" << server.port() << R"("})";
  const std::filesystem::path recording = data_ / "tmp" / "recording.pcm";
  std::ofstream(recording, std::ios::binary) << std::string(3000, '\x01');

  testdata::ServiceRun run({});
  Result<IpcClient> control = fail("not tried");
  ASSERT_TRUE(eventually([&] { return (control = IpcClient::connect(pipe_socket_path(runtime_))).has_value(); }));
  ASSERT_TRUE(control->call(hello_request(Role::control, "")).has_value());
  auto reply = control->call(Request{request::Control{ControlAction{control_action::AsrFile{recording.string(), "mn_cyrl"}}}});
  ASSERT_TRUE(reply.has_value());
  ASSERT_TRUE(std::holds_alternative<response::ControlResult>(*reply));
  const auto& result = std::get<response::ControlResult>(*reply);
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.text, "сайн байна уу");
  EXPECT_EQ(result.source, "cloud");
  EXPECT_FALSE(std::filesystem::exists(recording));

  // The service's other workers ask the same base for their HTTP endpoints meanwhile.
  std::vector<testdata::LoopbackWsHandshake> streams;
  for (const auto& handshake : server.handshakes()) {
    if (handshake.target == "/api/v1/ai/asr") streams.push_back(handshake);
  }
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].header("Host"), "127.0.0.1");
  EXPECT_FALSE(streams[0].header("Authorization")) << "nobody is signed in";
  const auto texts = server.received().texts;
  // The start, three chunks (1280, 1280, 440 bytes) and the end.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts.front(), R"({"business":{"language":"mn"},"data":{"audio":"","status":0},"service":"asr"})");
  EXPECT_EQ(texts.back(), R"({"data":{"audio":"","status":2},"service":"asr"})");
}

}  // namespace
}  // namespace tavn
