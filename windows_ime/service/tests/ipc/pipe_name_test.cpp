// SPDX-License-Identifier: Apache-2.0
#include "ipc/pipe_name.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/user_identity.h"

namespace tavn {
namespace {

// Checks that the identity is wrapped in a fixed prefix and suffix and that the socket path joins
// this name to the runtime folder; the ë and the space each become one underscore.
TEST(PipeName, WrapsTheIdentityAndEndsInTheRuntimeFolder) {
  EXPECT_EQ(service_pipe_name(pipe_identity(std::nullopt, "Zoë Ann")), "TavnType_Zo__Ann_v1");
  EXPECT_EQ(service_pipe_name("1000"), "TavnType_1000_v1");
  EXPECT_EQ(pipe_socket_path("/run/user/7"), std::filesystem::path("/run/user/7") /
                                                 ("TavnType_" + current_user_sid_string() + "_v1"));
}

}  // namespace
}  // namespace tavn
