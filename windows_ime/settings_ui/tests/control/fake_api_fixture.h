// SPDX-License-Identifier: Apache-2.0
#pragma once
// A gtest fixture with the fake API of fake_api_server.h in a fresh folder for each test.
#include <gtest/gtest.h>

#include <optional>

#include "fake_api_server.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_control::testing {

class FakeApiTest : public testdata::TempDirTest {
 protected:
  explicit FakeApiTest(FakeApiSetup setup = {}) : setup_(setup) {}
  void SetUp() override {
    TempDirTest::SetUp();
    api_.emplace(dir_, setup_);
  }
  void TearDown() override {
    api_.reset();
    TempDirTest::TearDown();
  }

  FakeApiServer& api() { return *api_; }
  const FakeApiServer& api() const { return *api_; }

 private:
  FakeApiSetup setup_;
  std::optional<FakeApiServer> api_;
};

}  // namespace tavn::settings_control::testing
