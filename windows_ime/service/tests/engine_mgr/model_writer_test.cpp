// SPDX-License-Identifier: Apache-2.0
// The model writer on a real engine owner: transactions answered by ticket, the writer woken from
// its sleep, unconfirmed durability, failed acknowledgements, and a writer that stops on its own or
// cannot be started.
#include "engine_mgr/model_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "engine_mgr/native_engine.h"
#include "engine_mgr/native_engine_ops.h"
#include "engine_mgr/owner_call.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/user_model/model_writer.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "eventually/eventually.h"
#include "manager_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// Acknowledges as the call surface does, then changes the record the way a test asks.
using ResultEdit = std::function<void(WriterResult&)>;
WriterCalls editing_acknowledgements(ResultEdit edit) {
  WriterCalls calls = native_writer_calls();
  calls.acknowledge = [real = calls.acknowledge, edit](EngineOwner* owner, FinalizedWork** work, WriterResult** out) {
    const std::int32_t status = real(owner, work, out);
    if (status == 0 && *out != nullptr) edit(**out);
    return status;
  };
  return calls;
}

void set_message(WriterResult& result, const char* text) {
  free_extern_string(result.message);
  result.message = text == nullptr ? nullptr : make_extern_string(text);
}

// Every job but the close is acknowledged with this durability, status and message.
ResultEdit every_job_answers(std::uint32_t durability, std::int32_t status, const char* message) {
  return [=](WriterResult& result) {
    if (result.outcome == kCloseJobKind) return;
    result.durability = durability;
    result.status = status;
    set_message(result, message);
  };
}

class ModelWriterTest : public testdata::TempDirTest {
 protected:
  // A persistent owner over an empty engine whose model lives in the test folder.
  EngineHandle engine_parts() const {
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    model->attachment = ModelAttachment{dir_ / ".user" / "zh_user.json", 0};
    std::filesystem::create_directories(dir_ / ".user");
    auto engine = std::make_shared<const Engine>();
    engine_alive_ = engine;
    EngineHandle handle = make_engine_handle(std::move(engine));
    handle.user_model = std::move(model);
    return handle;
  }
  // Whether the owner and every writer record that held the engine let it go; the writer thread's
  // last reference may still be on its way out when the engine is dropped.
  bool engine_freed() const {
    return testdata::eventually([this] { return engine_alive_.expired(); });
  }
  Result<WriterLink> spawn(WriterSetup setup = {}) {
    setup.log = log_;
    return model_writer_loop_spawn(engine_parts(), (dir_ / ".local-installation").string(), std::move(setup));
  }
  std::shared_ptr<NativeEngine> engine_over(WriterLink link) {
    return std::make_shared<NativeEngine>(1, nullptr, std::move(link), true, Language::Zh);
  }
  // An engine whose writer's acknowledgements are edited; null (with a failure) when none starts.
  std::shared_ptr<NativeEngine> engine_with(ResultEdit edit) {
    WriterSetup setup;
    setup.calls = editing_acknowledgements(std::move(edit));
    auto link = spawn(std::move(setup));
    EXPECT_TRUE(link.has_value()) << (link ? "" : link.error());
    return link ? engine_over(std::move(*link)) : nullptr;
  }

  std::shared_ptr<testdata::CapturedLog> log_ = std::make_shared<testdata::CapturedLog>();
  mutable std::weak_ptr<const Engine> engine_alive_;
};

TEST_F(ModelWriterTest, AFlushSubmittedWhileTheWriterSleepsIsAcknowledged) {
  auto link = spawn();
  ASSERT_TRUE(link.has_value()) << link.error();
  auto engine = engine_over(std::move(*link));
  std::this_thread::sleep_for(50ms);  // the writer has found nothing and sleeps on its word
  const std::uint32_t word = engine->writer.shared->wake.load();
  EXPECT_TRUE(flush_user_model(*engine->writer.shared).has_value());
  EXPECT_EQ(engine->writer.shared->wake.load(), word + 1);
  engine.reset();
  EXPECT_TRUE(log_->lines(LogLevel::Error).empty());
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty());
}

// A key makes several reads of the owner; only a call that leaves a change queued wakes the writer,
// and that change is still taken and done.
TEST_F(ModelWriterTest, OnlyACallThatQueuesAChangeWakesTheWriter) {
  auto link = spawn();
  ASSERT_TRUE(link.has_value()) << link.error();
  auto engine = engine_over(std::move(*link));
  std::this_thread::sleep_for(50ms);  // the writer has found nothing and sleeps on its word
  WriterShared& shared = *engine->writer.shared;
  const std::uint32_t word = shared.wake.load();
  ASSERT_TRUE(engine_owner_view_revision(*engine).has_value());
  ASSERT_TRUE(engine_owner_settled(*engine).has_value());
  EXPECT_EQ(shared.wake.load(), word) << "reads woke the writer";

  const auto failed = owner_call(shared, [](EngineOwner* owner) { return owner_view_revision_call(owner, nullptr); });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "null owner or revision") << "the call's own error, not the pending read's";

  std::uint64_t sequence = 0;
  ASSERT_TRUE(owner_call(shared, [&](EngineOwner* owner) { return set_cache_gamma(owner, 0.15, &sequence); }));
  EXPECT_EQ(shared.wake.load(), word + 1);
  EXPECT_TRUE(testdata::eventually([&] { return engine_owner_settled(*engine).value_or(false); }))
      << "the queued change was never taken";
}

