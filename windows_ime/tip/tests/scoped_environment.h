// SPDX-License-Identifier: Apache-2.0
#pragma once
// Environment variables set for one test and put back as they were, in the reverse order.
#include <memory>
#include <string>
#include <vector>

#include "../../service/tests/dirs/scoped_env.h"

namespace tavn::tip::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    while (!held_.empty()) held_.pop_back();
  }

  // name is a literal: the restore keeps the pointer.
  void set(const char* name, const std::string& value) {
    held_.push_back(std::make_unique<testdata::ScopedEnv>(name, value.c_str()));
  }
  void unset(const char* name) { held_.push_back(std::make_unique<testdata::ScopedEnv>(name, nullptr)); }

 private:
  std::vector<std::unique_ptr<testdata::ScopedEnv>> held_;
};

}  // namespace tavn::tip::testing
