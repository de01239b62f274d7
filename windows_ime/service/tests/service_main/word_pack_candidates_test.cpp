// SPDX-License-Identifier: Apache-2.0
// tavn_service over a generated zh pack with a word pack installed: typing the reading of one of
// its words shows the word where its score puts it, even when the engine can also make the same
// text from characters of its own, far down its list.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "offline/wordpack_store.h"
#include "zh_service_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::ServiceRun;
using testdata::within;

class WordPackCandidatesTest : public testdata::ZhServiceTest {
 protected:
  void SetUp() override {
    ZhServiceTest::SetUp();
    // tawen reads 他问 best; 塔文 is one of the many sentences the engine makes of the readings, from
    // its rarest ta, well below a page.
    testdata::AssetFolderOptions words = testdata::nihao_words();
    words.extra_words.insert(words.extra_words.end(), {{"他", 60, "ta"},  {"她", 50, "ta"},  {"它", 40, "ta"},
                                                       {"踏", 30, "ta"},  {"塔", 1, "ta"},   {"问", 60, "wen"},
                                                       {"文", 50, "wen"}, {"闻", 40, "wen"}, {"温", 30, "wen"},
                                                       {"稳", 20, "wen"}});
    ship(testdata::language_pack(testdata::AssetLanguage::zh_v5, dir_ / "tawen-assets", "1", true, words));
  }

  // One enabled pack "demo" holding the text; hot words off and offline, so nothing is fetched.
  void install_pack(const std::string& text) {
    const std::filesystem::path overlays = data_dir() / "packs" / ".overlays" / "zh";
    std::filesystem::create_directories(overlays);
    std::ofstream(data_dir() / "settings.json") << R"({"hotwords_enabled": false, "offline_mode": true})";
    WordPackManifest manifest;
    WordPackInstalled pack;
    pack.id = "demo";
    pack.enabled = true;
    pack.downloaded_at = 1;
    manifest.packs["demo"] = pack;
    write_wordpack_manifest(data_dir() / "packs", "zh", manifest, *log_);
    std::ofstream(overlays / "demo.tsv") << text;
  }
};

std::vector<std::string> texts_of(const ScreenView& view) {
  std::vector<std::string> texts;
  for (const Cand& cand : view.candidates) texts.push_back(cand.text);
  return texts;
}

TEST_F(WordPackCandidatesTest, AWordOfTheTopScoreLeadsThePageOnceThoughTheEngineAlsoMakesIt) {
  install_pack("塔文\tta wen\t100000\n");
  ServiceRun run({});
  ASSERT_TRUE(within(10s, [&] { return run.has_line("INFO  zh 叠加词表装载 1 个包"); }))
      << testing::PrintToString(run.lines());
  Result<HostSession> session = typing_session();
  ASSERT_TRUE(session.has_value()) << session.error();

  ASSERT_TRUE(testdata::type_script(*session, "tawen").has_value());
  const std::vector<std::string> texts = texts_of(session->view());
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "塔文") << testing::PrintToString(texts);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "塔文"), 1) << testing::PrintToString(texts);
  ASSERT_TRUE(testdata::type_script(*session, "{space}").has_value());
  EXPECT_EQ(session->document().text(), "塔文");

  session->close();
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
}

}  // namespace
}  // namespace tavn
