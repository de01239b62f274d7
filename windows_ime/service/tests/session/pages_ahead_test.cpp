// SPDX-License-Identifier: Apache-2.0
#include "session/pages_ahead.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/chinese_page.h"

namespace tavn {
namespace {

PageStamp stamp_of(std::string keys, std::uint64_t revision) {
  PageStamp stamp;
  stamp.revision = revision;
  stamp.keys = std::move(keys);
  return stamp;
}

// A job the key cancelled may still be running when the next job begins: whatever it does late
// must leave the next job's pages as they are.
TEST(PagesAhead, ACancelledJobNeitherDropsNorCrowdsTheNextJobsPages) {
  PagesAhead pages;
  QueryCancelToken old_job;
  QueryCancelToken new_job;
  const EngineViewStamp view{0, 1};
  pages.begin_ahead("ni", view, &old_job.flag);
  old_job.cancel();
  pages.begin_ahead("n", view, &new_job.flag);
  pages.keep_ahead(stamp_of("na", 1), PageKept{}, &new_job.flag);
  ASSERT_EQ(pages.ahead_count(), 1u);

  pages.begin_ahead("ni", view, &old_job.flag);
  pages.keep_ahead(stamp_of("nih", 1), PageKept{}, &old_job.flag);
  EXPECT_EQ(pages.ahead_count(), 1u);
  EXPECT_TRUE(pages.holds(stamp_of("na", 1)));
  EXPECT_FALSE(pages.holds(stamp_of("nih", 1)));

  // The same plan keeps its pages of the same view, another view drops them, another plan all.
  pages.begin_ahead("n", view, &new_job.flag);
  EXPECT_TRUE(pages.holds(stamp_of("na", 1)));
  pages.keep_ahead(stamp_of("na", 2), PageKept{}, &new_job.flag);
  pages.begin_ahead("n", EngineViewStamp{0, 2}, &new_job.flag);
  EXPECT_FALSE(pages.holds(stamp_of("na", 1)));
  EXPECT_TRUE(pages.holds(stamp_of("na", 2)));
  pages.begin_ahead("ne", EngineViewStamp{0, 2}, &new_job.flag);
  EXPECT_EQ(pages.ahead_count(), 0u);
}

// A key's answer keeps the page it shows; the one that leaves the two kept is freed by the work
// between keys, off the key's path, and is no longer found.
TEST(PagesAhead, AShownPageNoLongerKeptIsFreedWhenTheNextWorkBegins) {
  PagesAhead pages;
  QueryCancelToken job;
  auto first = std::make_shared<const ChinesePage>();
  const std::weak_ptr<const ChinesePage> watched = first;
  pages.keep_shown(stamp_of("n", 1), std::move(first));
  pages.keep_shown(stamp_of("ni", 1), std::make_shared<const ChinesePage>());
  pages.keep_shown(stamp_of("nih", 1), std::make_shared<const ChinesePage>());
  EXPECT_FALSE(pages.holds(stamp_of("n", 1)));
  EXPECT_TRUE(pages.holds(stamp_of("ni", 1)));
  EXPECT_TRUE(pages.holds(stamp_of("nih", 1)));
  EXPECT_FALSE(watched.expired()) << "freed in the key's answer";

  pages.begin_ahead("nih", EngineViewStamp{0, 1}, &job.flag);
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(pages.holds(stamp_of("ni", 1)));
}

}  // namespace
}  // namespace tavn
