// SPDX-License-Identifier: Apache-2.0
// The five word-pack actions for zh against a loopback cloud and a real loaded engine (its writer
// takes the overlays; the test reads what the engine holds): what each answers, what it stores and
// what the engine ends up with, and the snapshot every reply carries.
#include "offline/wordpack_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>

#include "../dirs/scoped_env.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/json/json.h"
#include "loopback_server/loopback_server.h"
#include "net/sha256_hex.h"
#include "offline/hotword_refresh.h"
#include "offline/wordpack_context.h"
#include "offline/wordpack_overlay.h"
#include "offline/wordpack_snapshot.h"
#include "offline/wordpack_store.h"
#include "temp_dir/temp_dir_test.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;
using HeldOverlays = std::vector<std::pair<std::string, std::size_t>>;

// Runs the word-pack actions against scripted HTTP replies and compares the answer, the manifest
// and files on disk, and the overlays the engine holds. The actions find the server through the
// settings file that open_store writes; answer serves a scripted reply if reply_at set one, else
// the defaults below. Most actions are checked through the JSON snapshot in their reply. Tests at
// the end cover the snapshot's exact text and the overlay calls on an engine of their own, without
// a server.
constexpr std::string_view kCatalogue =
    R"({"items":[{"id":"food","lang":"zh","name":"美食","category":"生活","description":"菜名","version":3,"entry_count":2,"sha256":"ff","size":30},)"
    R"({"id":"city","name":"城市","version":1}]})";
// Two lines, hence two overlay entries wherever this pack is loaded. Its digest is not the "ff" of
// the catalogue, and the download is still accepted: the digest a download is checked against
// comes in the reply's x-sha256 header.
constexpr std::string_view kFood = "包子\tbao zi\t10\n饺子\tjiao zi\t10\n";
constexpr std::string_view kHotWords = "热词\tre ci\t10\n";
// The fixed clock in milliseconds, so that stored times can be compared exactly.
constexpr std::uint64_t kNow = 1'700'000'000'000;

class WordPackActionsTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Points the user's configuration folder into the temporary one before the engine manager and
    // the store are made. It needs dir_, so the base class comes first.
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    manager_ = testdata::manager_with_writer_engine(dir_, Language::Zh);
    open_store(true);
    env_.now_ms = [] { return kNow; };
  }
  void TearDown() override {
    // The manager and the store go before the environment is restored and the folder deleted, so
    // neither outlives the paths it was made with. The base class removes the folder, so it comes
    // last.
    manager_.reset();
    store_.reset();
    testdata::open_data_store(dir_ / "defaults", log_);  // the offline switch back off
    config_.reset();
    TempDirTest::TearDown();
  }

  // Writes the settings and opens a new store on them. A test may call it again to change a switch
  // midway; the manager, the packs on disk and the server stay as they are.
  void open_store(bool hotwords_enabled, bool offline = false) {
    fs::create_directories(dir_ / "data");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the store below reads it. The base URL gets a trailing slash, yet the tests expect
    // targets such as /api/v1/wordpacks with no doubled slash.
    std::ofstream(dir_ / "data" / "settings.json", std::ios::trunc)
        << std::string(R"({"hotwords_enabled": )") + (hotwords_enabled ? "true" : "false") +
               R"(, "offline_mode": )" + (offline ? "true" : "false") + R"(, "api_base_url": ")" +
               server_.base_url() + R"(/"})";
    store_ = testdata::open_data_store(dir_ / "data", log_);
  }

  // Looks replies up by path without the query, scripted ones first. The lock is shared with
  // reply_at, as a test changes the replies while the server is running.
  LoopbackReply answer(const LoopbackRequest& r) {
    std::lock_guard guard(mutex_);
    const std::string path = r.target.substr(0, r.target.find('?'));
    const auto scripted = replies_.find(path);
    if (scripted != replies_.end()) return scripted->second;
    if (path == "/api/v1/wordpacks") return LoopbackReply(200, std::string(kCatalogue));
    if (path == "/api/v1/wordpacks/food") return LoopbackReply(200, std::string(kFood), {{"ETag", "\"f1\""}});
    if (path == "/api/v1/hotwords/zh") return LoopbackReply(200, std::string(kHotWords), {{"ETag", "h1"}});
    return LoopbackReply(404, "");
  }
  void reply_at(std::string path, LoopbackReply reply) {
    std::lock_guard guard(mutex_);
    // A scripted reply stays in force until it is replaced; it is not used up by a request.
    replies_.insert_or_assign(std::move(path), std::move(reply));
  }
  std::vector<LoopbackRequest> requests_to(std::string_view path) {
    std::vector<LoopbackRequest> found;
    for (const LoopbackRequest& r : server_.requests()) {
      // Compares the target as sent, still percent-encoded, so an encoded question mark does not
      // end the path.
      if (r.target.substr(0, r.target.find('?')) == path) found.push_back(r);
    }
    return found;
  }

  EngineManager& manager() { return *manager_; }
  fs::path packs() const { return dir_ / "packs"; }
  fs::path zh_dir() const { return packs() / ".overlays" / "zh"; }
  // Needs a loaded zh engine, since the result is dereferenced unchecked; the test without an
  // engine must not call it. Gives pairs of overlay name and entry count.
  HeldOverlays held() { return testdata::engine_overlays(*loaded_engine(*manager_, Language::Zh)->engine); }
  // Reads from disk on each call, so it shows what was stored and not what an action holds in
  // memory.
  WordPackManifest manifest() { return read_wordpack_manifest(packs(), "zh", log_); }
  JsonValue snapshot_of(const response::ControlResult& reply) {
    // EXPECT and not ASSERT: a fatal assertion in GoogleTest returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(reply.text);
    auto parsed = parse_json(reply.text.value_or("{}"));
    EXPECT_TRUE(parsed.has_value());
    return parsed ? *parsed : JsonValue{};
  }

  response::ControlResult download(std::string_view id) {
    return wordpack_download_action(*store_, manager(), "zh", id, env_);
  }

  testdata::CapturedLog log_;
  std::mutex mutex_;
  std::map<std::string, LoopbackReply> replies_;
  // Declared after the mutex and the replies because its handler uses both: members are destroyed
  // in reverse order, so the server goes before what it reads.
  testdata::LoopbackHttpServer server_{[this](const LoopbackRequest& r) { return answer(r); }};
  std::shared_ptr<EngineManager> manager_;
  std::shared_ptr<SettingsStore> store_;
  WordPackActionEnv env_;

 private:
  // Optional because its value depends on dir_, which is known only once the base class has been
  // set up.
  std::optional<testdata::ScopedEnv> config_;
};

