// SPDX-License-Identifier: Apache-2.0
#include "shared_state/input_language.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../store/settings_store_fixture.h"
#include "shared_state/announce.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::digest;
using testdata::read_file;
using testdata::SettingsStoreTest;
using testdata::write_file;

// Checks what switch_input_language does to the settings file, the published snapshot, the
// announcer and the host window. The two recorders take the place of the window and the announcer
// and are hung on a UiHandle before the switch. A post is recorded even when the poster's accept
// flag makes it fail, so attempts can be counted either way. One activation request at a time is
// posted: activation_pending stays set until the UI thread takes the request, and the tests clear
// it by hand to play that part. The failing cases cover refused languages, an unreadable file and
// broken locks.
class RecordingPoster final : public UiPoster {
 public:
  bool post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
    posts.push_back({message, wparam, lparam});
    return accept;
  }
  struct Post {
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
  };
  std::vector<Post> posts;
  bool accept = true;
};

class RecordingAnnouncer final : public InputLanguageAnnouncer {
 public:
  // The code arrives as a view, so it is copied into a string that outlives the call.
  void announce_to_current_session(std::string_view code) override { codes.emplace_back(code); }
  std::vector<std::string> codes;
};

// The record is built from a snapshot older than both the switch and the move of the status bar.
// Writing it whole would bring back "zh" and the old position, so update_settings also gets that
// snapshot and only key_sound, which differs from it, may change.
TEST_F(SettingsStoreTest, ARecordFromAnOlderSnapshotKeepsTheNewInputLanguageAndPosition) {
  SettingsStore& store = open();
  UiHandle ui;
  const Settings old_snapshot = settings_clone(*current_settings(store));
  ASSERT_TRUE(switch_input_language(ui, store, Language::Mvf));
  ASSERT_TRUE(save_status_bar_origin(store, -3, 9));
  Settings record = settings_clone(old_snapshot);
  record.key_sound = true;
  record.input_language = "zh";  // copied from before the switch
  ASSERT_TRUE(update_settings(store, old_snapshot, record));
  auto loaded = load_settings(settings(), true, log_);
  ASSERT_TRUE(loaded);
  const auto snapshot = current_settings(store);
  // Both the file read back and the published snapshot are checked, as a merge applied to just one
  // would leave them in disagreement. The cast gives the braced list a single pointer type.
  for (const Settings* s : {static_cast<const Settings*>(&loaded->settings), snapshot.get()}) {
    EXPECT_EQ(s->input_language, "mvf");
    EXPECT_EQ(s->status_bar_origin, (StatusBarPosition{-3, 9}));
    EXPECT_TRUE(s->key_sound);
  }
}

// The switch has to fail before it writes, publishes or posts, so each of these effects is checked
// for absence.
TEST_F(SettingsStoreTest, ABrokenFileStaysByteForByteAfterASwitch) {
  SettingsStore& store = open_over_broken_file();
  const std::string broken(kBrokenSettings);
  UiHandle ui;
  auto poster = std::make_shared<RecordingPoster>();
  ui.host_window.store(poster);
  const auto good = current_settings(store);

  Result<void> result = switch_input_language(ui, store, Language::Mvf);
  ASSERT_FALSE(result);
  // Only the start of the text is compared, because the details of the parse error follow it.
  EXPECT_TRUE(result.error().starts_with("设置文件解析失败，未覆盖原文件：")) << result.error();
  EXPECT_EQ(read_file(settings()), broken);
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
  // Comparing addresses shows that no new snapshot was published, not even an equal one.
  EXPECT_EQ(current_settings(store).get(), good.get());
  EXPECT_TRUE(poster->posts.empty());
}

