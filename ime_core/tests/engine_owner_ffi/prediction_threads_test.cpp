// SPDX-License-Identifier: Apache-2.0
// Eight threads predict, preview and complete at once on queries of one owner, while another
// thread sets their cancel bytes at random moments of every third prediction: every answer is the
// one a lone caller gets, or a cancellation that hands out no text at all.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/engine_owner_ffi/prediction_calls.h"
#include "ime_core/engine_owner_ffi/query_json_calls.h"
#include "ime_core/zh_input_assets_ffi/input_asset_calls.h"
#include "owner_fixture.h"
#include "prediction_engine.h"

namespace tavn {
namespace {

// SetUp runs every query once on a single thread and stores the answers; the test then repeats the
// same calls from all workers and compares. The workers share the owner, the assets and the
// expected answers, which they only read, while each has its own query, cancel flag and outcome
// slot. Mismatches are counted in that slot and judged after the join.
constexpr int kThreads = 8;
// Sixty rounds take a worker six times through the ten pairs of host text and start value, since
// the host index repeats after 5 rounds and the start after 2. The 20 armed rounds (0, 3, 6 up to
// 57) meet each pair twice.
constexpr int kRoundsPerThread = 60;

// Copies the text and frees it at once, so a failed comparison cannot leak it. Null becomes
// "<null>", which keeps it apart from an empty string.
std::string taken(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  free_extern_string(text);
  return out;
}

const std::u16string kHosts[] = {u"", u"中", u"人中", u"中国人", u"华"};
const char* const kTyped[] = {"", "中", "人", "华"};
// Shares one index with kTyped, and the loops are bounded by the size of kTyped alone, so both
// arrays must stay equally long.
const char* const kKeys[] = {"zhongguo", "renmin", "zhong'guo", "huaxia"};

struct Expected {
  // Keyed by the index into kHosts and the start value; the tuple holds the rows, the metadata and
  // has_more, in the order the workers rebuild it.
  std::map<std::pair<int, std::uint32_t>, std::tuple<std::string, std::string, std::uint32_t>> predictions;
  std::map<int, std::string> completions;
  std::map<int, std::string> previews;
};

class PredictionThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto engine = testdata::prediction_engine();
    // Installed and published before the threads start, as a load leaves them: the first install
    // of these set-once cells is not what this test is about.
    assets_.assets = install_chinese_input_assets(*engine).value();
    // The move empties the local pointer, so the assets had to be installed through it before
    // this.
    testdata::EngineSlot slot(make_engine_handle(std::move(engine)));
    ASSERT_EQ(create_owner(&slot.handle, nullptr, &owner_.owner), 0) << testdata::last_error_text();

    QueryHandle* query = nullptr;
    ASSERT_EQ(create_query(owner_.owner, &query), 0);
    for (int h = 0; h < static_cast<int>(std::size(kHosts)); ++h) {
      for (std::uint32_t start : {0u, 1u}) {
        PredictionCallResult result;
        // No cancel flag is passed, so this reference run cannot be stopped from outside. The
        // other arguments must stay equal to those the workers pass.
        ASSERT_EQ(predict_json_call(&query->engine, kHosts[h].data(), kHosts[h].size(), start, 0, 3, nullptr, &result),
                  kPredictionDone)
            << testdata::last_error_text();
        expected_.predictions[{h, start}] = {taken(result.rows_json), taken(result.metadata_json), result.has_more};
      }
    }
    for (int i = 0; i < static_cast<int>(std::size(kTyped)); ++i) {
      expected_.completions[i] = taken(engine_query_json_a(&query->engine, kTyped[i], "中", 5));
      ASSERT_NE(expected_.completions[i], "<null>") << testdata::last_error_text();
      expected_.previews[i] = taken(chinese_input_preview(&assets_, kKeys[i], 0, 0, i % 2));
      ASSERT_NE(expected_.previews[i], "<null>") << testdata::last_error_text();
    }
    free_query_handle(&query);
  }