TEST_F(WordPackActionsTest, AnUnknownLanguageIsRefusedWithoutASnapshot) {
  // The code must match exactly: capitals are refused, and so is a hyphen where the code is
  // mn_cyrl. The fetch flag is true, so the empty request list below shows that the refusal comes
  // before any network access.
  for (const char* lang : {"latin", "ZH", "", "mn-cyrl"}) {
    const response::ControlResult reply = wordpack_list_action(*store_, manager(), lang, true, env_);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.message, std::string("未知语种：") + lang);
    EXPECT_FALSE(reply.text);
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(WordPackActionsTest, TheListFetchesTheCatalogueOnlyWhenAskedAndShowsAFailureAsItsError) {
  const response::ControlResult plain = wordpack_list_action(*store_, manager(), "zh", false, env_);
  EXPECT_TRUE(plain.ok);
  // remote is null when no catalogue was asked for, which differs from an empty array, a catalogue
  // without packs.
  EXPECT_EQ(*plain.text,
            R"({"lang":"zh","remote":null,"list_error":"","installed":[],"hotwords":null,"hotwords_enabled":true,"overlay_count":0})");
  EXPECT_TRUE(server_.requests().empty());

  const response::ControlResult fetched = wordpack_list_action(*store_, manager(), "zh", true, env_);
  EXPECT_TRUE(fetched.ok);
  // Fields the catalogue leaves out for city come back as empty strings and zeros, so a reader of
  // the snapshot finds the same keys in every item.
  EXPECT_EQ(*fetched.text,
            R"({"lang":"zh","remote":[{"id":"food","lang":"zh","name":"美食","category":"生活","description":"菜名","version":3,"entry_count":2,"sha256":"ff","size":30},)"
            R"({"id":"city","lang":"","name":"城市","category":"","description":"","version":1,"entry_count":0,"sha256":"","size":0}],)"
            R"("list_error":"","installed":[],"hotwords":null,"hotwords_enabled":true,"overlay_count":0})");
  ASSERT_EQ(requests_to("/api/v1/wordpacks").size(), 1u);
  EXPECT_EQ(requests_to("/api/v1/wordpacks")[0].target, "/api/v1/wordpacks?lang=zh");

  // Offline mode turns the fetch into a list_error while the reply stays ok, so the installed
  // packs can still be shown. The request count stays at 1: nothing was sent.
  open_store(true, true);
  const response::ControlResult offline = wordpack_list_action(*store_, manager(), "zh", true, env_);
  EXPECT_TRUE(offline.ok);
  const JsonValue snapshot = snapshot_of(offline);
  EXPECT_TRUE(snapshot.find("remote")->is_null());
  EXPECT_EQ(snapshot.find("list_error")->text, "单机模式已开启，联网功能不可用");
  EXPECT_EQ(requests_to("/api/v1/wordpacks").size(), 1u);
}

TEST_F(WordPackActionsTest, ADownloadIsVerifiedInstalledAndPutIntoTheEngine) {
  const response::ControlResult reply = download("food");
  ASSERT_TRUE(reply.ok) << reply.message;
  EXPECT_EQ(reply.message, "");
  EXPECT_EQ(held(), (HeldOverlays{{"food", 2}}));
  const WordPackManifest stored = manifest();
  // Fatal, because at() below would throw on an absent key.
  ASSERT_TRUE(stored.packs.contains("food"));
  const WordPackInstalled& food = stored.packs.at("food");
  // Name, category, description and version come from the catalogue, digest and entry count from
  // the text received. The ETag keeps its quotes, since it is sent back unchanged later.
  EXPECT_EQ(food, (WordPackInstalled{"food", "美食", "生活", "菜名", 3, sha256_hex(kFood), 2, true, "\"f1\"", kNow}));
  const JsonValue snapshot = snapshot_of(reply);
  EXPECT_TRUE(snapshot.find("remote")->is_array());
  EXPECT_EQ(snapshot.find("overlay_count")->text, "2");
  EXPECT_EQ(snapshot.find("installed")->items.size(), 1u);

  // Again: the stored etag is sent, and a 304 puts the stored file in again.
  reply_at("/api/v1/wordpacks/food", LoopbackReply(304, ""));
  const response::ControlResult again = download("food");
  EXPECT_TRUE(again.ok);
  EXPECT_TRUE(snapshot_of(again).find("remote")->is_array());
  EXPECT_EQ(requests_to("/api/v1/wordpacks/food").back().header("if-none-match"), "\"f1\"");
  // A 304 has no body, so the two entries can come only from the file stored by the first
  // download.
  EXPECT_EQ(held(), (HeldOverlays{{"food", 2}}));
}

TEST_F(WordPackActionsTest, ADownloadRefusesWhatItCannotTrust) {
  // reply is empty for the case that must be decided from the catalogue alone, before any download
  // request.
  struct Case {
    const char* name;
    std::string id;
    std::optional<LoopbackReply> reply;
    std::string message;
  };
  const std::string digest = sha256_hex(kFood);
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  // A 304 is of no use without a stored file, so it counts as empty content. So does text made of
  // blanks, tabs and line breaks, with the ideographic space among them. The digest case sends the
  // right text with a wrong x-sha256.
  const Case cases[] = {
      {"not in the catalogue", "fish", std::nullopt, "词包不存在或已下架"},
      {"304 for a pack not installed", "food", LoopbackReply(304, ""), "词包内容为空"},
      {"blanks and line breaks", "food", LoopbackReply(200, " \n\t\r\n　\n"), "词包内容为空"},
      {"another digest", "food", LoopbackReply(200, std::string(kFood), {{"x-sha256", std::string(64, 'a')}}),
       "词包校验失败，请重试"},
      {"404", "food", LoopbackReply(404, ""), "词包不存在或已下架"},
      {"500", "food", LoopbackReply(500, ""), "下载词包失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) reply_at("/api/v1/wordpacks/" + c.id, *c.reply);
    // The request log grows over all cases, so the check is on the difference: one more request
    // for a scripted reply, none for fish, which the catalogue does not list.
    const std::size_t downloads_before = requests_to("/api/v1/wordpacks/" + c.id).size();
    const response::ControlResult reply = download(c.id);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.message, c.message);
    EXPECT_TRUE(snapshot_of(reply).find("remote")->is_null());
    EXPECT_EQ(requests_to("/api/v1/wordpacks/" + c.id).size(), downloads_before + (c.reply ? 1 : 0));
    // A refused download must leave neither a file nor an overlay. As the cases share one folder,
    // this also holds for all cases before it.
    EXPECT_FALSE(fs::exists(zh_dir() / "food.tsv"));
    EXPECT_TRUE(held().empty());
  }
  // The digest in capitals is the same digest.
  reply_at("/api/v1/wordpacks/food", LoopbackReply(200, std::string(kFood), {{"x-sha256", upper}, {"x-version", "9"}}));
  EXPECT_TRUE(download("food").ok);
  // The x-version header wins over the catalogue, which says 3.
  EXPECT_EQ(manifest().packs.at("food").version, 9u);
}

TEST_F(WordPackActionsTest, AnIdIsSentPercentEncoded) {
  // Sent as it is, the question mark would start a query and the server would see the path of
  // another pack. The file on disk keeps the plain id.
  reply_at("/api/v1/wordpacks", LoopbackReply(200, R"({"items":[{"id":"a b?c"}]})"));
  reply_at("/api/v1/wordpacks/a%20b%3Fc", LoopbackReply(200, "词\tci\t1\n"));
  EXPECT_TRUE(download("a b?c").ok);
  EXPECT_EQ(requests_to("/api/v1/wordpacks/a%20b%3Fc").size(), 1u);
  EXPECT_TRUE(fs::exists(zh_dir() / "a b?c.tsv"));
}

TEST_F(WordPackActionsTest, AnUpdateOfADisabledPackStaysOutOfTheEngine) {
  ASSERT_TRUE(download("food").ok);
  // Disabling takes the overlay out of the engine but keeps the pack in the manifest with enabled
  // set to false.
  const response::ControlResult off = wordpack_enable_action(*store_, manager(), "zh", "food", false, env_);
  EXPECT_TRUE(off.ok);
  EXPECT_TRUE(held().empty());
  EXPECT_FALSE(manifest().packs.at("food").enabled);

  // Both kinds of update are tried, an unchanged pack and a new text. Neither may switch the pack
  // on again.
  reply_at("/api/v1/wordpacks/food", LoopbackReply(304, ""));
  EXPECT_TRUE(download("food").ok);
  EXPECT_TRUE(held().empty());
  reply_at("/api/v1/wordpacks/food", LoopbackReply(200, "包子\tbao zi\t10\n"));
  EXPECT_TRUE(download("food").ok);
  EXPECT_TRUE(held().empty());
  EXPECT_FALSE(manifest().packs.at("food").enabled);

  const response::ControlResult on = wordpack_enable_action(*store_, manager(), "zh", "food", true, env_);
  EXPECT_TRUE(on.ok);
  // One entry, not two: the shorter text was stored while the pack was off, and enabling loads the
  // stored file.
  EXPECT_EQ(held(), (HeldOverlays{{"food", 1}}));
  EXPECT_EQ(snapshot_of(on).find("overlay_count")->text, "1");

  // city is in the catalogue but not installed, which is not enough. Unlike an unknown language,
  // this refusal still carries a snapshot.
  const response::ControlResult unknown = wordpack_enable_action(*store_, manager(), "zh", "city", true, env_);
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.message, "词包未下载");
  EXPECT_TRUE(unknown.text);
}

