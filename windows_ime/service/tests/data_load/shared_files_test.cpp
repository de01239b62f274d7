// SPDX-License-Identifier: Apache-2.0
// Two programs changing phrases.tsv and account.bin at the same time, as the service and the
// settings program do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "../account/account_fixture.h"
#include "../settings/recording_log.h"
#include "account/account_file.h"
#include "store/phrase_store.h"

namespace tavn {
namespace {

constexpr int kRounds = 200;

class SharedFiles : public testdata::AccountDirTest {};

// One writer's rounds; the number of faults it saw.
int write_rounds(const std::filesystem::path& folder, int writer) {
  RecordingLog log;
  SettingsStore store(data_paths_in(folder), LoadedSettings{}, log);
  int faults = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string id = "w" + std::to_string(writer) + "-" + std::to_string(round);
    auto updated = update_phrases(store, [&](PhraseTable& table) {
      table.emplace(id, *make_phrase_entry(id, "text of " + id, "", round));
    });
    if (!updated) ++faults;
    const std::string token = testdata::token_for_user(writer + 1, ",\"round\":" + std::to_string(round));
    if (!store_account_file(store.account_path, AccountRecord{token, "138****000" + std::to_string(writer), false})) {
      ++faults;
    }
    // true, or false when the other writer signed in meanwhile; never an error.
    if (!mark_account_signed_out(store.account_path, token)) ++faults;

    // Whatever the other writer is doing, both files read whole.
    const std::string text = testdata::read_file(store.phrases_path);
    const PhrasesText parsed = parse_phrases_text(text);
    if (!text.starts_with(kPhrasesFirstLine) || parsed.skipped != 0 || !parsed.table.contains(id)) ++faults;
    if (!load_account(store.account_path)) ++faults;
  }
  return faults + static_cast<int>(log.lines.size());
}

TEST_F(SharedFiles, TwoProcessesLoseNoEditAndNeverSeeAHalfFile) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(std::min(write_rounds(dir_, 1), 255));
  const int faults = write_rounds(dir_, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "faults in the second process";
  EXPECT_EQ(faults, 0);

  RecordingLog log;
  const PhraseTable table = read_phrases_file(dir_ / "phrases.tsv", log);
  EXPECT_EQ(table.size(), std::size_t{2 * kRounds});
  for (int writer = 0; writer < 2; ++writer) {
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_TRUE(table.contains("w" + std::to_string(writer) + "-" + std::to_string(round)));
    }
  }
  const std::optional<AccountRecord> account = load_account(dir_ / "account.bin");
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->signed_out);
}

}  // namespace
}  // namespace tavn
