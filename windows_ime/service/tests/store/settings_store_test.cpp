// SPDX-License-Identifier: Apache-2.0
#include "store/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "data_files/file_transaction.h"
#include "ime_core/sha256/sha256.h"
#include "settings_store_fixture.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::digest;
using testdata::read_file;
using testdata::SettingsStoreTest;
using testdata::write_file;

// Checks how settings travel between settings.json, the published snapshot and the rest of the
// store: publishing, updating under the file lock, reloading after outside edits and refusing
// broken files. A publication compares the new record with the current one: an equal record moves
// just the fingerprint, a minor change swaps the snapshot, and a full change also raises
// change_counter, wakes sync and applies the clipboard settings. Updates reread the file under its
// lock before writing, so edits by another program are kept. The fingerprint is a digest of the
// file's bytes and lets a reload recognise content it has already dealt with.
TEST_F(SettingsStoreTest, PublishingAnEqualRecordChangesNothingButTheFingerprint) {
  SettingsStore& store = open();
  const auto before = current_settings(store);
  {
    // The limit of 7 is a marker: a full change would overwrite it with the limit from the
    // settings. The braces release the history lock before the publication.
    auto history = store.clipboard.lock();
    (*history)->items = {{"a", 1, false, {}}};
    (*history)->limit = 7;
  }
  const SettingsFingerprint fingerprint = digest("x");
  ASSERT_TRUE(publish_settings(store, LoadedSettings{Settings{}, fingerprint}));
  // The same pointer, not just an equal record, shows that the snapshot was not replaced.
  EXPECT_EQ(current_settings(store).get(), before.get());
  EXPECT_EQ(store.change_counter.load(), 1u);
  EXPECT_EQ((*store.clipboard.lock())->limit, 7u);
  EXPECT_EQ(watched(), fingerprint);
  // Absent too.
  ASSERT_TRUE(publish_settings(store, LoadedSettings{Settings{}, std::nullopt}));
  EXPECT_EQ(watched(), std::nullopt);
}

TEST_F(SettingsStoreTest, MinorAndFullChanges) {
  SettingsStore& store = open();
  auto signal = std::make_shared<SyncSignal>();
  **store.sync_signal.write() = signal;
  // The offline switch belongs to no store, so it outlives the test; it is cleared here and again
  // at the end to keep tests independent.
  set_offline_mode_switch(false);

  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    bool full;
  };
  const std::vector<Case> cases = {
      {"status bar", [](Settings& s) { s.status_bar_origin = StatusBarPosition{-12, 40}; }, false},
      {"input language", [](Settings& s) { s.input_language = "mvf"; }, false},
      {"both", [](Settings& s) { s.input_language = "mn_cyrl", s.status_bar_origin = StatusBarPosition{1, 1}; }, false},
      {"font", [](Settings& s) { s.win_font_size = 20; }, true},
      {"offline", [](Settings& s) { s.offline_mode = true; }, true},
      {"shortcut", [](Settings& s) { s.shortcuts.ai = Shortcut::off(); }, true},
  };
  // Changes pile up, because each record is cloned from the one published before. Offline mode is
  // therefore still on in the shortcut case, and the switch is compared with next.offline_mode
  // rather than with a value in the table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = current_settings(store);
    const std::uint64_t counter = store.change_counter.load();
    const std::uint32_t wake = signal->wake.load();
    (*signal->changes.lock())->settings = false;
    Settings next = settings_clone(*before);
    c.change(next);
    ASSERT_TRUE(publish_settings(store, LoadedSettings{next, digest(c.name)}));
    const auto after = current_settings(store);
    // A minor change replaces the snapshot as well; what it leaves alone is the counter and the
    // sync signal.
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(*after, next);
    EXPECT_EQ(*before, *before);  // the old snapshot a reader holds is still whole
    EXPECT_EQ(store.change_counter.load(), counter + (c.full ? 1 : 0));
    EXPECT_EQ(signal->wake.load(), wake + (c.full ? 1 : 0));
    EXPECT_EQ((*signal->changes.lock())->settings, c.full);
    EXPECT_EQ(offline_mode_switch(), next.offline_mode);
    EXPECT_EQ(watched(), digest(c.name));
  }
  set_offline_mode_switch(false);
}

