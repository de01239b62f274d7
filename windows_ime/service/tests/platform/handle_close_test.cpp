// SPDX-License-Identifier: Apache-2.0
#include "platform/handle_close.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tavn {
namespace {

// Checks close_handle_if_valid on real descriptors: negative values are ignored, open ones are
// closed, and 0 is treated like the rest. is_open asks the kernel through fcntl and takes only
// EBADF as proof that a descriptor is closed.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(HandleClose, ClosesOpenDescriptorsAndLeavesNegativeOnesAlone) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  close_handle_if_valid(-1);
  close_handle_if_valid(-7);
  EXPECT_TRUE(is_open(ends[0]));
  EXPECT_TRUE(is_open(ends[1]));

  close_handle_if_valid(ends[0]);
  EXPECT_FALSE(is_open(ends[0]));
  close_handle_if_valid(ends[0]);  // already closed: the failure is ignored
  close_handle_if_valid(ends[1]);
  EXPECT_FALSE(is_open(ends[1]));
}

TEST(HandleClose, ZeroIsAnOrdinaryDescriptor) {
  if (!is_open(0)) GTEST_SKIP() << "no standard input";
  // The copy keeps standard input reachable while descriptor 0 is closed; dup2 then puts it back
  // for later tests.
  const int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  close_handle_if_valid(0);
  EXPECT_FALSE(is_open(0));
  ASSERT_EQ(::dup2(saved, 0), 0);
  ::close(saved);
}

}  // namespace
}  // namespace tavn