TEST_F(WordPackActionsTest, RemovingTakesThePackOutAndTouchesNothingElse) {
  ASSERT_TRUE(download("food").ok);
  // The new catalogue no longer lists food. That has no effect on the installed pack, which stays
  // until it is removed below.
  reply_at("/api/v1/wordpacks", LoopbackReply(200, R"({"items":[{"id":"city"}]})"));
  reply_at("/api/v1/wordpacks/city", LoopbackReply(200, "城\tcheng\t1\n"));
  ASSERT_TRUE(download("city").ok);
  // A file beside the folder that an id with a backslash or a parent step could name.
  std::ofstream(packs() / ".overlays" / "x.tsv") << "keep";
  // An unchanged write time shows that the manifest was not even rewritten with the same content.
  const auto stamp = fs::last_write_time(zh_dir() / "manifest.json");

  // Removing an id that is not installed succeeds and does nothing. Joined to the zh folder,
  // "../x" plus .tsv would be the file written above, so the id has to be looked up among the
  // installed packs before a path is made from it.
  for (const char* id : {"fish", "..\\x", "../x"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(wordpack_remove_action(*store_, manager(), "zh", id, env_).ok);
    EXPECT_EQ(fs::last_write_time(zh_dir() / "manifest.json"), stamp);
  }
  EXPECT_TRUE(fs::exists(packs() / ".overlays" / "x.tsv"));
  EXPECT_EQ(manifest().packs.size(), 2u);

  const response::ControlResult removed = wordpack_remove_action(*store_, manager(), "zh", "food", env_);
  EXPECT_TRUE(removed.ok);
  EXPECT_FALSE(fs::exists(zh_dir() / "food.tsv"));
  EXPECT_EQ(manifest().packs.size(), 1u);
  EXPECT_TRUE(manifest().packs.contains("city"));
  // The other pack's overlay stays in the engine.
  EXPECT_EQ(held(), (HeldOverlays{{"city", 1}}));
}

TEST_F(WordPackActionsTest, HotWordsAreFetchedNowOrTakenOutWhenSwitchedOff) {
  const response::ControlResult fetched = hotwords_action(*store_, manager(), "zh", env_);
  EXPECT_TRUE(fetched.ok);
  EXPECT_EQ(held(), (HeldOverlays{{"hotwords", 1}}));
  // With nothing stored there is no ETag to send, so the first request is unconditional.
  EXPECT_FALSE(requests_to("/api/v1/hotwords/zh").back().header("if-none-match"));
  const JsonValue snapshot = snapshot_of(fetched);
  EXPECT_EQ(snapshot.find("hotwords")->find("etag")->text, "h1");
  EXPECT_EQ(snapshot.find("hotwords")->find("refreshed_at")->text, std::to_string(kNow));

  // A fresh list is fetched all the same: the user asked for it now.
  EXPECT_TRUE(hotwords_action(*store_, manager(), "zh", env_).ok);
  // The clock has not moved since the first fetch, so the list has an age of zero and is still
  // requested, now with the stored ETag.
  EXPECT_EQ(requests_to("/api/v1/hotwords/zh").size(), 2u);
  EXPECT_EQ(requests_to("/api/v1/hotwords/zh").back().header("if-none-match"), "h1");

  // A list that is not what the server says it sent is kept neither on disk nor in the engine.
  reply_at("/api/v1/hotwords/zh", LoopbackReply(200, "坏\thuai\t1\n", {{"x-sha256", std::string(64, 'b')}}));
  // The reply stays ok although the new list is dropped; the mismatch shows up only as a warning
  // in the log. The earlier list remains in the engine and, as read below, in the file.
  EXPECT_TRUE(hotwords_action(*store_, manager(), "zh", env_).ok);
  EXPECT_EQ(log_.count(LogLevel::Warn, "热词校验失败"), 1u);
  EXPECT_EQ(held(), (HeldOverlays{{"hotwords", 1}}));
  std::ifstream kept(zh_dir() / "hotwords.tsv");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), kHotWords);

  open_store(false);
  // Counts all requests, not just those for hot words, so switching off must work without the
  // network altogether.
  const std::size_t asked = server_.requests().size();
  const response::ControlResult off = hotwords_action(*store_, manager(), "zh", env_);
  EXPECT_TRUE(off.ok);
  EXPECT_EQ(server_.requests().size(), asked);
  EXPECT_TRUE(held().empty());
  EXPECT_EQ(snapshot_of(off).find("hotwords_enabled")->boolean, false);
}

