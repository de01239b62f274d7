// SPDX-License-Identifier: Apache-2.0
// Candidate pages through the call surface on the default zh pack: every prefix of the everyday
// sentences, under each kind of page the sessions ask for, keeps the page contract, and its first
// row is the leading candidate of the realtime query. Skipped when no packs were built.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "default_packs/default_packs.h"
#include "default_packs/everyday_chinese.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

const std::filesystem::path kPackDir = TAVN_DEFAULT_PACK_DIR;

TEST(DefaultPackPages, EveryPrefixOfTheEverydaySentencesPages) {
  if (!std::filesystem::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "no packs in " << kPackDir;
  testdata::TempDir data;
  NullLogSink log;
  auto loaded = load_installed_language(PackDirs{kPackDir, data.path() / "packs"}, "zh", log);
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  auto* handle = new EngineHandle(loaded->handle);
  EngineOwner* owner = nullptr;
  ASSERT_EQ(create_owner(&handle, nullptr, &owner), 0) << engine_last_error().value_or("");
  std::unique_ptr<EngineOwner> owner_guard(owner);

  struct Kind {
    const char* what;
    std::uint32_t flags;
    std::uint32_t extra;
  };
  const Kind kinds[] = {{"plain", 0, 0}, {"traditional", 1, 0}, {"single characters", 2, 0}, {"syllables", 0, 5}};
  std::size_t pages = 0;
  for (std::size_t s = 0; s < testdata::kEverydayChecks; ++s) {
    const std::string keys(testdata::kEverydayChinese[s].keys);
    for (std::size_t n = 1; n <= keys.size(); ++n) {
      const std::string prefix = keys.substr(0, n);
      for (const Kind& kind : kinds) {
        SCOPED_TRACE(prefix + " " + kind.what);
        QueryHandle* query = nullptr;
        ASSERT_EQ(create_query(owner, &query), 0);
        CandidatePage* page = nullptr;
        ASSERT_EQ(query_page_call(&query, prefix.c_str(), 0, 0, kind.flags, "", 9, kind.extra, nullptr, nullptr, &page), 0)
            << engine_last_error().value_or("");
        ++pages;
        PageInfo info;
        ASSERT_EQ(page_info_call(page, &info), 0);
        EXPECT_LE(info.row_count, 9u);
        for (const CandidateRow& row : page->shown->rows) {
          if (row.choice) {
            EXPECT_TRUE(native_choice_digest_matches(*row.choice)) << row.arc.text;
          }
        }
        if (kind.flags == 0 && kind.extra == 0) {
          RealtimeQuery direct;
          direct.keys = prefix;
          direct.desired_count = 9;
          auto product = realtime_query(loaded->handle, direct);
          ASSERT_TRUE(product.has_value());
          ASSERT_EQ(product->candidates.size(), info.row_count);
          if (info.row_count > 0) {
            EXPECT_EQ(page->shown->rows[0].arc.text, product->candidates[0].text);
          }
        }
        free_candidate_page(&page);
      }
    }
  }
  EXPECT_GT(pages, 100u);
}

}  // namespace
}  // namespace tavn
