// SPDX-License-Identifier: Apache-2.0
#include "store/account_state.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "../settings/recording_log.h"
#include "platform/named_mutex.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::token_for_user;

// Drives the account slot of a SettingsStore built over a test folder and checks how a remembered
// identity is matched, how account changes move the counters and how a rejected token signs the
// user out. sign_in writes the account file and the slot directly, so revision and user_switches
// stay at their starting value of 1. The tests then read these counters, change_counter, the
// watched file stamp and the log to see what an operation touched. An identity has to be taken
// before the change it is meant to outlive, and a test that replaces the account calls
// note_account_change itself.
class AccountStateTest : public testdata::AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_.emplace(data_paths_in(dir_), LoadedSettings{}, log_);
  }
  // Signs in: the file and the stored record, as start-up finds them.
  void sign_in(const AccountRecord& record) {
    // On failure ASSERT_TRUE returns from this helper alone: the slot stays as it was and the
    // calling test runs on.
    ASSERT_TRUE(store_account_file(store_->account_path, record));
    **store_->account.record.write() = record;
  }
  std::optional<AccountRecord> stored() { return **store_->account.record.read(); }
  std::uint64_t revision() const { return store_->account.revision.load(); }
  std::uint64_t switches() const { return store_->account.user_switches.load(); }

  RecordingLog log_;
  std::optional<SettingsStore> store_;
};