TEST_F(ModelWriterTest, ThreadsSubmittingAtOnceEachGetTheAcknowledgementOfTheirOwnTicket) {
  auto link = spawn();
  ASSERT_TRUE(link.has_value()) << link.error();
  auto engine = engine_over(std::move(*link));
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> mismatched{0};
  std::atomic<int> failed{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        std::uint64_t mine = 0;
        auto reply = model_transaction(*engine->writer.shared, [&](EngineOwner* owner, std::uint64_t* ticket) {
          const std::int32_t status =
              t % 2 == 0 ? flush_owner_call(owner, ticket) : set_cache_gamma(owner, 0.15, ticket);
          mine = *ticket;
          return status;
        });
        if (!reply || reply->status != 0) {
          ++failed;
        } else if (reply->ticket != mine) {
          ++mismatched;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(mismatched.load(), 0);
}

TEST_F(ModelWriterTest, AcknowledgementsAreReadAsSuccessWarningOrFailure) {
  struct Case {
    const char* name;
    std::uint32_t durability;
    std::int32_t status;
    const char* message;
    bool succeeds;
    std::string text;  // the failure, or the warning
  };
  const Case cases[] = {
      {"unconfirmed with its message", 2, 0, "目录未能落盘", true, "用户模型已提交，耐久性待确认：目录未能落盘"},
      {"unconfirmed without a message", 2, 0, nullptr, true, "用户模型已提交，耐久性待确认：unknown"},
      {"failed with its message", 1, 3, "磁盘已满", false, "磁盘已满"},
      {"failed without a message", 1, 3, nullptr, false, "模型事务失败"},
      {"confirmed", 1, 0, nullptr, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_->clear();
    auto engine = engine_with(every_job_answers(c.durability, c.status, c.message));
    ASSERT_NE(engine, nullptr);
    auto flushed = flush_user_model(*engine->writer.shared);
    EXPECT_EQ(flushed.has_value(), c.succeeds);
    if (!c.succeeds) {
      EXPECT_EQ(flushed.error(), c.text);
    } else if (c.text.empty()) {
      EXPECT_TRUE(log_->lines(LogLevel::Warn).empty());
    } else {
      EXPECT_EQ(log_->lines(LogLevel::Warn), std::vector<std::string>{c.text});
    }
  }
}

TEST_F(ModelWriterTest, AnAcknowledgementNobodyWaitsForIsLoggedWhenItIsNotClean) {
  auto engine = engine_with(every_job_answers(2, 0, "未确认"));
  ASSERT_NE(engine, nullptr);
  std::uint64_t unanswered = 0;
  {
    auto guard = engine->writer.shared->ownership.lock();
    ASSERT_TRUE(guard.has_value());
    ASSERT_EQ(flush_owner_call((*guard)->owner, &unanswered), 0);
    engine->writer.shared->wake.fetch_add(1);
    engine->writer.shared->wake.notify_one();
  }
  ASSERT_TRUE(flush_user_model(*engine->writer.shared).has_value());  // acknowledged after the first
  const std::vector<std::string> warnings = log_->lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "已确认模型事务 " + std::to_string(unanswered) + "：未确认");
  EXPECT_EQ(warnings[1], "用户模型已提交，耐久性待确认：未确认");
}

// A writer whose own step fails answers whoever waits and whoever comes later, and says so once.
TEST_F(ModelWriterTest, AWriterFailedOnPurposeLeavesNoWaiterHanging) {
  constexpr int kWaiters = 3;
  std::latch submitted(kWaiters);
  std::atomic<int> gone_calls{0};
  WriterSetup setup;
  setup.calls = native_writer_calls();
  setup.calls.prepare = [&submitted](WriterWork**, PreparedWork**) {
    submitted.wait();  // every waiter has registered its reply
    set_engine_last_error("boom");
    return -1;
  };
  setup.on_writer_gone = [&gone_calls] { ++gone_calls; };
  auto link = spawn(std::move(setup));
  ASSERT_TRUE(link.has_value()) << link.error();
  auto engine = engine_over(std::move(*link));
  std::vector<std::thread> waiters;
  std::vector<std::string> answers(kWaiters);
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&, i] {
      auto reply = model_transaction(*engine->writer.shared, [&](EngineOwner* owner, std::uint64_t* ticket) {
        const std::int32_t status = flush_owner_call(owner, ticket);
        submitted.count_down();
        return status;
      });
      answers[i] = reply ? "acknowledged" : reply.error();
    });
  }
  ASSERT_TRUE(testdata::finishes_within(
      [&waiters] {
        for (auto& waiter : waiters) waiter.join();
      },
      20s));
  for (const std::string& answer : answers) EXPECT_EQ(answer, kWriterGone);
  auto later = flush_user_model(*engine->writer.shared);
  ASSERT_FALSE(later.has_value());
  EXPECT_EQ(later.error(), kWriterGone);
  ASSERT_TRUE(testdata::finishes_within([&engine] { engine.reset(); }, 20s));  // nor reports again
  EXPECT_EQ(gone_calls.load(), 1);
  EXPECT_EQ(log_->lines(LogLevel::Error),
            std::vector<std::string>{"模型写入线程异常退出：valid exclusive writer work: boom"});
  // The failed step left its work in hand and the owner was never closed: both are freed.
  EXPECT_TRUE(engine_freed());
}