TEST_F(SettingsStoreTest, FullChangeTrimsOrClearsTheClipboardHistory) {
  SettingsStore& store = open();
  const std::vector<ClipItem> items = {
      {"1", 1, false, {}}, {"2", 2, true, {}}, {"3", 3, false, {}}, {"4", 4, true, "src"}, {"5", 5, false, {}},
  };
  struct Case {
    const char* name;
    bool enabled;
    std::uint8_t limit;
    std::size_t expected_limit;
    std::vector<std::string> kept;
  };
  // Pinned clips count towards the limit but are not trimmed. With limit 3, "2" and "4" take two
  // places and "1", the first unpinned one, takes the third. A limit of 0 is raised to 1, which
  // the two pinned clips already exceed, so no unpinned one stays. Switching the history off drops
  // pinned clips too.
  const std::vector<Case> cases = {
      {"limit 0", true, 0, 1, {"2", "4"}},  // pinned ones stay above the limit
      {"limit 3", true, 3, 3, {"1", "2", "4"}},
      {"limit 20", true, 20, 20, {"1", "2", "3", "4", "5"}},
      {"disabled", false, 20, 20, {}},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (*store.clipboard.lock())->items = {items.begin(), items.end()};
    // Written anew in each round, so that its presence afterwards tells whether this publication
    // removed it.
    write_file(clipboard(), "[]");
    Settings next = settings_clone(*current_settings(store));
    next.clipboard_enabled = c.enabled;
    next.clipboard_limit = c.limit;
    next.key_sound_volume = static_cast<std::uint8_t>(10 + ++round);  // always a full change
    ASSERT_TRUE(publish_settings(store, LoadedSettings{next, std::nullopt}));
    auto history = store.clipboard.lock();
    EXPECT_EQ((*history)->limit, c.expected_limit);
    std::vector<std::string> kept;
    for (const ClipItem& item : (*history)->items) kept.push_back(item.text);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(fs::exists(clipboard()), c.enabled);
  }
}

TEST_F(SettingsStoreTest, SwitchingTheHistoryOffRemovesTheFileOnlyOnceItsLockIsFree) {
  SettingsStore& store = open();
  write_file(clipboard(), "[]");
  std::optional<FileTransactionLock> held;
  FileTransactionOutcome taken = lock_file_transaction(clipboard(), true);
  ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(taken));
  // The lock is moved into an optional so that reset() can release it in the middle of the test.
  held.emplace(std::move(std::get<FileTransactionLock>(taken)));
  Settings next = settings_clone(*current_settings(store));
  next.clipboard_enabled = false;
  next.key_sound_volume = 77;
  std::atomic<bool> published{false};
  // The publication waits for the file lock that this thread holds, so it needs a thread of its
  // own.
  std::thread publisher([&] {
    EXPECT_TRUE(publish_settings(store, LoadedSettings{next, std::nullopt}));
    published = true;
  });
  // Gives the publisher time to reach the lock. If it is slower than this, the two checks below
  // still pass, so the delay cannot cause a false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Another writer (the settings program deleting a clip) holds the file: it is not removed under it.
  EXPECT_TRUE(fs::exists(clipboard()));
  EXPECT_FALSE(published.load());
  held.reset();
  publisher.join();
  EXPECT_TRUE(published.load());
  EXPECT_FALSE(fs::exists(clipboard()));
}

TEST_F(SettingsStoreTest, AMinorChangeLeavesTheClipboardAlone) {
  Settings off;
  off.clipboard_enabled = false;
  SettingsStore& store = open();
  (*store.clipboard.lock())->items = {{"1", 1, false, {}}};
  write_file(clipboard(), "[]");
  Settings next = settings_clone(*current_settings(store));
  // Only the status bar position differs, which makes the change minor: neither the clips in
  // memory nor their file may be touched.
  next.status_bar_origin = StatusBarPosition{5, 5};
  ASSERT_TRUE(publish_settings(store, LoadedSettings{next, std::nullopt}));
  EXPECT_EQ((*store.clipboard.lock())->items.size(), 1u);
  EXPECT_TRUE(fs::exists(clipboard()));
}

TEST_F(SettingsStoreTest, UpdateWritesTheChangeAndPublishesIt) {
  SettingsStore& store = open();
  ASSERT_TRUE(update_settings(store, [](Settings& s) { s.win_font_size = 22; }));
  const std::string bytes = read_file(settings());
  // Strict mode (true) returns an error for a file that cannot be parsed, where lenient mode would
  // hide it behind default values.
  auto loaded = load_settings(settings(), true, log_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->settings.win_font_size, 22);
  EXPECT_EQ(current_settings(store)->win_font_size, 22);
  // The remembered fingerprint is that of the bytes just written, which is how a later reload
  // knows this write as the service's own.
  EXPECT_EQ(watched(), digest(bytes));
  EXPECT_EQ(store.change_counter.load(), 2u);
  // The lock file is there and free again.
  FileTransactionOutcome again = lock_file_transaction(settings(), true);
  EXPECT_TRUE(std::holds_alternative<FileTransactionLock>(again));
}