// The exception unwinds while the write guard is alive, which is what marks the lock as poisoned.
// It is caught here, so the test goes on with a slot that later readers find broken.
void poison(PoisonRwLock<std::optional<AccountRecord>>& slot) {
  try {
    auto held = slot.write();
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
}

TEST_F(AccountStateTest, IdentityAndTheStateCheck) {
  SettingsStore& store = *store_;
  EXPECT_EQ(current_account_identity(store), std::nullopt);
  const std::string token = token_for_user(12);
  sign_in(AccountRecord{token, "138", false});
  std::optional<AccountIdentity> identity = current_account_identity(store);
  ASSERT_TRUE(identity);
  EXPECT_EQ(*identity, (AccountIdentity{token, 12, 1}));
  {
    // The braces end access before the slot is written again further down.
    auto access = current_account_state(store, *identity);
    ASSERT_TRUE(access) << access.error();
    EXPECT_EQ(access->record().phone_masked, "138");
  }
  struct Case {
    const char* name;
    AccountIdentity remembered;
  };
  // Each case departs from {token, 12, 1} in one field, so a check that skipped that field would
  // let it through. The last token names user 12 too but has another text.
  const Case changed[] = {
      {"other revision", AccountIdentity{token, 12, 2}},
      {"other user", AccountIdentity{token, 13, 1}},
      {"other token", AccountIdentity{token_for_user(12, ",\"n\":1"), 12, 1}},
  };
  for (const Case& c : changed) {
    SCOPED_TRACE(c.name);
    auto access = current_account_state(store, c.remembered);
    ASSERT_FALSE(access);
    EXPECT_EQ(access.error(), "账号已切换，请重试");
  }
  // A token without a user id has no identity.
  **store.account.record.write() = AccountRecord{"opaque", "", false};
  EXPECT_EQ(current_account_identity(store), std::nullopt);
  EXPECT_EQ(current_account_state(store, *identity).error(), "账号已切换，请重试");
  poison(store.account.record);
  EXPECT_EQ(current_account_identity(store), std::nullopt);
  // The identity is nullopt both for a token without a user id and for a broken slot; the error
  // text of the state check is what tells the two apart.
  EXPECT_EQ(current_account_state(store, *identity).error(), "账号状态不可用");
}

TEST_F(AccountStateTest, CountersOfAChange) {
  const AccountRecord a{token_for_user(1), "138", false};
  const AccountRecord a_signed_out{a.access_token, "138", true};
  const AccountRecord a_other_phone{a.access_token, "139", false};
  const AccountRecord a_new_token{token_for_user(1, ",\"n\":2"), "138", false};
  const AccountRecord b{token_for_user(2), "", false};
  const AccountRecord no_user{"opaque", "", false};
  // The last two numbers are expected increments. Revision moves when the token or the signed-out
  // flag changes, switches when the user id does. Going from no record to "opaque" gives 1 and 0,
  // because neither side has a user id; going from user 1 to "opaque" gives 1 and 1.
  struct Case {
    const char* name;
    std::optional<AccountRecord> old, next;
    int revision, switches;
  };
  const std::vector<Case> cases = {
      {"none to none", std::nullopt, std::nullopt, 0, 0},
      {"same", a, a, 0, 0},
      {"phone only", a, a_other_phone, 0, 0},
      {"signed out", a, a_signed_out, 1, 0},
      {"new token, same user", a, a_new_token, 1, 0},
      {"other user", a, b, 1, 1},
      {"added", std::nullopt, a, 1, 1},
      {"removed", a, std::nullopt, 1, 1},
      {"added without user id", std::nullopt, no_user, 1, 0},
      {"user id lost", a, no_user, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store and its counters add up, so each is measured from the values just
    // before it.
    const std::uint64_t r = revision(), s = switches();
    note_account_change(*store_, c.old, c.next);
    EXPECT_EQ(revision(), r + c.revision);
    EXPECT_EQ(switches(), s + c.switches);
  }
}

TEST_F(AccountStateTest, SignOutAfterARejectedToken) {
  SettingsStore& store = *store_;
  auto signal = std::make_shared<SyncSignal>();
  **store.sync_signal.write() = signal;
  const std::string token = token_for_user(12);
  sign_in(AccountRecord{token, "138", false});
  const AccountIdentity before = *current_account_identity(store);

  sign_out_rejected_token(store, before);
  // A sign-out keeps the token and the masked phone and sets the flag, in memory and in the file
  // alike.
  EXPECT_EQ(stored(), (AccountRecord{token, "138", true}));
  EXPECT_EQ(load_account(store.account_path), (AccountRecord{token, "138", true}));
  EXPECT_EQ(revision(), 2u);
  // The user id is still 12, so this is a new revision (1 to 2) but no switch of user.
  EXPECT_EQ(switches(), 1u);
  EXPECT_EQ(store.change_counter.load(), 2u);
  EXPECT_EQ((*store.watch.lock())->account, file_stamp(store.account_path));
  EXPECT_TRUE((*signal->changes.lock())->account);
  EXPECT_FALSE((*signal->changes.lock())->settings);
  EXPECT_EQ(signal->wake.load(), 1u);
  EXPECT_EQ(current_account_state(store, before).error(), "账号已切换，请重试");
  EXPECT_TRUE(log_.lines.empty());

  // The same rejection again is for an identity that no longer matches: nothing happens.
  const std::string file = read_file(store.account_path);
  sign_out_rejected_token(store, before);
  EXPECT_EQ(revision(), 2u);
  EXPECT_EQ(store.change_counter.load(), 2u);
  EXPECT_EQ(read_file(store.account_path), file);
}

TEST_F(AccountStateTest, ARejectionAfterANewSignInIsIgnored) {
  SettingsStore& store = *store_;
  sign_in(AccountRecord{token_for_user(12), "138", false});
  const AccountIdentity old = *current_account_identity(store);
  const AccountRecord fresh{token_for_user(12, ",\"n\":2"), "138", false};
  sign_in(fresh);
  // sign_in does not move the counters, so the change is noted by hand: revision goes to 2 while
  // the old identity still carries 1. change_counter is not part of this and stays at 1.
  note_account_change(store, AccountRecord{old.access_token, "138", false}, fresh);
  const std::string file = read_file(store.account_path);
  const std::uint64_t r = revision();

  sign_out_rejected_token(store, old);
  EXPECT_EQ(stored(), fresh);
  EXPECT_EQ(read_file(store.account_path), file);
  EXPECT_EQ(revision(), r);
  EXPECT_EQ(store.change_counter.load(), 1u);
  // Nor for a broken slot or no record.
  **store.account.record.write() = std::nullopt;
  // Built from the fresh token and the current revision, so it is the empty slot that stops this
  // sign-out.
  sign_out_rejected_token(store, *token_user_id(fresh.access_token, r));
  EXPECT_EQ(store.change_counter.load(), 1u);
}

TEST_F(AccountStateTest, AFileThatIsGoneTakesTheRecordAway) {
  SettingsStore& store = *store_;
  sign_in(AccountRecord{token_for_user(12), "138", false});
  const AccountIdentity identity = *current_account_identity(store);
  fs::remove(store.account_path);
  sign_out_rejected_token(store, identity);
  // With the file gone the record is dropped rather than written back as signed out. User 12
  // becomes no user, so switches goes to 2 here, unlike in an ordinary sign-out.
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_EQ(revision(), 2u);
  EXPECT_EQ(switches(), 2u);
  EXPECT_FALSE((*store.watch.lock())->account.present);
}

TEST_F(AccountStateTest, WhenTheFileCannotBeRewrittenTheSignOutHoldsInMemory) {
  SettingsStore& store = *store_;
  const std::string token = token_for_user(12);
  sign_in(AccountRecord{token, "138", false});
  const std::string file = read_file(store.account_path);
  const AccountIdentity identity = *current_account_identity(store);
  // Another program holds the account mutex past the sign-out's wait.
  auto held = take_named_mutex(*account_mutex_path(store.account_path), std::chrono::milliseconds(0));
  ASSERT_TRUE(held);
  sign_out_rejected_token(store, identity);
  EXPECT_EQ(stored(), (AccountRecord{token, "138", true}));
  // Memory and file now disagree: the slot says signed out while the file keeps the signed-in
  // record. The failed write is logged as one warning, and the counters move as if it had
  // succeeded.
  EXPECT_EQ(read_file(store.account_path), file);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0], std::make_pair(LogLevel::Warn, std::string("账号存储正忙，请重试")));
  EXPECT_EQ(revision(), 2u);
  EXPECT_EQ(switches(), 1u);
  EXPECT_EQ(store.change_counter.load(), 2u);
}

}  // namespace
}  // namespace tavn
