// SPDX-License-Identifier: Apache-2.0
// A client configuration installed beside the recall configuration of two loaded engines (mvf
// and zh): when it is given again to the engines, what each logs, and that it never waits
// crosswise on a settings update.
#include "net/client_candidate_config.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../engine_mgr/manager_fixture.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/model_writer.h"
#include "broken_lock/broken_lock.h"

namespace tavn {
namespace {

using testdata::AssetLanguage;

// Gives client configurations to a manager that has zh and mvf installed, and reads the outcome in
// three places: the manager's installed policy, the result each engine keeps of its last
// application, and the log. SetUp leaves the engines unloaded, so a test calls load_both() before
// it touches engines_. That call also clears the log, so line counts start from there.
class ClientCandidateConfigTest : public testdata::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
    install_folder(AssetLanguage::mvf);
    manager_ = make_manager();
    // 755 is 0x2f3, the mask the expected log lines name.
    candidate_config_update(*manager_, CandidateConfig{755, false, true, false});
  }
  void TearDown() override {
    // The flag is put back before the references to the engines are dropped; without load_both()
    // the list is empty and the loop does nothing.
    for (const auto& engine : engines_) set_writer_gone(*engine, false);
    engines_.clear();
    manager_.reset();
    ManagerTest::TearDown();
  }
  void load_both() {
    for (const Language language : {Language::Zh, Language::Mvf}) {
      ASSERT_EQ(engine_state_of(load_now(manager_, language)).kind, EngineStateKind::Loaded);
    }
    // Taken in list order. The tests index this vector and read the language from the engine, so
    // none of them assumes which language comes first.
    engines_ = loaded_engines(*manager_);
    ASSERT_EQ(engines_.size(), 2u);
    log_->clear();
  }
  static void set_writer_gone(NativeEngine& engine, bool gone) {
    // If the ownership lock cannot be had, the flag stays as it was and nothing is reported.
    if (auto ownership = engine.writer.shared->ownership.lock()) (*ownership)->writer_gone = gone;
  }
  // Copies the policy out; one must have been installed before, as the result is dereferenced
  // unchecked.
  ClientConfig installed() { return *(*manager_->candidate_config.read())->installed_policy; }
  std::vector<std::string> infos() { return log_->lines(LogLevel::Info); }
  std::vector<std::string> warnings() { return log_->lines(LogLevel::Warn); }

  std::shared_ptr<EngineManager> manager_;
  std::vector<std::shared_ptr<NativeEngine>> engines_;
};

TEST_F(ClientCandidateConfigTest, ANewVersionIsGivenToEveryEngineInListOrderWithItsVersionAndMask) {
  load_both();
  apply_client_candidate_config(*manager_, ClientConfig{1, 3});
  // Drops the lines of version 3. The whole vector is compared below, so the order of the lines
  // counts as well as their text.
  log_->clear();
  apply_client_candidate_config(*manager_, ClientConfig{1, 4});
  std::vector<std::string> expected;
  for (const auto& engine : engines_) {
    expected.push_back(std::string(language_code(engine->language)) + " 已应用召回设置 config=4 recall=0x2f3");
  }
  EXPECT_EQ(infos(), expected);
  EXPECT_EQ(installed(), (ClientConfig{1, 4}));
}

TEST_F(ClientCandidateConfigTest, TheSamePolicyIsGivenAgainOnlyWhenAnEnginesLastApplicationFailed) {
  load_both();
  apply_client_candidate_config(*manager_, ClientConfig{1, 3});
  log_->clear();
  apply_client_candidate_config(*manager_, ClientConfig{1, 3});
  EXPECT_TRUE(log_->lines(LogLevel::Info).empty()) << "nothing to do";

  **engines_[1]->candidate_config.write() = std::string("召回设置失败");
  // The policy is the same, but the error just stored for one engine makes it due again, and then
  // for both engines.
  apply_client_candidate_config(*manager_, ClientConfig{1, 3});
  EXPECT_EQ(infos().size(), 2u) << "both engines given it again";
  // nullopt stands for a successful application, so the stored error is gone.
  EXPECT_EQ(**engines_[1]->candidate_config.read(), std::nullopt);
}