// Without a loaded engine nothing reaches an engine and the count is 0.
TEST_F(WordPackActionsTest, WithoutALoadedEngineTheStoreChangesAndTheCountIsZero) {
  // Replaces the fixture's manager by one with no engine, on the same packs folder, so zh_dir
  // still points to where the download is stored.
  manager_ = std::make_shared<EngineManager>(PackDirs{dir_ / "bundle", dir_ / "packs"}, EngineManagerEnv{});
  const response::ControlResult reply = download("food");
  EXPECT_TRUE(reply.ok);
  EXPECT_TRUE(fs::exists(zh_dir() / "food.tsv"));
  // The count is taken from the engine, not from the manifest, which does hold the pack.
  EXPECT_EQ(snapshot_of(reply).find("overlay_count")->text, "0");
  open_store(false);
  // With the switch off and no engine to take the words from, the action still succeeds.
  EXPECT_TRUE(hotwords_action(*store_, manager(), "zh", env_).ok);
}

TEST(WordPackSnapshotJson, EveryRecordIsWrittenCompactlyInItsKeyOrder) {
  WordPackSnapshot snapshot;
  snapshot.lang = "mn_cyrl";
  // The numbers and texts differ from field to field, so two swapped keys would change the output.
  // The name holds a quote, which must be escaped, and Cyrillic letters, which are written as
  // plain UTF-8.
  snapshot.remote = std::vector<WordPackMeta>{{"a\"b", "mn_cyrl", "Нэр", "c", "d", 2, 3, "ab", 4}};
  snapshot.list_error = "x\ny";
  // The second record has empty and zero fields: they are written out, not left out. Installed
  // records put sha256 before entry_count, catalogue records the other way round.
  snapshot.installed = {{"p", "名", "类", "说明", 7, "ff", 9, false, "\"e\"", 1'700'000'000'000},
                        {"q", "", "", "", 0, "", 0, true, "", 0}};
  snapshot.hotwords = HotState{"h", 5, 6};
  snapshot.hotwords_enabled = false;
  snapshot.overlay_count = 12;
  EXPECT_EQ(wordpack_snapshot_json(snapshot),
            R"({"lang":"mn_cyrl","remote":[{"id":"a\"b","lang":"mn_cyrl","name":"Нэр","category":"c","description":"d","version":2,"entry_count":3,"sha256":"ab","size":4}],)"
            R"("list_error":"x\ny","installed":[{"id":"p","name":"名","category":"类","description":"说明","version":7,"sha256":"ff","entry_count":9,"enabled":false,"etag":"\"e\"","downloaded_at":1700000000000},)"
            R"({"id":"q","name":"","category":"","description":"","version":0,"sha256":"","entry_count":0,"enabled":true,"etag":"","downloaded_at":0}],)"
            R"("hotwords":{"etag":"h","refreshed_at":5,"entry_count":6},"hotwords_enabled":false,"overlay_count":12})");
  // An empty catalogue is written as [], while absent hot words are written as null.
  snapshot.remote = std::vector<WordPackMeta>{};
  snapshot.installed.clear();
  snapshot.hotwords.reset();
  EXPECT_EQ(wordpack_snapshot_json(snapshot),
            R"({"lang":"mn_cyrl","remote":[],"list_error":"x\ny","installed":[],"hotwords":null,"hotwords_enabled":false,"overlay_count":12})");
}

