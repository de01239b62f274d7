// SPDX-License-Identifier: Apache-2.0
// Pages on the engines loaded from the small Chinese asset folders (lexicon versions 3 and 5):
// letter, apostrophe and digit keys page through the call surface, and every native row's record
// holds its seal and names the candidate the retained pool names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asset_builder/asset_builder.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "owner_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::AssetLanguage;

// Builds one asset folder per lexicon version in a temporary directory, loads an engine from it
// and gives a copy to an owner. Each request makes a fresh query, asks for one page, then runs the
// same keys straight through realtime_query to fill a retained pool. Page rows are matched to pool
// paths by text, readings, origin and key count, and a matched row's identity must be one of those
// the pool holds.
TEST(AssetFolderPages, LettersApostrophesAndDigitsOnBothLexiconVersions) {
  struct Request {
    const char* keys;
    std::uint32_t layout;
    const char* first;  // the page's first row
  };
  // The digits are zhongguo on a phone keypad: z is 9, h 4, o 6, n 6, g 4, g 4, u 8, o 6, so
  // layout 1 must reach the same first row.
  const Request requests[] = {
      {"zhongguo", 0, "中国"}, {"zhong'guo", 0, "中国"}, {"94664486", 1, "中国"}, {"xuesheng", 0, "学生"}};
  testdata::TempDir dir;
  for (AssetLanguage language : {AssetLanguage::zh_v3, AssetLanguage::zh_v5}) {
    const auto folder = testdata::build_asset_folder(language, dir.path() / std::to_string(int(language)));
    auto handle = load_engine_assets(folder.lexicon, {.verify_lexicon = true, .write_caches = false});
    ASSERT_TRUE(handle.has_value()) << handle.error();
    // The slot gets its own copy of the handle. create_owner empties that slot on success, and the
    // replay below still needs the loaded handle.
    testdata::EngineSlot engine(*handle);
    testdata::OwnerSlot owner;
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &owner.owner), 0) << testdata::last_error_text();

    for (const Request& r : requests) {
      SCOPED_TRACE(std::string(r.keys) + " on version " + (language == AssetLanguage::zh_v5 ? "5" : "3"));
      QueryHandle* query = nullptr;
      ASSERT_EQ(create_query(owner.owner, &query), 0);
      CandidatePage* page = nullptr;
      ASSERT_EQ(query_page_call(&query, r.keys, r.layout, 0, 0, "", 9, 0, nullptr, nullptr, &page), 0)
          << testdata::last_error_text();
      // A successful page call takes the query and clears the caller's pointer, so every request
      // has to create a new one.
      EXPECT_EQ(query, nullptr);
      PageInfo info;
      ASSERT_EQ(page_info_call(page, &info), 0);
      ASSERT_GT(info.row_count, 0u);
      EXPECT_EQ(page->shown->rows[0].arc.text, r.first);
      // rfind with position 0 can match only at the start, which makes this a prefix test on the
      // JSON.
      EXPECT_EQ(std::string(info.rows_json).rfind(std::string("[{\"w\":\"") + r.first + "\",", 0), 0u) << info.rows_json;

      RealtimeQuery replay;
      replay.keys = r.keys;
      replay.layout = static_cast<ChineseInputLayout>(r.layout);
      replay.desired_count = 9;
      RetainedPool pool;
      ASSERT_TRUE(realtime_query(*handle, replay, {.retained_pool = &pool}).has_value());
      std::size_t pooled = 0;
      for (const CandidateRow& row : page->shown->rows) {
        if (!row.choice) continue;
        EXPECT_TRUE(native_choice_digest_matches(*row.choice)) << row.arc.text;
        EXPECT_EQ(row.identity, query_identity_digest(*row.choice));
        // Several retained paths may show the same text and readings, so all their identities are
        // collected and the row has to equal one of them.
        std::vector<std::string> same;
        for (const RetainedPath& path : pool.paths) {
          if (path.choice.display.text == row.arc.text && path.choice.display.readings == row.arc.readings &&
              path.choice.origin == row.choice->origin && path.choice.display.key_count == row.arc.key_count) {
            same.push_back(path.identity);
          }
        }
        // A row without a pool match is skipped; the count checked after the loop keeps the test
        // from passing with nothing compared.
        if (same.empty()) continue;
        ++pooled;
        EXPECT_NE(std::find(same.begin(), same.end(), *row.identity), same.end()) << row.arc.text;
      }
      EXPECT_GT(pooled, 0u);
      free_candidate_page(&page);
    }
  }
}

}  // namespace
}  // namespace tavn
