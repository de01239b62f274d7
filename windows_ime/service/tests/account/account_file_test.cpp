// SPDX-License-Identifier: Apache-2.0
#include "account/account_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "../data_files/file_size_limit.h"
#include "account_fixture.h"
#include "ime_core/sha256/sha256.h"
#include "platform/dpapi.h"
#include "platform/named_mutex.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::read_file;
using testdata::write_file;

// Checks the account record from its text form up to the protected file on disk. The first two
// tests need no file: they cover parsing and the mutex name derived from a path. The rest work in
// a test directory and follow one pattern: store a record, call an operation with a matching or a
// different token, then compare the file's bytes or the loaded record. The last two hold the
// file's mutex themselves to see how each operation reports a busy store.
TEST(AccountText, ReadingRules) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<AccountRecord> expected;
  };
  // The rows fix these rules: the first line is exactly "v1", the token is not empty, a missing
  // phone reads as empty and a missing mark as false, and a mark that is present must be exactly
  // "true" or "false". Lines split at the line feed alone, so a carriage return stays in its line:
  // it spoils "v1" but is kept in a token.
  const std::vector<Case> cases = {
      {"four lines", "v1\ntok\n138****0000\nfalse", AccountRecord{"tok", "138****0000", false}},
      {"signed out", "v1\ntok\n\ntrue", AccountRecord{"tok", "", true}},
      {"v1 alone", "v1", std::nullopt},
      {"v1 and a line feed", "v1\n", std::nullopt},
      {"two lines", "v1\ntok", AccountRecord{"tok", "", false}},
      {"three lines", "v1\ntok\n138", AccountRecord{"tok", "138", false}},
      {"lines after the fourth", "v1\ntok\n138\ntrue\nmore\nand more", AccountRecord{"tok", "138", true}},
      {"TRUE", "v1\ntok\n138\nTRUE", std::nullopt},
      {"mark with a space", "v1\ntok\n138\ntrue ", std::nullopt},
      {"empty token", "v1\n\n138\nfalse", std::nullopt},
      {"CR LF", "v1\r\ntok\r\n138\r\nfalse", std::nullopt},
      {"CR kept in the token", "v1\ntok\r\n138", AccountRecord{"tok\r", "138", false}},
      {"other mark", "v2\ntok", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_account_text(c.text), c.expected);
  }
  const AccountRecord record{"a.b.c", "138****0000", true};
  EXPECT_EQ(account_text(record), "v1\na.b.c\n138****0000\ntrue");
  EXPECT_EQ(parse_account_text(account_text(record)), record);
}

TEST(AccountMutex, OneNamePerFileWhateverItsCase) {
  const std::string name = account_mutex_name("/Data/TavnType/Account.BIN");
  // A SHA-256 digest is 32 bytes, hence 64 hex digits after the prefix.
  ASSERT_EQ(name.size(), std::string("TavnType.Account.").size() + 64);
  EXPECT_EQ(name, "TavnType.Account." + hex_lower(sha256_bytes(as_bytes(std::string("/data/tavntype/account.bin")))));
  EXPECT_EQ(name, account_mutex_name("/data/tavntype/account.bin"));
  // Full Unicode lower-casing, with the final form of sigma.
  EXPECT_EQ(account_mutex_name("/DATA/ΟΔΟΣ/account.bin"), account_mutex_name("/data/οδος/account.bin"));
  // Lower-casing each letter by itself would end the word in σ instead of ς, and these two names
  // would then be equal.
  EXPECT_NE(account_mutex_name("/DATA/ΟΔΟΣ/account.bin"), account_mutex_name("/data/οδοσ/account.bin"));
  // A relative path names the file it reaches from here.
  EXPECT_EQ(account_mutex_name("account.bin"), account_mutex_name(fs::current_path() / "account.bin"));
  EXPECT_NE(account_mutex_name("/one/account.bin"), account_mutex_name("/two/account.bin"));
}

class AccountFile : public testdata::AccountDirTest {
 protected:
  fs::path path() const { return dir_ / "data" / "account.bin"; }
  // Protects any given text as it stands, without account_text, so a test can put malformed
  // content inside a valid blob. A failed ASSERT here leaves only this helper, not the calling
  // test.
  void write_plain(std::string_view text) {
    auto blob = dpapi_protect(as_bytes(text));
    ASSERT_TRUE(blob) << blob.error();
    fs::create_directories(path().parent_path());
    write_file(path(), std::string(blob->begin(), blob->end()));
  }
};