TEST_F(ClientCandidateConfigTest, OneEnginesFailureIsLoggedAndTheOthersAreStillGivenIt) {
  load_both();
  // Switched off first, so that a failed application that turned learning on again would show.
  engines_[0]->learning_enabled.store(false);
  set_writer_gone(*engines_[0], true);
  apply_client_candidate_config(*manager_, ClientConfig{1, 7});
  const std::string failed_code(language_code(engines_[0]->language));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_TRUE(warnings()[0].starts_with(failed_code + " 应用召回设置失败：")) << warnings()[0];
  EXPECT_FALSE(engines_[0]->learning_enabled.load()) << "its learning switch left as it was";
  // The failure is kept with the engine; that is what makes the same policy due again next time.
  EXPECT_NE(**engines_[0]->candidate_config.read(), std::nullopt);
  EXPECT_EQ(infos(), std::vector<std::string>{std::string(language_code(engines_[1]->language)) +
                                               " 已应用召回设置 config=7 recall=0x2f3"});
  EXPECT_EQ(installed(), (ClientConfig{1, 7}));
}

TEST_F(ClientCandidateConfigTest, WithoutEnginesAPolicyIsInstalledSilentlyAndMasksAreWrittenInHex) {
  // Installed before any engine is loaded; the lines further down still say config=9, so the
  // policy reaches engines loaded later.
  apply_client_candidate_config(*manager_, ClientConfig{1, 9});
  EXPECT_EQ(installed(), (ClientConfig{1, 9}));
  EXPECT_EQ(log_->size(), 0u);
  load_both();
  for (const auto& [mask, text] : {std::pair{128u, "recall=0x80"}, std::pair{0u, "recall=0x0"}}) {
    log_->clear();
    // A settings update also goes to the engines and is logged with the installed policy's
    // version; 128 is written 0x80 and 0 is written 0x0.
    candidate_config_update(*manager_, CandidateConfig{mask, false, true, false});
    ASSERT_EQ(infos().size(), 2u);
    EXPECT_TRUE(infos()[0].ends_with(std::string("config=9 ") + text)) << infos()[0];
  }
}

TEST_F(ClientCandidateConfigTest, ABrokenEngineLockDropsThePolicyWithAWarningAndABrokenManagerLockSilently) {
  load_both();
  apply_client_candidate_config(*manager_, ClientConfig{1, 3});
  log_->clear();
  // The lock of the second engine is broken, yet the first is not given the policy either: the
  // locks are taken before anything is applied.
  testdata::break_taken_lock([&] { return std::move(*engines_[1]->candidate_config.write()); });
  apply_client_candidate_config(*manager_, ClientConfig{1, 4});
  EXPECT_EQ(warnings(), std::vector<std::string>{"客户端配置未开始：候选配置锁失效"});
  EXPECT_EQ(installed(), (ClientConfig{1, 3}));
  EXPECT_TRUE(infos().empty()) << "no engine touched";

  auto fresh = make_manager();
  testdata::break_taken_lock([&] { return std::move(*fresh->candidate_config.write()); });
  log_->clear();
  apply_client_candidate_config(*fresh, ClientConfig{1, 5});
  EXPECT_EQ(log_->size(), 0u);
}

// Both take the manager's lock, then the engines' in list order: run against each other they
// always finish.
TEST_F(ClientCandidateConfigTest, PoliciesAndSettingsUpdatesOnTwoThreadsNeverWaitCrosswise) {
  load_both();
  // Two threads waiting on each other would hang the test run; the time limit makes that a failed
  // expectation.
  ASSERT_TRUE(testdata::finishes_within(
      [&] {
        std::thread policies([&] {
          for (std::uint64_t version = 1; version <= 1000; ++version) {
            apply_client_candidate_config(*manager_, ClientConfig{1, version});
          }
        });
        for (std::uint32_t round = 0; round < 1000; ++round) {
          // The mask alternates between 755 and 128, so each round brings a changed configuration.
          candidate_config_update(*manager_, CandidateConfig{round % 2 == 0 ? 755u : 128u, false, true, false});
        }
        // Joined inside the timed callable, so that the limit covers both threads.
        policies.join();
      },
      std::chrono::seconds(120)));
  // One thread alone installs policies, in rising order, so the last is 1000 however the two
  // interleave.
  EXPECT_EQ(installed(), (ClientConfig{1, 1000}));
}

}  // namespace
}  // namespace tavn
