// SPDX-License-Identifier: Apache-2.0
// The settings program's readers of the account service's replies, on any bytes read as JSON:
// each reader answers without failing, and what it makes of a reply is a login account.bin can
// keep: a sign-in's token is never blank, no field holds a line feed, and the record written out
// reads back as itself.
//
// The sync page's readers (health, device list, pairing) and the backup readers (list, history)
// take the same replies.
#include <string>

#include "account/account_file.h"
#include "control/account_replies.h"
#include "control/backup_replies.h"
#include "control/sync_replies.h"
#include "ime_core/json/json.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

void check_storable(const AccountRecord& record) {
  CHECK(record.phone_masked.find('\n') == std::string::npos);
  CHECK(!record.signed_out);
  if (!record.access_token.empty()) {
    CHECK(record.access_token.find('\n') == std::string::npos);
    CHECK(parse_account_text(account_text(record)) == record);
  }
}

void account_readers(const JsonValue& reply) {
  (void)settings_control::read_sms_send_reply(reply);
  if (auto user = settings_control::parse_account_user(reply)) {
    CHECK(user->access_token.empty());
    check_storable(*user);
  }
  if (auto login = settings_control::read_verify_reply(reply)) {
    CHECK(!login->access_token.empty());
    check_storable(*login);
  }
  if (auto profile = settings_control::read_profile_reply(reply, "a.b.c")) {
    CHECK(profile->access_token == "a.b.c");
    check_storable(*profile);
  }
}

void sync_readers(const JsonValue& reply) {
  (void)settings_control::read_health_reply(reply);
  (void)settings_control::read_device_list(reply);
  (void)settings_control::read_pairing_reply(reply);
}

void backup_readers(const JsonValue& reply) {
  (void)settings_control::read_backup_list(reply);
  (void)settings_control::read_backup_history(reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  auto reply = parse_json(text, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!reply) return 0;
  account_readers(*reply);
  sync_readers(*reply);
  backup_readers(*reply);
  return 0;
}