TEST_F(AccountFile, WhatReadsAsNoRecord) {
  EXPECT_EQ(read_account_file(path()), std::nullopt);
  EXPECT_EQ(load_account(path()), std::nullopt);
  fs::create_directories(path().parent_path());
  // The text itself would parse; it is refused because it was not protected.
  write_file(path(), "v1\ntok\n\nfalse");  // not protected
  EXPECT_EQ(read_account_file(path()), std::nullopt);
  write_plain("v1\ntok\xff\n\nfalse");  // not UTF-8
  EXPECT_EQ(read_account_file(path()), std::nullopt);
  write_plain("v1\ntok\n\nmaybe");
  EXPECT_EQ(read_account_file(path()), std::nullopt);
  // The same helper now yields a readable record, which shows that the refusals above came from
  // the content and not from the way it was written.
  write_plain("v1\ntok");
  EXPECT_EQ(load_account(path()), (AccountRecord{"tok", "", false}));
}

TEST_F(AccountFile, StoredPrivatelyAndReadBack) {
  const AccountRecord record{testdata::token_for_user(12), "138****0000", false};
  ASSERT_TRUE(store_account_file(path(), record));
  EXPECT_EQ(load_account(path()), record);
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  // The mask drops the file type bits; 0600 lets only the owner read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read_file(path()).find(record.access_token), std::string::npos) << "the token shows in the file";
}

// The result has three outcomes: true when the stored token matches and the mark is set, false
// when there is no file or another token, and an error when the store is busy or the write fails.
TEST_F(AccountFile, MarkSignedOut) {
  const std::string token = testdata::token_for_user(12);
  EXPECT_EQ(mark_account_signed_out(path(), token), false);  // no file
  ASSERT_TRUE(store_account_file(path(), AccountRecord{token, "138", false}));
  const std::string before = read_file(path());
  // Another user's token must not sign this account out, so the file stays the same byte for byte.
  EXPECT_EQ(mark_account_signed_out(path(), testdata::token_for_user(13)), false);
  EXPECT_EQ(read_file(path()), before);

  EXPECT_EQ(mark_account_signed_out(path(), token), true);
  const std::string once = read_file(path());
  EXPECT_NE(once, before);
  EXPECT_EQ(load_account(path()), (AccountRecord{token, "138", true}));
  // Already marked: true, and nothing written (a new write would differ in every byte).
  EXPECT_EQ(mark_account_signed_out(path(), token), true);
  EXPECT_EQ(read_file(path()), once);
}

TEST_F(AccountFile, RemovedOnlyWhileItHoldsThatToken) {
  const std::string token = testdata::token_for_user(12);
  EXPECT_EQ(remove_account_if_token(path(), token), false);  // no file
  // Stored with the signed-out mark already set, so the removal below also covers a marked record.
  ASSERT_TRUE(store_account_file(path(), AccountRecord{token, "138", true}));
  const std::string before = read_file(path());
  EXPECT_EQ(remove_account_if_token(path(), testdata::token_for_user(13)), false);
  EXPECT_EQ(read_file(path()), before);
  // The signed-out mark does not matter: the token does.
  EXPECT_EQ(remove_account_if_token(path(), token), true);
  EXPECT_FALSE(fs::exists(path()));
}

TEST_F(AccountFile, AProfileIsCopiedInOnlyWhenItChangesSomething) {
  const std::string token = testdata::token_for_user(12);
  EXPECT_EQ(apply_profile_to_account(path(), token, AccountRecord{"", "138****8000", false}), false);  // no file
  ASSERT_TRUE(store_account_file(path(), AccountRecord{token, "138", false}));
  const std::string before = read_file(path());
  // The phone differs here, so a missing token check would show up as a changed file.
  EXPECT_EQ(apply_profile_to_account(path(), testdata::token_for_user(13), AccountRecord{"", "x", false}), false);
  EXPECT_EQ(read_file(path()), before);
  // The same fields: true, and nothing written (a rewrite would differ in every byte).
  EXPECT_EQ(apply_profile_to_account(path(), token, AccountRecord{"other", "138", true}), true);
  EXPECT_EQ(read_file(path()), before);
  // Another masked phone: copied in; token and mark stay the stored ones.
  EXPECT_EQ(apply_profile_to_account(path(), token, AccountRecord{"other", "138****8000", true}), true);
  EXPECT_EQ(load_account(path()), (AccountRecord{token, "138****8000", false}));
}