  testdata::OwnerSlot owner_;
  ChineseInputAssetHandle assets_;
  Expected expected_;
};

TEST_F(PredictionThreadsTest, CancelBytesSetAtRandomNeverGiveAPartialText) {
  std::mutex owner_mutex;  // the engine manager's lock around create_query
  std::array<CancelFlag, kThreads> cancels{};
  // Set while a thread runs a prediction that may be cancelled; the others run to the end however
  // slow the build is.
  std::array<std::atomic<bool>, kThreads> armed{};
  // Counts the workers still going. The cancelling thread leaves its loop at zero; without that
  // the final join would never return.
  std::atomic<int> running{kThreads};
  struct Outcome {
    int done = 0;
    int cancelled = 0;
    int wrong = 0;
  };
  std::vector<Outcome> outcomes(kThreads);

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each worker writes only its own element of a vector that is not resized, so the counts
      // need no lock.
      Outcome& out = outcomes[t];
      for (int round = 0; round < kRoundsPerThread; ++round) {
        QueryHandle* query = nullptr;
        {
          // Only the creation is serialised. The lock ends with this block, so that the
          // predictions, completions and previews of different threads can overlap.
          std::lock_guard lock(owner_mutex);
          if (create_query(owner_.owner, &query) != 0) {
            ++out.wrong;
            continue;
          }
        }
        const int h = (round + t) % static_cast<int>(std::size(kHosts));
        const std::uint32_t start = static_cast<std::uint32_t>(round % 2);
        // Cleared before arming: the other way round, a cancel set just after arming could be
        // wiped out here.
        cancels[t].store(0);
        armed[t].store(round % 3 == 0);
        PredictionCallResult result;
        const std::uint32_t status = predict_json_call(&query->engine, kHosts[h].data(), kHosts[h].size(), start, 0,
                                                       3, &cancels[t], &result);
        armed[t].store(false);
        const std::string rows = taken(result.rows_json);
        const std::string metadata = taken(result.metadata_json);
        if (status == kPredictionDone) {
          ++out.done;
          // Looked up with at(), which never inserts, so the threads can read the shared map
          // together.
          if (std::tuple(rows, metadata, result.has_more) != expected_.predictions.at({h, start})) ++out.wrong;
        } else if (status == kPredictionCancelled) {
          ++out.cancelled;
          if (rows != "<null>" || metadata != "<null>") ++out.wrong;
        } else {
          ++out.wrong;
        }

        const int i = (round + t) % static_cast<int>(std::size(kTyped));
        if (taken(engine_query_json_a(&query->engine, kTyped[i], "中", 5)) != expected_.completions.at(i)) ++out.wrong;
        if (taken(chinese_input_preview(&assets_, kKeys[i], 0, 0, i % 2)) != expected_.previews.at(i)) ++out.wrong;
        free_query_handle(&query);
      }
      running.fetch_sub(1);
    });
  }
  threads.emplace_back([&] {
    std::mt19937 random(38);
    while (running.load() > 0) {
      const std::size_t t = random() % kThreads;
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
      if (armed[t].load()) cancels[t].store(1);
    }
  });
  for (std::thread& thread : threads) thread.join();

  int done = 0;
  int cancelled = 0;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(outcomes[t].wrong, 0) << "thread " << t;
    // A round whose query was not created, or whose status is a third one, is in neither count, so
    // the sum also shows that no round was dropped.
    EXPECT_EQ(outcomes[t].done + outcomes[t].cancelled, kRoundsPerThread) << "thread " << t;
    done += outcomes[t].done;
    cancelled += outcomes[t].cancelled;
  }
  EXPECT_GT(done, 0) << "cancelled " << cancelled;
  // Without this the test could pass although no cancel ever landed in a running prediction.
  EXPECT_GT(cancelled, 0);
}

}  // namespace
}  // namespace tavn
