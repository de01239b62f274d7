// SPDX-License-Identifier: Apache-2.0
#pragma once
// Tokens made from a payload text, and a test folder whose protection key lives in the folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "../dirs/scoped_env.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

// base64url without padding.
inline std::string base64url(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kDigits[n >> 18], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63], kDigits[n & 63]};
  }
  if (i + 1 == bytes.size()) {
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kDigits[n >> 18], kDigits[(n >> 12) & 63]};
  } else if (i + 2 == bytes.size()) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {kDigits[n >> 18], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63]};
  }
  return out;
}

// header.payload.signature with the payload given as its JSON text.
inline std::string token_with_payload(std::string_view payload_json) {
  return "eyJhbGciOiJIUzI1NiJ9." + base64url(payload_json) + ".c2ln";
}

inline std::string token_for_user(std::uint64_t user_id, std::string_view extra = "") {
  return token_with_payload("{\"user_id\":" + std::to_string(user_id) + std::string(extra) + "}");
}

// A fresh folder that also holds the protection key (XDG_CONFIG_HOME points into it).
class AccountDirTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  }
  void TearDown() override {
    config_.reset();
    TempDirTest::TearDown();
  }

 private:
  std::optional<ScopedEnv> config_;
};

}  // namespace tavn::testdata