TEST_F(AccountFile, AFailedRewriteKeepsTheOldFile) {
  const std::string token = testdata::token_for_user(12);
  ASSERT_TRUE(store_account_file(path(), AccountRecord{token, "138", false}));
  const std::string before = read_file(path());
  // With files limited to 8 bytes the new record cannot be written whole. The old file must
  // survive that, so a rewrite may not truncate it in place before the new content is complete.
  EXPECT_TRUE(testdata::holds_with_file_size_limit(8, [&] {
    auto marked = mark_account_signed_out(path(), token);
    return !marked && marked.error() == "写登录态失败：File too large (os error 27)";
  }));
  EXPECT_EQ(read_file(path()), before);
}

TEST_F(AccountFile, EachDataFolderHasItsOwnMutex) {
  const fs::path other = dir_ / "other" / "account.bin";
  ASSERT_TRUE(store_account_file(path(), AccountRecord{"a", "", false}));
  ASSERT_TRUE(store_account_file(other, AccountRecord{"b", "", false}));
  auto lock_file = account_mutex_path(path());
  ASSERT_TRUE(lock_file) << lock_file.error();
  // Distinct lock paths are a precondition: with a shared one, the calls on the other folder below
  // would be refused too.
  ASSERT_NE(*lock_file, *account_mutex_path(other));
  // This same thread holds the mutex during the calls below, and they must still be refused: a
  // hold does not let its own thread in again.
  auto held = take_named_mutex(*lock_file, 0ms);
  ASSERT_TRUE(held);

  // This folder's file waits and gives up; the other folder's is not held up.
  EXPECT_EQ(load_account(path(), 50ms), std::nullopt);
  auto marked = mark_account_signed_out(path(), "a", 50ms);
  ASSERT_FALSE(marked);
  EXPECT_EQ(marked.error(), "账号存储正忙，请重试");
  auto stored = store_account_file(path(), AccountRecord{"c", "", false}, 50ms);
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error(), "账号存储正忙，请重试");
  auto loaded = load_account_locked(path(), 50ms);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "账号存储正忙，请重试");
  auto removed = remove_account_if_token(path(), "a", 50ms);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "账号存储正忙，请重试");
  auto applied = apply_profile_to_account(path(), "a", AccountRecord{"a", "x", false}, 50ms);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "账号存储正忙，请重试");
  EXPECT_EQ(load_account(other, 50ms), (AccountRecord{"b", "", false}));
  EXPECT_EQ(mark_account_signed_out(other, "b", 50ms), true);

  // Released: taken at once.
  { auto released = std::move(*held); }
  // Still the first record: none of the refused calls signed it out, replaced it with "c", removed
  // it or copied in the phone "x".
  EXPECT_EQ(load_account(path(), 50ms), (AccountRecord{"a", "", false}));
  EXPECT_EQ(load_account_locked(path(), 50ms).value(), (AccountRecord{"a", "", false}));
  // A missing file is a success that holds no record, not an error.
  EXPECT_EQ(load_account_locked(dir_ / "none" / "account.bin", 50ms).value(), std::nullopt);
}

TEST_F(AccountFile, TheLockedReaderTellsAHeldMutexFromAMissingAccount) {
  auto missing = load_account_locked(path(), 50ms);
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_EQ(*missing, std::nullopt);

  ASSERT_TRUE(store_account_file(path(), AccountRecord{"a", "138", false}));
  auto lock_file = account_mutex_path(path());
  ASSERT_TRUE(lock_file) << lock_file.error();
  // Kept in an optional so that reset can release the mutex in the middle of the test.
  std::optional<NamedMutexHold> held = std::move(take_named_mutex(*lock_file, 0ms).value());
  auto busy = load_account_locked(path(), 50ms);
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error(), "账号存储正忙，请重试");

  held.reset();
  auto loaded = load_account_locked(path(), 50ms);
  ASSERT_TRUE(loaded) << loaded.error();
  // The record was there all along; only the held mutex kept it from being read, which is why
  // callers need the error to tell the two cases apart.
  EXPECT_EQ(*loaded, (AccountRecord{"a", "138", false}));
}

}  // namespace
}  // namespace tavn