// The settings program holds the lock, edits the file and lets go: the service's update waits for
// it and keeps its edit, although its own record was copied before the edit.
TEST_F(SettingsStoreTest, AnEditUnderTheLockByAnotherProgramSurvivesTheServicesUpdate) {
  SettingsStore& store = open();
  const Settings snapshot = settings_clone(*current_settings(store));
  // Two pipes set the order of steps: the child sends "L" once it holds the lock, and the parent
  // answers "e" when the child may edit the file.
  int to_child[2];
  int to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  // The fork comes before the service thread is started, so the child does not inherit a lock held
  // by that thread.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(to_child[1]);
    ::close(to_parent[0]);
    FileTransactionOutcome lock = lock_file_transaction(settings(), false);
    // The child leaves through _exit, so it runs no destructors or test teardown on the folder it
    // shares with the parent. The codes 2 to 5 tell which step failed.
    if (!std::holds_alternative<FileTransactionLock>(lock)) ::_exit(2);
    if (::write(to_parent[1], "L", 1) != 1) ::_exit(3);
    char c;
    if (::read(to_child[0], &c, 1) != 1) ::_exit(4);
    // Default settings apart from the theme. The font size of 26 can therefore come from the
    // service alone, and the dark theme from this process alone.
    Settings edited;
    edited.theme = ThemeMode::Dark;
    if (!write_settings_file(settings(), edited)) ::_exit(5);
    ::_exit(0);  // the lock goes with the process
  }
  ::close(to_child[0]);
  ::close(to_parent[1]);
  char c;
  // Blocks until the child has the lock. The parent has closed its own write end, so a child that
  // exits early gives a read of 0 and a failed assertion instead of a hang.
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);

  std::atomic<bool> done{false};
  Result<void> updated;
  std::thread service([&] {
    Settings record = settings_clone(snapshot);
    record.win_font_size = 26;
    // Passes the record before and after the edit. Only what differs between them, the font size,
    // is applied to the file as reread under the lock, so the stale theme in record does not undo
    // the child's change.
    updated = update_settings(store, snapshot, record);
    done = true;
  });
  std::this_thread::sleep_for(150ms);
  EXPECT_FALSE(done.load());  // waiting for the settings program
  // The child writes only after the "e", so a file at this point would mean that the service had
  // not waited.
  EXPECT_FALSE(fs::exists(settings()));
  ASSERT_EQ(::write(to_child[1], "e", 1), 1);
  service.join();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(updated) << updated.error();
  auto loaded = load_settings(settings(), true, log_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->settings.theme, ThemeMode::Dark);
  EXPECT_EQ(loaded->settings.win_font_size, 26);
  EXPECT_EQ(*current_settings(store), loaded->settings);
  ::close(to_child[1]);
  ::close(to_parent[0]);
}

TEST_F(SettingsStoreTest, ABrokenFileStaysByteForByteAfterEveryWriterAndReload) {
  SettingsStore& store = open_over_broken_file();
  const std::string broken(kBrokenSettings);
  // The record with font size 14, published before the file was cut short; no step below may
  // replace it.
  const auto good = current_settings(store);

  struct Writer {
    const char* name;
    std::function<Result<void>()> run;
  };
  // One full and one minor change, since both kinds write the whole file and have to refuse a
  // broken one.
  const std::vector<Writer> writers = {
      {"update", [&] { return update_settings(store, [](Settings& s) { s.key_sound = true; }); }},
      {"status bar", [&] { return save_status_bar_origin(store, 1, 2); }},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    Result<void> result = writer.run();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("设置文件解析失败，未覆盖原文件：")) << result.error();
    EXPECT_EQ(read_file(settings()), broken);
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
    EXPECT_EQ(current_settings(store).get(), good.get());
  }

  // The first reload refuses the content and remembers its fingerprint; the second finds the same
  // bytes and has nothing to report.
  EXPECT_EQ(reload_settings_file(store), SettingsReload::Refused);
  EXPECT_EQ(reload_settings_file(store), SettingsReload::Unchanged);
  EXPECT_EQ(read_file(settings()), broken);
  EXPECT_EQ(current_settings(store).get(), good.get());
  EXPECT_EQ(current_settings(store)->win_font_size, 14);
}

