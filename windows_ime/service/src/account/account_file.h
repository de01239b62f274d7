// SPDX-License-Identifier: Apache-2.0
#pragma once
// account.bin: the signed-in account, a text of four lines ("v1", the access token, the masked
// phone number, the signed-out mark) protected for this user only. Every program that reads or
// writes it holds the account mutex of its path around the file access.
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

struct AccountRecord {
  std::string access_token;  // not empty
  std::string phone_masked;  // may be empty
  bool signed_out = false;   // set after a server refused the token: no token is sent for it

  friend bool operator==(const AccountRecord&, const AccountRecord&) = default;
};

inline constexpr std::string_view kAccountLockUnavailable = "账号存储锁不可用：";
inline constexpr std::string_view kAccountLockBusy = "账号存储正忙，请重试";
inline constexpr std::string_view kAccountWriteFailed = "写登录态失败：";
inline constexpr std::string_view kAccountRemoveFailed = "清除登录态失败：";
inline constexpr std::chrono::milliseconds kAccountMutexWait{5000};

// "TavnType.Account." and the SHA-256 in lower-case hex of the account file's absolute path as
// text (ill-formed parts as U+FFFD), fully lower-cased: one mutex per file, however it is spelt.
std::string account_mutex_name(const std::filesystem::path& account_path);

// The lock file of that mutex in the runtime folder, or the error text.
Result<std::filesystem::path> account_mutex_path(const std::filesystem::path& account_path);

// The record of the plain text of account.bin, or nothing when it breaks a reading rule.
std::optional<AccountRecord> parse_account_text(std::string_view text);

// The plain text of a record: four lines, no line feed after the last.
std::string account_text(const AccountRecord& record);

// Reads, decrypts and parses the file; nothing on any failure. Takes no mutex: callers hold it.
std::optional<AccountRecord> read_account_file(const std::filesystem::path& path);

// read_account_file under the account mutex, waited for at most wait; nothing on any failure.
std::optional<AccountRecord> load_account(const std::filesystem::path& path,
                                          std::chrono::milliseconds wait = kAccountMutexWait);

// The same, for a reader that must tell a held mutex from a missing account: the error is the
// mutex's text ("账号存储正忙，请重试" when it was not had within wait, "账号存储锁不可用：<error>").
std::expected<std::optional<AccountRecord>, std::string> load_account_locked(
    const std::filesystem::path& path, std::chrono::milliseconds wait = kAccountMutexWait);

// True when the file now carries the signed-out mark for token (written now, or there already),
// false when it holds no valid record or another token. Errors: "账号存储锁不可用：<error>",
// "账号存储正忙，请重试", the protection's error, "写登录态失败：<error>".
std::expected<bool, std::string> mark_account_signed_out(const std::filesystem::path& path, std::string_view token,
                                                         std::chrono::milliseconds wait = kAccountMutexWait);

// Deletes the file while it holds a record with exactly token (a sign-out), under the mutex: true
// when the token matched (a file already gone counts as removed), false when the file holds no
// valid record or another token. Errors: those of the mutex, "清除登录态失败：<error>".
std::expected<bool, std::string> remove_account_if_token(const std::filesystem::path& path, std::string_view token,
                                                         std::chrono::milliseconds wait = kAccountMutexWait);

// Copies the profile's fields besides the token and the signed-out mark into the record that
// holds exactly token, rewriting the file only when one differs, under the mutex: true when the
// token matched, false when the file holds no valid record or another token. The errors are those
// of mark_account_signed_out.
std::expected<bool, std::string> apply_profile_to_account(const std::filesystem::path& path, std::string_view token,
                                                          const AccountRecord& profile,
                                                          std::chrono::milliseconds wait = kAccountMutexWait);

// Replaces the file by record (a sign-in), under the mutex. The errors are those of
// mark_account_signed_out.
Result<void> store_account_file(const std::filesystem::path& path, const AccountRecord& record,
                                std::chrono::milliseconds wait = kAccountMutexWait);

}  // namespace tavn
