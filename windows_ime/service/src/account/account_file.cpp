// SPDX-License-Identifier: Apache-2.0
#include "account/account_file.h"

#include <utility>
#include <vector>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "dirs/runtime_dir.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/user_model/user_model.h"
#include "platform/dpapi.h"
#include "platform/named_mutex.h"

namespace tavn {

namespace {

// The first line of the file must equal this exactly; parse_account_text refuses a text with any
// other mark.
constexpr std::string_view kFormatMark = "v1";

// The caller must keep the returned hold in a local until its last file access, since the mutex is
// held only as long as that object lives. A timeout gets the busy text, which invites a retry;
// every other error gets the unavailable text with the system's reason.
Result<NamedMutexHold> take_account_mutex(const std::filesystem::path& account_path, std::chrono::milliseconds wait) {
  auto lock_file = account_mutex_path(account_path);
  if (!lock_file) return fail(std::string(kAccountLockUnavailable) + lock_file.error());
  auto held = take_named_mutex(*lock_file, wait);
  if (held) return std::move(*held);
  if (held.error() == kNamedMutexTimedOut) return fail(std::string(kAccountLockBusy));
  return fail(std::string(kAccountLockUnavailable) + os_error_text(held.error()));
}

// Protects and replaces the file; the caller holds the mutex.
Result<void> write_account_unlocked(const std::filesystem::path& path, const AccountRecord& record) {
  const std::string text = account_text(record);
  // Protection comes before the file is touched, so when it fails the old account file is still
  // there unchanged.
  auto blob = dpapi_protect(as_bytes(text));
  if (!blob) return std::unexpected(std::move(blob.error()));
  return replace_data_file(path, *blob, kAccountWriteFailed);
}

}  // namespace

std::string account_mutex_name(const std::filesystem::path& account_path) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(account_path, ignored);
  // absolute gives an empty path on an error; the path as passed is then hashed, so there is still
  // a name to use.
  if (full.empty()) full = account_path;
  const std::string& native = full.native();
  // Lower-casing before hashing gives paths that differ only in case the same mutex. Changing any
  // step here changes the name, and programs built with the old and the new rule would no longer
  // exclude each other.
  const std::string lowered = lowercase_text(utf8_lossy(as_bytes(native)));
  return "TavnType.Account." + hex_lower(sha256_bytes(as_bytes(lowered)));
}

Result<std::filesystem::path> account_mutex_path(const std::filesystem::path& account_path) {
  const Result<std::filesystem::path>& folder = runtime_dir();
  if (!folder) return fail(folder.error());
  return *folder / (account_mutex_name(account_path) + ".lock");
}

std::optional<AccountRecord> parse_account_text(std::string_view text) {
  // Cut at line feeds only: a carriage return stays in its line, so CR LF files do not read.
  std::vector<std::string_view> lines;
  // Stops at four lines and ignores whatever follows the fourth. A final line feed yields one
  // more, empty line: "v1\ntok\n" gives three lines, the last being an empty phone number.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos || lines.size() == 4) break;
    start = end + 1;
  }
  // The mark and a token are the least a record needs. "v1\ntok" reads as a record with no phone
  // number that is not signed out.
  if (lines.size() < 2 || lines[0] != kFormatMark || lines[1].empty()) return std::nullopt;
  AccountRecord record;
  record.access_token = std::string(lines[1]);
  if (lines.size() > 2) record.phone_masked = std::string(lines[2]);
  if (lines.size() > 3) {
    // The fourth line, once present, must be one of the two words. An empty one, as in
    // "v1\ntok\nphone\n", or "true" with a carriage return refuses the whole record.
    if (lines[3] != "true" && lines[3] != "false") return std::nullopt;
    record.signed_out = lines[3] == "true";
  }
  return record;
}

// The inverse of parse_account_text as long as neither the token nor the phone number contains a
// line feed; one inside the token would push the later fields down a line.
std::string account_text(const AccountRecord& record) {
  std::string text(kFormatMark);
  text += '\n';
  text += record.access_token;
  text += '\n';
  text += record.phone_masked;
  text += '\n';
  text += record.signed_out ? "true" : "false";
  return text;
}

