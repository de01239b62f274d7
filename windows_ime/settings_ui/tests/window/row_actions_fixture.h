// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the row actions' tests share: a window state over a test data folder (TAVN_DATA_DIR points
// at it while the test runs), spies in the job slots that note what they were asked to start, and
// the test's job starter, which joins every job before the queue is checked empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activation_fixture.h"
#include "job_test_support.h"
#include "window/row_action_jobs.h"
#include "window/row_actions.h"

namespace tavn::settings_window::testing {

// What the job slots were asked to start, in order.
struct SlotCall {
  std::string job;
  std::vector<std::string> inputs;
  friend bool operator==(const SlotCall&, const SlotCall&) = default;
};

class RowActionsTest : public ActivationTest {
 protected:
  void SetUp() override {
    ActivationTest::SetUp();
    if (const char* old = std::getenv("TAVN_DATA_DIR")) old_data_dir_ = old;
    ::setenv("TAVN_DATA_DIR", dir_.c_str(), 1);
    write_settings("{}");
    auto& jobs = row_action_jobs();
    jobs.send_sms_code = [this](SettingsWindowState&, std::string api, std::string phone) {
      calls_.push_back({"send_sms_code", {api, phone}});
    };
    jobs.verify_sms_code = [this](SettingsWindowState&, std::string api, std::string phone, std::string code) {
      calls_.push_back({"verify_sms_code", {api, phone, code}});
    };
    jobs.rename_device = [this](SettingsWindowState&, std::string api, std::string id, std::string name) {
      calls_.push_back({"rename_device", {api, id, name}});
    };
    jobs.update_check = [this](SettingsWindowState&, std::string api) { calls_.push_back({"update_check", {api}}); };
    jobs.document_translate = [this](SettingsWindowState& s) {
      calls_.push_back({"document_translate", {std::to_string(s.page_data.pdf_page)}});
    };
  }
  void TearDown() override {
    row_action_jobs() = RowActionJobs{};
    if (old_data_dir_) {
      ::setenv("TAVN_DATA_DIR", old_data_dir_->c_str(), 1);
    } else {
      ::unsetenv("TAVN_DATA_DIR");
    }
    ActivationTest::TearDown();
  }

  static void type(SettingsWindowState& state, std::string_view field, std::string text) {
    state.text_values[std::string(field)] = std::move(text);
  }
  std::string file_bytes() const { return testdata::read_file(settings_path()); }

  std::vector<SlotCall> calls_;
  // Destroyed after the starter has joined every job.
  EmptyJobQueue empty_queue_;
  JoiningJobStarter starter_;

 private:
  std::optional<std::string> old_data_dir_;
};

inline constexpr std::string_view kUntouched = "the toast before";

}  // namespace tavn::settings_window::testing
