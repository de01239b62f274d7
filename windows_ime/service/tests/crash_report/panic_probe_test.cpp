// SPDX-License-Identifier: Apache-2.0
// Panics and fatal faults of a real process: the crash probe sets up crash records as a program
// entry does and then faults.
#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "../dirs/scoped_env.h"
#include "ime_core/json/json.h"
#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

struct ProbeRun {
  ChildExit exit;
  std::map<std::string, std::string> printed;  // "setup", "starter", "panic" -> location; "alive" -> ""
  std::string error_output;
  std::vector<JsonValue> panic_records;
  std::vector<std::string> panic_names;
};

class PanicProbeTest : public testdata::TempDirTest {
 protected:
  ProbeRun run(const std::string& mode) {
    const testdata::ScopedEnv data_dir("TAVN_DATA_DIR", dir_.c_str());
    const auto error_file = dir_ / "stderr.txt";
    auto child = spawn_child_process(TAVN_CRASH_PROBE, {mode, error_file.string()});
    EXPECT_TRUE(child) << (child ? "" : child.error());
    ProbeRun result;
    if (!child) return result;
    child->input.reset();
    std::string out;
    std::vector<std::uint8_t> chunk(4096);
    while (auto got = read_some(child->output.get(), chunk)) {
      if (*got == 0) break;
      out.append(reinterpret_cast<const char*>(chunk.data()), *got);
    }
    auto exit = wait_child_process(child->pid);
    EXPECT_TRUE(exit);
    if (exit) result.exit = *exit;
    for (std::size_t start = 0; start < out.size();) {
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end - start);
      const std::size_t space = line.find(' ');
      result.printed[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
      start = end == std::string::npos ? out.size() : end + 1;
    }
    result.error_output = testdata::read_file(error_file);
    const auto folder = dir_ / "logs" / "crash_queue";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("panic-")) continue;
      result.panic_names.push_back(name);
      auto parsed = parse_json(testdata::read_file(entry.path()));
      EXPECT_TRUE(parsed && parsed->is_object()) << name;
      if (parsed) result.panic_records.push_back(std::move(*parsed));
    }
    return result;
  }
};

const std::string& text_of(const JsonValue& record, const char* key) {
  static const std::string none = "<missing>";
  const JsonValue* value = record.find(key);
  return value != nullptr && value->is_string() ? value->text : none;
}

TEST_F(PanicProbeTest, FaultsLeaveOnePanicRecordEach) {
  const struct {
    const char* mode;
    int exit_code;
    int signal;
    const char* placed_at;  // which printed location the summary names
    bool runs_on;
    const char* first_frame;  // the start of the detail
  } cases[] = {
      {"thread-panic", 0, 0, "panic", true, "  0: "},
      {"thread-throw", 0, 0, "starter", true, "  0: "},
      {"null-write", 0, SIGSEGV, "setup", false, "SIGSEGV\n0: 0x"},
      {"thread-null", 0, SIGSEGV, "starter", false, "SIGSEGV\n0: 0x"},
      {"terminate", 0, SIGABRT, "setup", false, "  0: "},
      {"abort", 0, SIGABRT, "setup", false, "SIGABRT\n0: 0x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    for (const std::string& name : entries()) std::filesystem::remove_all(dir_ / name);
    const ProbeRun probe = run(c.mode);
    EXPECT_EQ(probe.exit.signal, c.signal);
    EXPECT_EQ(probe.exit.code, c.exit_code);
    EXPECT_EQ(probe.printed.contains("alive"), c.runs_on);
    ASSERT_EQ(probe.panic_records.size(), 1u);
    const JsonValue& record = probe.panic_records[0];
    EXPECT_EQ(record.members.size(), 11u);
    EXPECT_EQ(text_of(record, "kind"), "panic");
    EXPECT_EQ(text_of(record, "process"), "service");
    EXPECT_EQ(text_of(record, "build"), "");
    EXPECT_EQ(text_of(record, "summary"), "panic at " + probe.printed.at(c.placed_at));
    const std::string& detail = text_of(record, "detail");
    EXPECT_TRUE(detail.starts_with(c.first_frame)) << detail;
    EXPECT_NE(detail.find("1: "), std::string::npos) << detail;
    // The sequence of names starts at 0 in every process.
    EXPECT_TRUE(probe.panic_names[0].ends_with("-0.json")) << probe.panic_names[0];
  }
}

TEST_F(PanicProbeTest, PanicMessageStillReachesStandardError) {
  const ProbeRun probe = run("thread-panic");
  EXPECT_NE(probe.error_output.find("thread 'tavn-probe-worker-thread' panicked at " + probe.printed.at("panic") +
                                    ":\nprobe panic\n"),
            std::string::npos)
      << probe.error_output;
  ASSERT_EQ(probe.panic_records.size(), 1u);
  // The trace is taken where the panic was raised, so it names the panic helper.
  EXPECT_NE(text_of(probe.panic_records[0], "detail").find("tavn::panic("), std::string::npos);
  // The panic's message is not part of the record.
  EXPECT_EQ(testdata::read_file(dir_ / "logs" / "crash_queue" / probe.panic_names[0]).find("probe panic"),
            std::string::npos);
}

}  // namespace
}  // namespace tavn