TEST_F(ModelWriterTest, ACloseAcknowledgedWithAFailureStillEndsTheWriter) {
  auto engine = engine_with([](WriterResult& result) {
    if (result.outcome == kCloseJobKind) result.status = 4;
  });
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(engine->writer.thread->ended.load(), 0u);
  const auto thread = engine->writer.thread;
  // Dropping it joins the writer, which left its loop on the failed close.
  ASSERT_TRUE(testdata::finishes_within([&engine] { engine.reset(); }, 20s));
  EXPECT_EQ(thread->ended.load(), 1u);
  EXPECT_EQ(log_->lines(LogLevel::Error), std::vector<std::string>{"关闭模型所有权失败：模型事务失败"});
  EXPECT_TRUE(engine_freed());
}

TEST_F(ModelWriterTest, ABrokenOwnershipLockFailsTransactionsAndDroppingTheEngineDoesNotWait) {
  auto link = spawn();
  ASSERT_TRUE(link.has_value()) << link.error();
  auto engine = engine_over(std::move(*link));
  std::this_thread::sleep_for(20ms);
  try {
    auto held = engine->writer.shared->ownership.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  auto flushed = flush_user_model(*engine->writer.shared);
  ASSERT_FALSE(flushed.has_value());
  EXPECT_EQ(flushed.error(), kOwnershipLockBroken);
  ASSERT_TRUE(testdata::finishes_within([&engine] { engine.reset(); }, 20s));
  EXPECT_EQ(log_->lines(LogLevel::Error), std::vector<std::string>{"关闭模型所有权失败：模型所有权锁失效"});
}

TEST_F(ModelWriterTest, AWriterThatCannotStartClosesItsOwnerOnTheCallingThread) {
  WriterSetup setup;
  setup.start_thread = [](std::string, std::function<void()>) { return false; };
  auto link = spawn(std::move(setup));
  ASSERT_FALSE(link.has_value());
  EXPECT_EQ(link.error(), "创建模型写入线程失败：Resource temporarily unavailable (os error 11)");
  // The close was handled and the owner freed for good: nothing was reported.
  EXPECT_TRUE(log_->lines(LogLevel::Error).empty());
  EXPECT_TRUE(engine_freed());
}

TEST_F(ModelWriterTest, OverlaysAndLoggedFlushesOnlyWarnOfTheirFailures) {
  auto engine = engine_with(every_job_answers(1, 2, "写入失败"));
  ASSERT_NE(engine, nullptr);
  put_overlay_and_wait(*engine, std::string_view("hot\0words", 10), "text");
  put_overlay_and_wait(*engine, "hot", "words");
  persist_user_model_logged(*engine);
  EXPECT_EQ(log_->lines(LogLevel::Warn),
            (std::vector<std::string>{"模型参数包含 NUL", "写入失败", "zh 模型队列冲刷失败：写入失败"}));
}

TEST_F(ModelWriterTest, AModelSnapshotIsTheStoredTextOrNone) {
  testdata::CapturedLog log;
  auto store = user_model_dir(dir_, "zh", false, log);
  ASSERT_TRUE(store.has_value()) << store.error();
  auto none = export_model_snapshot(store->get());
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_FALSE(none->has_value());
  UserModel model;
  model.language = "zh";
  const std::string text = write_user_model(model);
  ASSERT_EQ(model_store_import(store->get(), text.c_str(), 0), kStoreDone) << take_engine_last_error();
  auto snapshot = export_model_snapshot(store->get());
  ASSERT_TRUE(snapshot.has_value()) << snapshot.error();
  ASSERT_TRUE(snapshot->has_value());
  EXPECT_NE((*snapshot)->find("\"zh\""), std::string::npos);
}

TEST_F(ModelWriterTest, TheInstallationPathMustBeUtf8WithoutNul) {
  auto bad = model_writer_loop_spawn(engine_parts(), std::string("\xff.local", 7), {});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "安装身份路径不是有效 UTF-8");
  auto nul = model_writer_loop_spawn(engine_parts(), std::string("a\0b", 3), {});
  ASSERT_FALSE(nul.has_value());
  EXPECT_EQ(nul.error(), "模型参数包含 NUL");
}

}  // namespace
}  // namespace tavn
