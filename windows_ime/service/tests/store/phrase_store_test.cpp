// SPDX-License-Identifier: Apache-2.0
#include "store/phrase_store.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../settings/recording_log.h"
#include "platform/file_stamp.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Checks that the phrase table in memory, the phrases file and the remembered file stamp move
// together when phrases are saved or updated. save_phrases replaces the whole table, while
// update_phrases applies an edit to what the file holds at that moment, so phrases added by
// another writer survive. Readers hold a shared pointer to an immutable table, and a publication
// swaps the pointer instead of changing the table. change_counter starts at 1 and rises by one
// with each successful save or update.
PhraseTable table_of(std::initializer_list<std::pair<const char*, const char*>> rows) {
  PhraseTable table;
  std::int64_t order = 0;
  for (const auto& [id, text] : rows) table.emplace(id, *make_phrase_entry(id, text, "", order++));
  return table;
}

class PhraseStore : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store_.emplace(data_paths_in(dir_), LoadedSettings{}, log_);
  }
  FileStamp watched() { return (*store_->watch.lock())->phrases; }

  RecordingLog log_;
  std::optional<SettingsStore> store_;
};

TEST_F(PhraseStore, SavePublishesTheTableAndRemembersTheFile) {
  SettingsStore& store = *store_;
  const std::shared_ptr<const PhraseTable> before = current_phrases(store);
  EXPECT_TRUE(before->empty());
  const PhraseTable table = table_of({{"a", "A"}, {"b", "B"}});
  ASSERT_TRUE(save_phrases(store, table));
  EXPECT_EQ(*current_phrases(store), table);
  EXPECT_TRUE(before->empty());  // a reader keeps what it took
  EXPECT_EQ(store.change_counter.load(), 2u);
  EXPECT_TRUE(watched().present);
  EXPECT_EQ(watched(), file_stamp(store.phrases_path));
  EXPECT_EQ(read_phrases_file(store.phrases_path, log_), table);
}

TEST_F(PhraseStore, AFailedSaveChangesNothing) {
  SettingsStore& store = *store_;
  ASSERT_TRUE(save_phrases(store, table_of({{"a", "A"}})));
  const std::shared_ptr<const PhraseTable> before = current_phrases(store);
  const FileStamp stamp = watched();
  // A directory in place of the file makes the write fail with error 21, whatever rights the test
  // runs with.
  fs::remove(store.phrases_path);
  fs::create_directory(store.phrases_path);
  auto saved = save_phrases(store, table_of({{"b", "B"}}));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "写短语库失败：Is a directory (os error 21)");
  // Comparing pointers shows that nothing was published at all, not even an equal table.
  EXPECT_EQ(current_phrases(store).get(), before.get());
  EXPECT_EQ(store.change_counter.load(), 2u);
  EXPECT_EQ(watched(), stamp);
}

TEST_F(PhraseStore, UpdateKeepsAnEditMadeByAnotherWriter) {
  SettingsStore& store = *store_;
  ASSERT_TRUE(save_phrases(store, table_of({{"mine", "Mine"}})));
  // The settings program adds a phrase; the service has not reloaded it yet.
  write_file(store.phrases_path, read_file(store.phrases_path) + "theirs\tTheirs\t\t5\t0\t0\n");
  // The edit runs on the table reread from the file, which still has "mine"; at() would throw if
  // it did not.
  ASSERT_TRUE(update_phrases(store, [](PhraseTable& table) { table.at("mine").last_used = 1700000000000; }));
  // The reference stays valid because the store keeps this table until the next publication, so no
  // update may come between here and the last use of now.
  const PhraseTable& now = *current_phrases(store);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now.at("theirs").text, "Theirs");
  EXPECT_EQ(now.at("mine").last_used, 1700000000000);
  EXPECT_EQ(read_phrases_file(store.phrases_path, log_), now);
  EXPECT_EQ(store.change_counter.load(), 3u);
  EXPECT_EQ(watched(), file_stamp(store.phrases_path));
}

TEST_F(PhraseStore, ConcurrentUpdatesLoseNoEdit) {
  SettingsStore& store = *store_;
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        // Thread and round make each id unique, so 4 * 50 updates must leave 200 phrases; a
        // smaller number means that one update overwrote another.
        const std::string id = "t" + std::to_string(t) + "-" + std::to_string(r);
        auto updated = update_phrases(store, [&](PhraseTable& table) {
          table.emplace(id, *make_phrase_entry(id, "text " + id, "", r));
        });
        EXPECT_TRUE(updated) << updated.error();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const PhraseTable on_disk = read_phrases_file(store.phrases_path, log_);
  EXPECT_EQ(on_disk.size(), std::size_t{kThreads * kRounds});
  // The last publication is the last write: no writer put an older table over a newer one.
  EXPECT_EQ(*current_phrases(store), on_disk);
  EXPECT_EQ(watched(), file_stamp(store.phrases_path));
  // The starting 1 plus one for each of the 200 updates gives 201.
  EXPECT_EQ(store.change_counter.load(), 1u + kThreads * kRounds);
}

}  // namespace
}  // namespace tavn