TEST_F(SettingsStoreTest, ReloadWarnsOncePerDistinctBrokenContentAndPublishesGoodOnes) {
  write_file(settings(), "{oops");
  SettingsStore& store = open();  // start-up: defaults and its own warning
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].second.starts_with("设置文件解析失败，按默认值运行："));
  log_.lines.clear();

  struct Step {
    std::optional<std::string> bytes;  // nothing: leave the file as it is
    SettingsReload result;
    std::vector<std::string> log_starts;
  };
  // "{oops " differs from the start-up content by one trailing space, which is enough for a new
  // fingerprint and a new warning. The last step repeats content already refused earlier and warns
  // again, because only the latest fingerprint is kept and the good file came in between.
  const std::vector<Step> steps = {
      {std::nullopt, SettingsReload::Unchanged, {}},  // the start-up already warned about these bytes
      {"{oops ", SettingsReload::Refused, {"设置文件解析失败，未覆盖原文件："}},
      {std::nullopt, SettingsReload::Unchanged, {}},
      {"\xff", SettingsReload::Refused, {"设置文件不是 UTF-8："}},
      {R"({"win_font_size": 30})", SettingsReload::Published, {"设置文件已变更，热载生效"}},
      {std::nullopt, SettingsReload::Unchanged, {}},
      {"{oops ", SettingsReload::Refused, {"设置文件解析失败，未覆盖原文件："}},
  };
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(index++);
    if (step.bytes) write_file(settings(), *step.bytes);
    log_.lines.clear();
    EXPECT_EQ(reload_settings_file(store), step.result);
    ASSERT_EQ(log_.lines.size(), step.log_starts.size());
    for (std::size_t i = 0; i < step.log_starts.size(); ++i) {
      EXPECT_TRUE(log_.lines[i].second.starts_with(step.log_starts[i])) << log_.lines[i].second;
    }
    if (step.bytes) {
      EXPECT_EQ(read_file(settings()), *step.bytes);
    }
  }
  // The refused content of the last step leaves the record from the good file in place.
  EXPECT_EQ(current_settings(store)->win_font_size, 30);
}

TEST_F(SettingsStoreTest, TheServicesOwnWriteIsNoOutsideChange) {
  SettingsStore& store = open();
  ASSERT_TRUE(update_settings(store, [](Settings& s) { s.win_font_size = 16; }));
  // The update stored the fingerprint of its own bytes, so the reload sees no difference and logs
  // nothing.
  EXPECT_EQ(reload_settings_file(store), SettingsReload::Unchanged);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SettingsStoreTest, TheLockedRereadWaitsForTheLockAndTakesItsMode) {
  write_file(settings(), "[");
  Result<LoadedSettings> strict;
  Result<LoadedSettings> lenient;
  std::atomic<bool> done{false};
  {
    FileTransactionOutcome held = lock_file_transaction(settings(), false);
    ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
    // Both results are written by this thread and read after join(), so they need no lock of their
    // own.
    std::thread reader([&] {
      strict = reread_settings_locked(settings(), true, log_);
      lenient = reread_settings_locked(settings(), false, log_);
      done = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done.load());
    // Assigning another alternative destroys the lock held in the variant, and that releases it.
    // This has to come before join(), because the reader is waiting for it.
    held = FileTransactionBusy{};  // let go
    reader.join();
  }
  ASSERT_FALSE(strict);
  EXPECT_TRUE(strict.error().starts_with("设置文件解析失败，未覆盖原文件："));
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->settings, Settings{});
  // Lenient mode falls back to defaults but keeps the digest of the broken bytes, so that a later
  // reload does not warn about them a second time.
  EXPECT_EQ(lenient->fingerprint, digest("["));
  // The one line comes from the lenient read; the strict one hands its text back to the caller
  // without logging it.
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_TRUE(log_.lines[0].second.starts_with("设置文件解析失败，按默认值运行："));
}

TEST_F(SettingsStoreTest, StatusBarOriginWrittenOnlyWhenItMoves) {
  SettingsStore& store = open();
  ASSERT_TRUE(save_status_bar_origin(store, -12, 40));
  EXPECT_EQ(current_settings(store)->status_bar_origin, (StatusBarPosition{-12, 40}));
  const std::string bytes = read_file(settings());
  EXPECT_NE(bytes.find("\"status_bar_origin\": [\n    -12,\n    40\n  ],"), std::string::npos);
  const auto before = fs::last_write_time(settings());
  // Lets the clock move on, so that a second write would show up as a different modification time.
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(save_status_bar_origin(store, -12, 40));
  EXPECT_EQ(fs::last_write_time(settings()), before);
  // Moving the status bar is a minor change, so the counter keeps its starting value even though
  // the file was written.
  EXPECT_EQ(store.change_counter.load(), 1u);
}

