// SPDX-License-Identifier: Apache-2.0
// The fake API the jobs' tests share: which answer a request gets (a hook's, a scripted one, a
// canned body), what a test's server writes where, and the process it leaves as it found it.
#include "fake_api_server.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "account/account_file.h"
#include "control/settings_api.h"
#include "fake_api_fixture.h"
#include "net/api_client.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_control {
namespace {

using testing::FakeApiServer;
using testing::FakeApiSetup;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// Requests go through the settings client to a fake server on loopback, and the text that comes
// back tells which layer answered: the hook, then a scripted reply, then a canned body. The other
// tests read the environment, the files and the process-wide switches around a server's life.
// Those are shared by the whole process, so they are compared while the server lives and again
// after it is gone.
std::string env_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "(unset)";
}

class FakeApiServerTest : public testing::FakeApiTest {
 protected:
  // What GET of target came back as: the body's "detail" or "code" text, or the error's.
  std::string got(std::string_view target) {
    const ApiResult result = get_json(settings_api_client(api().base_url(), std::nullopt), target);
    // The prefix keeps a failure apart from a body with the same word: the 503 reply below gives
    // "error: scripted", a 200 reply with that code gives just "scripted".
    if (!result) return "error: " + result.error().text;
    const JsonValue* code = result->find("code");
    return code ? code->text : "(no code)";
  }
};

TEST_F(FakeApiServerTest, AScriptedReplyAnswersItsPathWhateverTheQuery) {
  api().canned("GET", "/api/v1/backup", R"({"code":"canned"})");
  api().canned("GET", "/api/v1/backup/zh", R"({"code":"canned zh"})");
  // Same path as the first canned body, to show that the script wins. The lookup cuts the target
  // at '?' and compares the rest whole, so neither /backup/zh nor /backups is caught by it.
  api().script("GET /api/v1/backup", LoopbackReply(503, R"({"detail":"scripted"})"));
  const struct {
    const char* target;
    std::string answer;
  } cases[] = {
      {"/api/v1/backup", "error: scripted"},
      {"/api/v1/backup?lang=zh", "error: scripted"},
      {"/api/v1/backup/zh", "canned zh"},
      {"/api/v1/backup/zh?x=1", "canned zh"},
      {"/api/v1/backups", "error: not found"},
  };
  for (const auto& c : cases) EXPECT_EQ(got(c.target), c.answer) << c.target;
  EXPECT_EQ(api().request_lines().back(), "GET /api/v1/backups") << "kept as sent, query and all";
  // Each got() sends one request, so index 1 is the second case. The query is cut only for the
  // lookup, not in the record.
  EXPECT_EQ(api().request_lines()[1], "GET /api/v1/backup?lang=zh");
}

TEST_F(FakeApiServerTest, AScriptedKeyWithAQueryIsRefusedSinceItWouldNeverMatch) {
  // script() reports the query with EXPECT, which does not end the test, hence the nonfatal form.
  // The text given here need only be a part of the failure message.
  EXPECT_NONFATAL_FAILURE(api().script("GET /api/v1/backup?lang=zh", LoopbackReply(500, "{}")),
                          "the query is never matched");
}

TEST_F(FakeApiServerTest, AHookAnswersBeforeTheScriptedReplyAndMayPassItOn) {
  api().script("GET /api/v1/devices", LoopbackReply(200, R"({"code":"scripted"})"));
  // Runs on the server's thread and sees the target with its query, which a scripted key cannot
  // tell apart. Returning nullopt passes the request on to the scripted reply.
  api().on_request([](const LoopbackRequest& request) -> std::optional<LoopbackReply> {
    if (request.target.ends_with("?hook")) return LoopbackReply(200, R"({"code":"hook"})");
    return std::nullopt;
  });
  EXPECT_EQ(got("/api/v1/devices?hook"), "hook");
  EXPECT_EQ(got("/api/v1/devices"), "scripted");
}

TEST_F(FakeApiServerTest, TheLoginAndTheDataLiveInTheDataFolderAndTheKeyInTheTestsOwn) {
  EXPECT_EQ(env_value("TAVN_DATA_DIR"), (dir_ / "data").string());
  EXPECT_EQ(env_value("XDG_CONFIG_HOME"), (dir_ / "config").string());
  EXPECT_EQ(env_value("TAVN_EXTRA_CA_FILE"), (dir_ / "ca.pem").string());
  // Neither value is a default of sign_in, so a record written with the defaults would not pass.
  api().sign_in("tok", "139****0000");
  EXPECT_EQ(read_account_file(dir_ / "data" / "account.bin"), (AccountRecord{"tok", "139****0000", false}));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config" / "TavnType" / "dpapi.key"));
}

TEST(FakeApiServerSetup, TheAccountTestsKeepTheirDataInTheFolderWithSettingsNamingTheServer) {
  // Declared before the server, so that it is destroyed after it and the folder is there as long
  // as the server runs.
  const testdata::TempDir folder;
  const FakeApiServer api(folder.path(), {.data_in_folder = true, .example_answers = true, .settings_naming_api = true});
  EXPECT_EQ(env_value("TAVN_DATA_DIR"), folder.path().string());
  EXPECT_EQ(api.settings_path(), folder.path() / "settings.json");
  // Compared byte for byte, order of the keys included. The address is known only once the server
  // runs, so it is put in here.
  EXPECT_EQ(testdata::read_file(api.settings_path()),
            R"({"api_base_url":")" + api.base_url() + R"(","ui_language":"en","offline_mode":false})");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "api" / "GET" / "api" / "v1" / "account" / "profile.json"))
      << "the example answers are there to change";
}

TEST(FakeApiServerSetup, TheProcessIsPutBackAsItWasFound) {
  // One variable with a value and one without, since putting back a value and removing a variable
  // are different steps.
  const testdata::ScopedEnv data("TAVN_DATA_DIR", "/outer/data");
  const testdata::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  const UiLanguage before = process_ui_language();
  // Chinese, because the server switches to English: an unchanged language would otherwise look
  // like a restored one.
  set_process_ui_language(UiLanguage::Zh);
  {
    const testdata::TempDir folder;
    const FakeApiServer api(folder.path());
    EXPECT_EQ(process_ui_language(), UiLanguage::En);
    EXPECT_FALSE(offline_mode_switch());
    // Left on deliberately, so that the check after the block shows the server's destructor
    // turning it off.
    set_offline_mode_switch(true);
  }
  EXPECT_EQ(env_value("TAVN_DATA_DIR"), "/outer/data");
  EXPECT_EQ(env_value("XDG_CONFIG_HOME"), "(unset)");
  EXPECT_EQ(process_ui_language(), UiLanguage::Zh);
  EXPECT_FALSE(offline_mode_switch());
  // The ScopedEnv objects cover only the variables; the language this test changed has to be put
  // back by hand.
  set_process_ui_language(before);
}

}  // namespace
}  // namespace tavn::settings_control
