// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the account jobs' tests share: the fake API starting from tavn-fake-api's example answers,
// with the test's folder itself as the data folder (account.bin, device.id and settings.json live
// there, where the settings window reads settings.json too) and settings.json naming the API.
#include <cstdint>
#include <string>

#include "../../../service/tests/account/account_fixture.h"
#include "fake_api_fixture.h"

namespace tavn::settings_control::testing {

inline constexpr FakeApiSetup kAccountApi{.data_in_folder = true, .example_answers = true, .settings_naming_api = true};

class AccountApiTest : public FakeApiTest {
 protected:
  AccountApiTest() : FakeApiTest(kAccountApi) {}
};

// A token whose payload names user 42 (or the user given) and an expiry far ahead.
inline std::string live_token(std::uint64_t user = 42) {
  return testdata::token_for_user(user, ",\"exp\":4102444800");
}

}  // namespace tavn::settings_control::testing
