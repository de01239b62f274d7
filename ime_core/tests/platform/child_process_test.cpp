// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/child_process.h"

#include <gtest/gtest.h>

#include <string>

#include "ime_core/platform/fd_io.h"

namespace tavn {
namespace {

// Starts real programs and checks what comes back through their pipes and their end state. A child
// is spawned, fed or left alone, its output is read until a read gives zero bytes or fails, and
// then it is waited for, which yields an exit code or a signal.
std::string read_all(int fd) {
  std::string out;
  std::uint8_t buffer[256];
  while (auto got = read_some(fd, buffer)) {
    if (*got == 0) break;
    out.append(reinterpret_cast<const char*>(buffer), *got);
  }
  return out;
}

TEST(ChildProcess, PipesCarryInputAndOutputAndTheEndIsReported) {
  auto cat = spawn_child_process("/bin/cat", {});
  ASSERT_TRUE(cat.has_value()) << cat.error();
  const std::string text = "through the pipe\n";
  ASSERT_TRUE(write_all(cat->input.get(), ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  // The outer value says that the call worked, the empty inner one that cat still runs: it waits
  // for more input.
  auto running = poll_child_process(cat->pid);
  ASSERT_TRUE(running.has_value());
  EXPECT_FALSE(running->has_value());
  // Closing our end of its input is what ends it.
  cat->input.reset();
  EXPECT_EQ(read_all(cat->output.get()), text);
  auto ended = wait_child_process(cat->pid);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->code, 0);
  EXPECT_EQ(ended->signal, 0);
}

TEST(ChildProcess, ArgumentsAreAVectorAndSignalsAndCodesAreTold) {
  // The second "sh" becomes $0, so the text after it is $1 and must arrive whole, spaces and
  // semicolon included.
  auto shell = spawn_child_process("/bin/sh", {"-c", "echo \"$1\"; exit 3", "sh", "one arg; not split"});
  ASSERT_TRUE(shell.has_value()) << shell.error();
  EXPECT_EQ(read_all(shell->output.get()), "one arg; not split\n");
  EXPECT_EQ(wait_child_process(shell->pid)->code, 3);

  auto killed = spawn_child_process("/bin/sh", {"-c", "kill -9 $$"});
  ASSERT_TRUE(killed.has_value());
  // A death by signal is told apart from an exit code.
  EXPECT_EQ(wait_child_process(killed->pid)->signal, 9);

  // A program that cannot be started fails the spawn itself.
  EXPECT_FALSE(spawn_child_process("/nonexistent/program", {}).has_value());
}

TEST(ChildProcess, AQuietProcessReadsAndWritesNothingOfOursAndCanBeKilled) {
  // Its input is empty at once: the read fails, and its writes go nowhere.
  auto quiet = spawn_quiet_process("/bin/sh", {"-c", "read line && exit 4; echo out; echo err >&2; exit 5"});
  ASSERT_TRUE(quiet.has_value()) << quiet.error();
  // 4 would mean that the read got a line; 5 shows that the script also survived both writes.
  EXPECT_EQ(wait_child_process(*quiet)->code, 5);

  auto sleeper = spawn_quiet_process("/bin/sleep", {"30"});
  ASSERT_TRUE(sleeper.has_value());
  ASSERT_TRUE(kill_child_process(*sleeper).has_value());
  // The wait reaps the process, after which a second kill has to fail.
  EXPECT_EQ(wait_child_process(*sleeper)->signal, 9);
  EXPECT_FALSE(kill_child_process(*sleeper).has_value());  // gone, and reaped
  EXPECT_FALSE(spawn_quiet_process("/nonexistent/program", {}).has_value());
}

}  // namespace
}  // namespace tavn