// The blocks share one store and one handle and build on each other: the pending flag, the number
// of posts and the saved language carry over, so their order matters.
TEST_F(SettingsStoreTest, SwitchInputLanguage) {
  SettingsStore& store = open();
  UiHandle ui;
  ui.text_lookup = [](UiLanguage, std::string_view key) { return "text of " + std::string(key); };
  auto announcer = std::make_shared<RecordingAnnouncer>();
  (*ui.state.lock())->announcer = announcer;

  // Languages that have no input method of their own here.
  for (Language refused : {Language::Bo, Language::Ug, Language::KkArab, Language::Latin}) {
    Result<void> result = switch_input_language(ui, store, refused);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "未知输入语种：" + std::string(language_code(refused)));
  }
  // The store has written nothing so far, so the missing file shows that a refusal comes before
  // any write.
  EXPECT_FALSE(fs::exists(settings()));
  EXPECT_TRUE(announcer->codes.empty());
  EXPECT_FALSE(ui.activation_pending.load());

  // No host window yet: nothing posted, the switch still succeeds and the request waits.
  ASSERT_TRUE(switch_input_language(ui, store, Language::MnCyrl));
  EXPECT_EQ(current_settings(store)->input_language, "mn_cyrl");
  EXPECT_EQ((*ui.state.lock())->pending_language, Language::MnCyrl);
  EXPECT_TRUE(ui.activation_pending.load());
  EXPECT_EQ(announcer->codes, std::vector<std::string>{"mn_cyrl"});
  EXPECT_EQ(store.change_counter.load(), 1u);  // the input language alone is no full change

  auto poster = std::make_shared<RecordingPoster>();
  ui.host_window.store(poster);
  ui.activation_pending = false;  // the UI thread took the request
  ASSERT_TRUE(switch_input_language(ui, store, Language::Zh));
  ASSERT_EQ(poster->posts.size(), 1u);
  EXPECT_EQ(poster->posts[0].message, 0x8006u);
  EXPECT_EQ(poster->posts[0].wparam, 0u);
  EXPECT_EQ(poster->posts[0].lparam, 0);
  // A request still pending is not posted twice.
  ASSERT_TRUE(switch_input_language(ui, store, Language::Mvf));
  EXPECT_EQ(poster->posts.size(), 1u);

  // Already the input language: no write, but publication and the activation request all the same.
  ui.activation_pending = false;
  const auto before = fs::last_write_time(settings());
  const std::string bytes = read_file(settings());
  // Lets the file clock move on, so that a rewrite with the same bytes would show in the last
  // write time.
  std::this_thread::sleep_for(20ms);
  (*store.watch.lock())->fingerprint.reset();
  ASSERT_TRUE(switch_input_language(ui, store, Language::Mvf));
  EXPECT_EQ(read_file(settings()), bytes);
  EXPECT_EQ(fs::last_write_time(settings()), before);
  // The fingerprint was reset before the switch, so a match here means it is recorded again even
  // when nothing is written.
  EXPECT_EQ(watched(), digest(bytes));
  EXPECT_EQ(poster->posts.size(), 2u);
  EXPECT_EQ(announcer->codes.back(), "mvf");

  // A post that fails clears the flag again and reports the catalog text; the write stays.
  poster->accept = false;
  // With the flag still set the switch would skip the post and never meet the refusal.
  ui.activation_pending = false;
  Result<void> failed = switch_input_language(ui, store, Language::Zh);
  ASSERT_FALSE(failed);
  // The handle's text_lookup puts "text of " before the key, which shows that the message went
  // through it.
  EXPECT_EQ(failed.error(), "text of msg.input_method_activation_failed");
  EXPECT_FALSE(ui.activation_pending.load());
  EXPECT_EQ(current_settings(store)->input_language, "zh");
}

TEST_F(SettingsStoreTest, ASwitchAnswersWithTheTextsOfBrokenLocks) {
  SettingsStore& store = open();
  UiHandle ui;
  break_lock(store.write_mutex);
  EXPECT_EQ(switch_input_language(ui, store, Language::Mvf).error(), "设置写入锁不可用");
  EXPECT_FALSE(fs::exists(settings()));
  // Repairs the store's lock, so that the next error can come only from language_switch.
  store.write_mutex.clear_poison();

  break_lock(ui.language_switch);
  // This handle has no text_lookup, so the message key itself comes back.
  EXPECT_EQ(switch_input_language(ui, store, Language::Mvf).error(), "msg.input_method_activation_failed");
}

// Adds the two conditions step by step: neither, the announcer alone, then both. Exactly one code
// at the end shows that the earlier calls were not kept for later delivery.
TEST(InputLanguageAnnouncement, OnlyWithAPendingLanguageAndAnAnnouncer) {
  UiHandle ui;
  auto announcer = std::make_shared<RecordingAnnouncer>();
  announce_input_language(ui);  // nothing pending, nobody to tell
  (*ui.state.lock())->announcer = announcer;
  announce_input_language(ui);
  EXPECT_TRUE(announcer->codes.empty());
  (*ui.state.lock())->pending_language = Language::Zh;
  announce_input_language(ui);
  EXPECT_EQ(announcer->codes, std::vector<std::string>{"zh"});
}

}  // namespace
}  // namespace tavn
