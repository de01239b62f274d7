#include "session/pages_ahead.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tavn