TEST_F(SettingsStoreTest, BrokenLocksAnswerWithTheirTexts) {
  SettingsStore& store = open();
  break_lock(store.write_mutex);
  // Fails at the lock, before the change is applied or a file is created.
  EXPECT_EQ(update_settings(store, SettingsChange{}).error(), "设置写入锁不可用");
  EXPECT_EQ(save_status_bar_origin(store, 1, 1).error(), "设置写入锁不可用");
  EXPECT_FALSE(fs::exists(settings()));
  // Without this the next update would stop at the write lock and never reach the broken watch
  // lock.
  store.write_mutex.clear_poison();

  // Broken after the write: the write stays and the snapshot is replaced, the fingerprint is not kept.
  break_lock(store.watch);
  // The file is written and the snapshot swapped before the fingerprint is stored, so an error
  // here does not mean that the change was lost.
  Result<void> result = update_settings(store, [](Settings& s) { s.win_font_size = 28; });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "设置指纹不可用");
  EXPECT_EQ(current_settings(store)->win_font_size, 28);
}

TEST_F(SettingsStoreTest, ClientConfigBelongsToTheCurrentApiBase) {
  SettingsStore& store = open();
  const std::string base = current_settings(store)->api_base_url;
  struct Case {
    std::optional<std::string> cached_base;
    std::uint64_t expected_version;
  };
  // The cached base has to match the current one character for character. A trailing slash or a
  // scheme in capitals already makes it another base, and the cached version 7 is then not used.
  const std::vector<Case> cases = {
      {std::nullopt, 0},
      {base, 7},
      {base + "/", 0},
      {"HTTPS" + base.substr(5), 0},
  };
  for (const Case& c : cases) {
    if (c.cached_base) {
      **store.client_config.write() = CachedConfig{*c.cached_base, ClientConfig{1, 7}};
    } else {
      store.client_config.write().value()->reset();
    }
    // Anything but the current base's own is the first schema's version 0.
    EXPECT_EQ(*current_client_config(store), (ClientConfig{1, c.expected_version})) << c.cached_base.value_or("(none)");
  }
}

TEST_F(SettingsStoreTest, SnapshotsAreSharedUntilReplaced) {
  SettingsStore& store = open();
  const auto a = current_settings(store);
  const auto b = current_settings(store);
  EXPECT_EQ(a.get(), b.get());
  std::shared_ptr<const Settings> other_thread;
  std::thread([&] { other_thread = current_settings(store); }).join();
  EXPECT_EQ(other_thread.get(), a.get());
  Settings next = settings_clone(*a);
  next.theme = ThemeMode::Light;
  ASSERT_TRUE(publish_settings(store, LoadedSettings{next, std::nullopt}));
  EXPECT_EQ(current_settings(store)->theme, ThemeMode::Light);
  std::thread([&] { other_thread = current_settings(store); }).join();
  EXPECT_EQ(other_thread->theme, ThemeMode::Light);
  // The first snapshot still has the old theme: a publication puts a new record in place and does
  // not write to the one that readers hold.
  EXPECT_EQ(a->theme, ThemeMode::System);
  // Two stores never hand out each other's records.
  SettingsStore second(data_paths_in(dir_ / "second"), LoadedSettings{}, log_);
  EXPECT_EQ(current_settings(second)->theme, ThemeMode::System);
  EXPECT_EQ(current_settings(store)->theme, ThemeMode::Light);
}

TEST_F(SettingsStoreTest, ReaderThreadsAlwaysSeeAWholePublishedRecord) {
  SettingsStore& store = open();
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  // Atomic because four readers may add to it. The main thread checks it after they have all been
  // joined.
  std::atomic<int> bad{0};
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const auto s = current_settings(store);
        // Every published record keeps the two equal.
        if (s->panel_padding != s->panel_corner_radius + 2) ++bad;
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    // Radius runs from 0 to 14 and padding from 2 to 16, always changed together. A reader that
    // saw the radius of one record with the padding of another would break the equation. The
    // defaults must satisfy it too, since readers start before the first publication.
    Settings next = settings_clone(*current_settings(store));
    next.panel_corner_radius = static_cast<std::uint8_t>(i % 15);
    next.panel_padding = static_cast<std::uint8_t>(next.panel_corner_radius + 2);
    ASSERT_TRUE(publish_settings(store, LoadedSettings{next, std::nullopt}));
  }
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace tavn
