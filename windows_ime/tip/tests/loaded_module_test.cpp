// SPDX-License-Identifier: Apache-2.0
// The built module loaded through its registration, as an application's framework loads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "scoped_environment.h"
#include "sim/host.h"
#include "temp_dir/temp_dir.h"
#include "tip_ids.h"
#include "tip_module.h"

namespace tavn::tip {
namespace {

struct ProgramRun {
  std::string output;
  int exit_code = -1;
};

ProgramRun run(const std::string& command) {
  ProgramRun result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  const int status = ::pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class LoadedModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("XDG_CONFIG_HOME", folder_.path().string());
    env_.set("XDG_DATA_HOME", folder_.path().string());
    env_.unset("TAVN_REGISTRY_DIR");
    // TavnTip starts a service when none answers: each test gets its own socket and data, so no
    // test meets a service another one started and left in another input mode.
    const std::filesystem::path runtime = folder_.path() / "run";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    env_.set("XDG_RUNTIME_DIR", runtime.string());
    env_.set("TAVN_DATA_DIR", (folder_.path() / "service-data").string());
  }
  void TearDown() override {
    const ProgramRun stopped = run(std::string(TAVN_BIN_DIR) + "/tavn_updater /shutdown");
    EXPECT_EQ(stopped.exit_code, 0) << stopped.output;
  }
  testing::ScopedEnvironment env_;
  testdata::TempDir folder_;
};

TEST_F(LoadedModuleTest, TheSimulatedHostRunsTheRegisteredModuleWhichSharesItsComTables) {
  {
    auto module = testing::open_built_module();
    ASSERT_TRUE(module.has_value());
    ASSERT_EQ(module->register_server(), com::S_OK);
  }
  sim::SimHost host;
  ASSERT_TRUE(host.load_registered_text_service().has_value());
  // The module found the host's category manager: one table of class objects for both.
  EXPECT_EQ(host.guid_atoms().size(), 1U);
  EXPECT_NE(host.guid_atoms().guid_of(1), nullptr);
  EXPECT_EQ(*host.guid_atoms().guid_of(1), kComposingAttributeGuid);
  EXPECT_EQ(host.open_close_compartment().value(), 1);
  EXPECT_TRUE(host.thread_manager().key_sinks().advised(host.client_id()));
  const sim::UnloadReport report = host.unload_text_service();
  EXPECT_EQ(report.deactivated, com::S_OK);
  EXPECT_TRUE(report.module_closed);
  EXPECT_EQ(host.thread_manager().key_sinks().advised_count(), 0U);
}

TEST_F(LoadedModuleTest, TheProgramSaysWhetherTheModuleIsRegisteredAndActivatesIt) {
  const std::string program = std::string(TAVN_BIN_DIR) + "/tavn-tip-sim";
  EXPECT_EQ(run(program).output, "TavnTip is not registered\n");
  EXPECT_EQ(run(program).exit_code, 1);
  const ProgramRun registered = run(program + " --register");
  EXPECT_EQ(registered.exit_code, 0) << registered.output;
  const ProgramRun active = run(program);
  EXPECT_EQ(active.output, "TavnTip active: secure=0 native_mode=1\ndocument: |\n");
  EXPECT_EQ(active.exit_code, 0);
  // The same document line, of a simulated Scintilla editor.
  const ProgramRun editor = run(program + " --scintilla");
  EXPECT_EQ(editor.output, "TavnTip active: secure=0 native_mode=1\ndocument: |\n");
  EXPECT_EQ(editor.exit_code, 0);
}

TEST_F(LoadedModuleTest, TheProgramsLanguageBarActionsAreCheckedBeforeTheModuleLoadsAndRunOnItsButton) {
  const std::string program = std::string(TAVN_BIN_DIR) + "/tavn-tip-sim";
  ASSERT_EQ(run(program + " --register").exit_code, 0);
  const ProgramRun bad = run(program + " --langbar left,jump");
  EXPECT_EQ(bad.output, "tavn-tip-sim: no language bar action \"jump\" (left, right, menu, pick=N)\n");
  EXPECT_EQ(bad.exit_code, 2);
  // TavnTip's button: its menu, then Latin picked from it.
  const ProgramRun shown = run(program + " --langbar menu,pick=20");
  EXPECT_EQ(shown.output,
            "1 0x0 Tavn 传统蒙古文\n2 0x0 Tavn Монгол\n3 0x8 Tavn 中文\n0 0x4 \n20 0x0 英文直通 (ABC)\n21 0x0 设置…\n"
            "button: 中\n|\nbutton: EN\n|\n");
  EXPECT_EQ(shown.exit_code, 0);
}

}  // namespace
}  // namespace tavn::tip
