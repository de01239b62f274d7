// SPDX-License-Identifier: Apache-2.0
// A started service asked to stop: its end decides, not the answer to the Shutdown.
#include "term_host/service_child.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/local_socket.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

class ServiceChildTest : public testdata::TempDirTest {};

// The "service" listens only long enough to be seen started, then cannot answer, and ends by
// itself soon after: a host must wait for that end instead of killing it.
TEST_F(ServiceChildTest, AServiceThatEndsWithoutAnsweringTheShutdownIsWaitedFor) {
  const std::filesystem::path socket = dir_ / "service.sock";
  std::optional<LocalListener> listening;
  auto opened = LocalListener::open(socket);
  ASSERT_TRUE(opened.has_value()) << opened.error().text;
  listening.emplace(std::move(*opened));
  Result<ServiceChild> child = ServiceChild::start("/bin/sh", {"-c", "sleep 0.5"}, socket, 5s);
  ASSERT_TRUE(child.has_value()) << child.error();
  listening.reset();
  const auto asked = std::chrono::steady_clock::now();
  const Result<void> stopped = child->stop(5s);
  EXPECT_TRUE(stopped.has_value()) << stopped.error();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 4s);
}

}  // namespace
}  // namespace tavn
