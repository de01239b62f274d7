// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_file_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tavn {
namespace {

// Leaves the lock as a holder that failed half-way would.
template <class T>
void break_lock(PoisonMutex<T>& lock) {
  try {
    // The guard has to live inside the try block: it is then destroyed while the exception
    // unwinds, and that is what marks the lock as broken.
    auto held = lock.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
}

class AsrFileRecordTest : public ::testing::Test {
 protected:
  // Replaces record and sink together, since the sink writes into the record it was built with. A
  // fresh pair also keeps one case's finals out of the next.
  void use(bool space_join) {
    record_ = std::make_shared<AsrFileRecord>(space_join);
    sink_ = std::make_unique<AsrFileSink>(record_);
  }

  std::shared_ptr<AsrFileRecord> record_ = std::make_shared<AsrFileRecord>(true);
  std::unique_ptr<AsrFileSink> sink_ = std::make_unique<AsrFileSink>(record_);
};

TEST_F(AsrFileRecordTest, FinalsAreJoinedAsTheLanguageSpacesWordsAndPartialsIgnored) {
  const struct {
    bool space_join;
    std::string text;
  } cases[] = {{true, "hello world"}, {false, "helloworld"}};
  for (const auto& c : cases) {
    use(c.space_join);
    sink_->on_partial("hel");
    sink_->on_final("hello");
    sink_->on_partial("wor");
    sink_->on_final("world");
    EXPECT_EQ(asr_file_text(*record_), c.text);
  }
}

TEST_F(AsrFileRecordTest, AFinalReplacesThePendingHypothesis) {
  (*record_->text.lock())->pending = "stale";
  // With no final yet, the pending hypothesis is the text; the next final takes its place instead
  // of being appended to it.
  EXPECT_EQ(asr_file_text(*record_), "stale");
  sink_->on_final("fresh");
  EXPECT_EQ(asr_file_text(*record_), "fresh");
}

TEST_F(AsrFileRecordTest, TheLastErrorIsKept) {
  // Two layers: the outer result tells whether the lock could be read, the inner optional whether
  // an error was reported.
  const auto none = asr_file_error(*record_);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);
  sink_->on_error("first");
  sink_->on_error("second");
  const auto last = asr_file_error(*record_);
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, "second");
}

TEST_F(AsrFileRecordTest, FinishingSetsDoneAndMovesTheWakeCounter) {
  EXPECT_EQ(asr_file_done(*record_), false);
  const std::uint32_t before = record_->wake.load();
  sink_->on_finished();
  EXPECT_EQ(asr_file_done(*record_), true);
  EXPECT_EQ(record_->wake.load(), before + 1);
}

TEST_F(AsrFileRecordTest, BrokenLocks) {
  sink_->on_final("hello");
  break_lock(record_->text);
  sink_->on_final("world");  // nothing happens
  // The "hello" stored before the break is not returned either: a broken text lock reads as empty
  // text, whereas the error and done locks below report a failure.
  EXPECT_EQ(asr_file_text(*record_), "");

  break_lock(record_->error);
  EXPECT_EQ(asr_file_error(*record_), std::unexpected(std::string("识别状态锁失效")));

  break_lock(record_->done);
  // Read after the earlier calls on the sink, so that the difference of one belongs to on_finished
  // alone.
  const std::uint32_t before = record_->wake.load();
  sink_->on_finished();
  EXPECT_EQ(record_->wake.load(), before + 1);  // the waiter still wakes, to see the broken lock
  EXPECT_EQ(asr_file_done(*record_), std::unexpected(std::string("识别状态锁失效")));
}

}  // namespace
}  // namespace tavn