// A missing file, a failed decryption, invalid UTF-8 and a broken record all give the same empty
// result, so callers cannot tell them apart.
std::optional<AccountRecord> read_account_file(const std::filesystem::path& path) {
  std::optional<std::string> blob = read_data_file_or_none(path);
  if (!blob) return std::nullopt;
  auto plain = dpapi_unprotect(as_bytes(*blob));
  if (!plain) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
  if (!is_valid_utf8(text)) return std::nullopt;
  return parse_account_text(text);
}

std::optional<AccountRecord> load_account(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  auto loaded = load_account_locked(path, wait);
  // The outer layer of loaded is the mutex error and the inner one the absent record; both become
  // nothing here.
  return loaded ? std::move(*loaded) : std::nullopt;
}

std::expected<std::optional<AccountRecord>, std::string> load_account_locked(const std::filesystem::path& path,
                                                                            std::chrono::milliseconds wait) {
  // held stays in scope until the return, so the read happens under the mutex.
  auto held = take_account_mutex(path, wait);
  if (!held) return std::unexpected(std::move(held.error()));
  return read_account_file(path);
}

std::expected<bool, std::string> mark_account_signed_out(const std::filesystem::path& path, std::string_view token,
                                                         std::chrono::milliseconds wait) {
  auto held = take_account_mutex(path, wait);
  if (!held) return std::unexpected(std::move(held.error()));
  std::optional<AccountRecord> stored = read_account_file(path);
  // The token is compared under the same hold as the write below. If a server refused token A but
  // a new sign-in has stored token B meanwhile, the result is false and B's record stays
  // untouched.
  if (!stored || stored->access_token != token) return false;
  // Already marked: the answer is the same and the file is not rewritten.
  if (stored->signed_out) return true;
  stored->signed_out = true;
  if (auto written = write_account_unlocked(path, *stored); !written) return std::unexpected(std::move(written.error()));
  return true;
}

std::expected<bool, std::string> remove_account_if_token(const std::filesystem::path& path, std::string_view token,
                                                         std::chrono::milliseconds wait) {
  auto held = take_account_mutex(path, wait);
  if (!held) return std::unexpected(std::move(held.error()));
  std::optional<AccountRecord> stored = read_account_file(path);
  // Guards a newer sign-in: only the record with the caller's token is deleted, and the mutex is
  // held from the read to the removal.
  if (!stored || stored->access_token != token) return false;
  std::error_code error;
  // Another program removing it in between leaves nothing to remove: that is no failure.
  std::filesystem::remove(path, error);
  // remove reports a missing file by its return value, not through error, so only a real failure
  // gets here.
  if (error) return std::unexpected(std::string(kAccountRemoveFailed) + os_error_text(error.value()));
  return true;
}

std::expected<bool, std::string> apply_profile_to_account(const std::filesystem::path& path, std::string_view token,
                                                          const AccountRecord& profile,
                                                          std::chrono::milliseconds wait) {
  auto held = take_account_mutex(path, wait);
  if (!held) return std::unexpected(std::move(held.error()));
  std::optional<AccountRecord> stored = read_account_file(path);
  if (!stored || stored->access_token != token) return false;
  // phone_masked is the one field taken from the profile; the stored token and signed-out mark are
  // kept. A new profile field would have to be added both to this comparison and to the copy
  // below, or its changes would not be saved.
  if (stored->phone_masked == profile.phone_masked) return true;
  stored->phone_masked = profile.phone_masked;
  if (auto written = write_account_unlocked(path, *stored); !written) return std::unexpected(std::move(written.error()));
  return true;
}

// Unlike the functions above it does not read the old file first: whatever is there, a record with
// another token or unreadable bytes, is replaced, and the signed-out mark becomes the one in
// record.
Result<void> store_account_file(const std::filesystem::path& path, const AccountRecord& record,
                                std::chrono::milliseconds wait) {
  auto held = take_account_mutex(path, wait);
  if (!held) return std::unexpected(std::move(held.error()));
  return write_account_unlocked(path, record);
}

}  // namespace tavn
