// SPDX-License-Identifier: Apache-2.0
#include "flow/command_line.h"

#include <gtest/gtest.h>

namespace tavn::updater {
namespace {

// Feeds argument lists to the command-line parser and compares the outcome as plain text.
// describe() flattens the parsed variant into a word or the usage text, which lets one table hold
// both commands and errors. The same arguments also go to asks_release_server, whose answer is
// checked separately from whether the line parsed.
struct Case {
  std::vector<std::string> arguments;
  std::string expected;  // "check", "apply", "download", "shutdown", "running32", "running64" or the usage text
  bool asks_server;
};

std::string describe(const UpdaterCommand& command) {
  if (std::holds_alternative<CheckCommand>(command)) return "check";
  if (const auto* fetch = std::get_if<FetchCommand>(&command)) return fetch->install ? "apply" : "download";
  if (std::holds_alternative<ShutdownCommand>(command)) return "shutdown";
  if (const auto* running = std::get_if<ShutdownRunningCommand>(&command)) {
    return running->view == RegistryView::Bits32 ? "running32" : "running64";
  }
  // std::get throws if the variant holds something else, so a new command type without a branch
  // above makes the test fail.
  return std::get<UsageError>(command).text;
}

// These two strings must stay above kCases: namespace-scope objects in one file are initialised in
// order of definition, and the table copies them.
const std::string kApply(kApplyUsage);
const std::string kRunning(kShutdownRunningUsage);

// Surplus arguments are tolerated after /check, /download and /shutdown but refused after /apply
// and /shutdown-running. The refused "/apply x" still counts as asking the server, so that answer
// doesn't depend on a successful parse. Case, a leading dash and stray spaces all make an option
// unknown.
const Case kCases[] = {
    {{}, "check", true},
    {{"/check"}, "check", true},
    {{"/check", "x"}, "check", true},
    {{"/download", "x"}, "download", true},
    {{"/apply"}, "apply", true},
    {{"/apply", "x"}, kApply, true},
    {{"/shutdown"}, "shutdown", false},
    {{"/shutdown", "x"}, "shutdown", false},
    {{"/shutdown-running", "32"}, "running32", false},
    {{"/shutdown-running", "64"}, "running64", false},
    {{"/shutdown-running"}, kRunning, false},
    {{"/shutdown-running", "86"}, kRunning, false},
    {{"/shutdown-running", "64", "x"}, kRunning, false},
    {{"/shutdown-running", " 64"}, kRunning, false},
    {{"/CHECK"}, "未知参数 /CHECK；用法见 installer/README.md", false},
    {{"-check"}, "未知参数 -check；用法见 installer/README.md", false},
    {{"/check "}, "未知参数 /check ；用法见 installer/README.md", false},
    {{""}, "未知参数 ；用法见 installer/README.md", false},
};

TEST(CommandLineTest, OptionsAreExactAndTheirArgumentsCounted) {
  for (const Case& c : kCases) {
    // front() on an empty vector is undefined, so the row without arguments gets a label of its
    // own.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(describe(parse_command_line(c.arguments)), c.expected) << shown;
    EXPECT_EQ(asks_release_server(c.arguments), c.asks_server) << shown;
  }
}

}  // namespace
}  // namespace tavn::updater
