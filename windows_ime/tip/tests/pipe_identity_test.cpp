// SPDX-License-Identifier: Apache-2.0
#include "pipe_identity.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "dirs/runtime_dir.h"
#include "ipc/pipe_name.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

// Maps user ids to a kind of identity and checks the socket name built for the current user; the
// system account's id must match as a whole, so "S-1-5-180" is Normal although it begins with
// "S-1-5-18".
TEST(PipeIdentity, TheSystemAccountNeverConnectsAndAnUnknownUserIsUnavailable) {
  const struct {
    std::u16string sid;
    PrimaryIdentity identity;
  } cases[] = {
      {u"S-1-5-18", PrimaryIdentity::LocalSystem}, {u"S-1-5-180", PrimaryIdentity::Normal},
      {u"0", PrimaryIdentity::Normal},             {u"1000", PrimaryIdentity::Normal},
      {u"", PrimaryIdentity::Unavailable},
  };
  for (const auto& c : cases) EXPECT_EQ(primary_identity_of(c.sid), c.identity) << toUtf8(c.sid);
  EXPECT_EQ(primary_identity_name(PrimaryIdentity::LocalSystem), "LocalSystem");
  EXPECT_EQ(primary_identity_name(PrimaryIdentity::Unavailable), "unavailable");
}

TEST(PipeIdentity, TheSocketIsTheOneTheServiceServesForThisUser) {
  // The "sid" is the decimal uid as text; uid 1000 gives u"1000".
  EXPECT_EQ(currentUserSid(), toWide(std::to_string(::getuid())));
  const auto& folder = runtime_dir();
  ASSERT_TRUE(folder.has_value()) << folder.error();
  // The expected name is spelled out here, then compared with the shared helper's below, so
  // neither side can drift alone.
  EXPECT_EQ(tip_pipe_name(), toWide((*folder / ("TavnType_" + std::to_string(::getuid()) + "_v1")).string()));
  EXPECT_EQ(tip_pipe_name(), toWide(pipe_socket_path(*folder).string()));
}

}  // namespace
}  // namespace tavn::tip
