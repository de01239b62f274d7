// SPDX-License-Identifier: Apache-2.0
// A cloud backup is downloaded from a server the user cannot vouch for. Its bytes read as an
// archive give either a restore plan or one of the reader's refusals, never anything else; a plan
// holds only phrases with an id and a text that is not blank, and settings that are an object or
// none. The same bytes packed as the archive's document are read too, so that the document's rules
// are reached without the fuzzer having to find a gzip member.
//
// Input: the bytes, as an archive and as a document.
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"
#include "net/backup_reader.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

// Small, so that an input that unpacks far is refused quickly.
constexpr std::size_t kUnpackLimit = std::size_t{1} << 20;

bool known_refusal(std::string_view text) {
  for (const std::string_view known : {kArchiveInvalidText, kArchiveTooLargeText, kBackupUnparsableText,
                                       kBackupFromNewerVersionText, kBackupVersionInvalidText,
                                       kBackupFieldTypeInvalidText}) {
    if (text == known) return true;
  }
  return false;
}

void check_plan(const Result<RestorePlan>& plan) {
  if (!plan) {
    CHECK(known_refusal(plan.error()));
    return;
  }
  CHECK(plan->settings.is_null() || plan->settings.is_object());
  for (const BackupPhrase& phrase : plan->phrases) {
    CHECK(!phrase.id.empty());
    CHECK(!trim_unicode_white_space(phrase.text).empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = tavn::fuzz::as_text(data, size);
  check_plan(read_backup_archive(bytes, kUnpackLimit));
  if (auto packed = gzip_archive(bytes)) {
    const Result<RestorePlan> plan = read_backup_archive(*packed, kUnpackLimit);
    CHECK(plan || plan.error() != kArchiveInvalidText);
    check_plan(plan);
  }
  return 0;
}
