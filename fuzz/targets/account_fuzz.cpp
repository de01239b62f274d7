// SPDX-License-Identifier: Apache-2.0
// The plain text of account.bin and access tokens: any text reads as a record or as none, a record
// written again reads back as itself; the same bytes as a token give a user id that is never 0 and
// a usable token that is the token itself.
#include <chrono>
#include <string>

#include "account/account_file.h"
#include "account/account_token.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view text = tavn::fuzz::as_text(data, size);
  if (const std::optional<AccountRecord> record = parse_account_text(text)) {
    CHECK(!record->access_token.empty());
    CHECK(parse_account_text(account_text(*record)) == record);
  }
  if (const std::optional<AccountIdentity> identity = token_user_id(text, 3)) {
    CHECK(identity->user_id != 0 && identity->revision == 3 && identity->access_token == text);
  }
  const AccountRecord record{std::string(text), "", false};
  const std::optional<std::string> usable = usable_access_token(record, std::chrono::system_clock::time_point{});
  CHECK(!usable || *usable == text);
  CHECK(!usable_access_token(AccountRecord{std::string(text), "", true}, {}));
  return 0;
}