TEST(WordPackOverlay, ANameWithNulIsRefusedAndRemovesNothing) {
  testdata::TempDir dir;
  auto log = std::make_shared<testdata::CapturedLog>();
  const std::shared_ptr<NativeEngine> engine = testdata::writer_engine(dir.path(), Language::Zh, log);
  // Waits until the overlay is in. Otherwise the removal could run before there was anything to
  // remove, and the check would prove nothing.
  put_overlay_and_wait(*engine, "a", "阿\ta\t10\n");
  // The length of 3 keeps the NUL inside the name. Passed on as a C string, it would end after "a"
  // and remove the overlay of that name.
  remove_overlay(*engine, std::string_view("a\0b", 3));
  EXPECT_EQ(testdata::engine_overlays(*engine), (HeldOverlays{{"a", 1}}));
  EXPECT_EQ(log->lines(LogLevel::Warn), std::vector<std::string>{"模型参数包含 NUL"});
}

TEST(WordPackOverlay, AWriterThatStopsUnansweredIsLogged) {
  testdata::TempDir dir;
  auto log = std::make_shared<testdata::CapturedLog>();
  // An engine whose writer ends without answering the request. The call below has to notice this
  // and return, as waiting for an answer would hang the test.
  const std::shared_ptr<NativeEngine> engine =
      testdata::writer_engine(dir.path(), Language::Zh, log, {.stop_unanswered = true});
  remove_overlay(*engine, "food");
  EXPECT_EQ(log->count(LogLevel::Warn, "模型写入线程提前退出"), 1u);
}

}  // namespace
}  // namespace tavn
