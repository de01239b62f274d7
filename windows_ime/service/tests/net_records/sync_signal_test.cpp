// SPDX-License-Identifier: Apache-2.0
// The lexicon change count the sessions keep for the sync worker.
#include "net_records/sync_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net_records/clip_upload_queue.h"
#include "platform/address_wait.h"

namespace tavn {
namespace {

// Write N for kLexiconChangesToWake. The test feeds one Latin change, one Mvf change and N + 1 Zh
// changes, and watches the wake word at every step around the N-th Zh change.
TEST(LexiconChanges, EachLanguageCountsItsOwnAndTheFiftiethWakesTheWorkerOnce) {
  SyncSignal signal;
  note_lexicon_change(signal, Language::Latin, 1);
  // A Latin change leaves no entry in the map, not even one with a zero count.
  EXPECT_TRUE((**signal.changes.lock()).lexicon.empty());

  note_lexicon_change(signal, Language::Mvf, 7);
  // Runs N - 1 times, with times 101, 102 and so on. The word is checked before each change, so an
  // early wake is reported with the index at which it was first seen.
  for (std::uint64_t i = 1; i < kLexiconChangesToWake; ++i) {
    EXPECT_EQ(signal.wake.load(), 0u) << i;
    note_lexicon_change(signal, Language::Zh, 100 + i);
  }
  // N changes are in the map by now, N - 1 for Zh and one for Mvf. The word still being 0 shows
  // that the threshold applies to one language and not to the sum.
  EXPECT_EQ(signal.wake.load(), 0u);
  note_lexicon_change(signal, Language::Zh, 500);
  EXPECT_EQ(signal.wake.load(), 1u);
  // One past the threshold: the wake comes on reaching N, and the next change does not raise it
  // again.
  note_lexicon_change(signal, Language::Zh, 501);
  EXPECT_EQ(signal.wake.load(), 1u);

  // The lock is a temporary that ends with this statement. The reference stays good because signal
  // owns the map, and the reads below need no lock as no other thread uses it.
  const auto& lexicon = (**signal.changes.lock()).lexicon;
  EXPECT_EQ(lexicon.at("zh").count, kLexiconChangesToWake + 1);
  EXPECT_EQ(lexicon.at("zh").first_change_ns, 101u);  // the first change's time stays
  EXPECT_EQ(lexicon.at("mvf").count, 1u);
  EXPECT_EQ(lexicon.at("mvf").first_change_ns, 7u);
}

TEST(LexiconChanges, ABrokenLockCountsNothingAndWakesNobody) {
  SyncSignal signal;
  // Throwing while the guard is in scope destroys it during unwinding, and that is what breaks the
  // lock. Leaving the block normally would not set up this case.
  try {
    auto held = signal.changes.lock();
    throw 1;
  } catch (int) {
  }
  for (std::uint64_t i = 0; i < kLexiconChangesToWake; ++i) note_lexicon_change(signal, Language::Zh, i);
  EXPECT_EQ(signal.wake.load(), 0u);
  EXPECT_FALSE(signal.changes.lock().has_value());
}

// The sync worker sleeps in wait_on_address: every wake must reach such a sleeper, not only
// threads in std::atomic::wait.
TEST(SyncSignalWake, EverySignalWakesAThreadSleepingOnTheWord) {
  using Clock = std::chrono::steady_clock;
  const struct {
    const char* name;
    void (*raise)(SyncSignal&);
  } cases[] = {
      {"settings", [](SyncSignal& s) { signal_sync_worker(s); }},
      {"account", [](SyncSignal& s) { signal_sync_account_changed(s); }},
      {"lexicon", [](SyncSignal& s) {
         // Each case has a fresh signal, so it takes the full N changes of one language to raise
         // the word.
         for (std::uint64_t i = 0; i < kLexiconChangesToWake; ++i) note_lexicon_change(s, Language::Zh, i);
       }},
      {"phrases", [](SyncSignal& s) { request_phrase_sync(s); }},
      {"notice", [](SyncSignal& s) { append_sync_notice(s, SyncNotice{SyncNotice::Kind::Devices, ""}); }},
      {"copied text", [](SyncSignal& s) { queue_clipboard_upload(s.clips, "复制的文字"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyncSignal signal;
    std::atomic<bool> sleeping{false};
    Clock::duration slept{};
    std::thread sleeper([&] {
      const auto start = Clock::now();
      sleeping.store(true);
      // The word is read again after every return, so a wait that ends early does not count as a
      // wake. The 20 seconds bound the loop if the word never changes.
      while (signal.wake.load() == 0 && Clock::now() - start < std::chrono::seconds(20)) {
        // A raise that changes the word without waking the sleeper leaves it here for the full 10
        // seconds, over the 5 allowed below, so the case fails instead of passing late.
        wait_on_address(signal.wake, 0, std::chrono::seconds(10));
      }
      slept = Clock::now() - start;
    });
    while (!sleeping.load()) std::this_thread::yield();
    // Raising before the wait begins would prove nothing: the wait would find the word already
    // changed and return at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it reach the futex
    c.raise(signal);
    // The join also orders the sleeper's write to slept before the read below, so slept need not
    // be atomic.
    sleeper.join();
    EXPECT_LT(slept, std::chrono::seconds(5));
  }
}

TEST(SyncRequestsTest, APassTakesEverythingAskedAndLeavesTheLexiconCounts) {
  // One signal serves all the cases, so anything a take leaves behind shows up in the next case.
  SyncSignal signal;
  EXPECT_FALSE(sync_requests_pending(signal));
  note_lexicon_change(signal, Language::Mvf, 1);
  EXPECT_FALSE(sync_requests_pending(signal)) << "learning alone asks for no pass";
  const struct {
    const char* name;
    void (*ask)(SyncSignal&);
    // Members not named in a case keep their defaults, so each case also checks that the other
    // kinds of request stay unset.
    SyncRequests expected;
  } cases[] = {
      {"settings", [](SyncSignal& s) { signal_sync_worker(s); }, {.resync = true}},
      {"account", [](SyncSignal& s) { signal_sync_account_changed(s); }, {.resync = true}},
      {"phrases", [](SyncSignal& s) { request_phrase_sync(s); }, {.phrases_changed = true}},
      {"notices in order", [](SyncSignal& s) {
         append_sync_notice(s, SyncNotice{SyncNotice::Kind::Lexicon, "zh"});
         append_sync_notice(s, SyncNotice{SyncNotice::Kind::Clip, ""});
       }, {.notices = {{SyncNotice::Kind::Lexicon, "zh"}, {SyncNotice::Kind::Clip, ""}}}},
      {"copied texts", [](SyncSignal& s) {
         queue_clipboard_upload(s.clips, "一");
         queue_clipboard_upload(s.clips, " 二 ");
       }, {.clips = {"一", " 二 "}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.ask(signal);
    EXPECT_TRUE(sync_requests_pending(signal));
    const SyncRequests taken = take_sync_requests(signal);
    EXPECT_EQ(taken.clips, c.expected.clips);
    EXPECT_EQ(taken.notices, c.expected.notices);
    EXPECT_EQ(taken.phrases_changed, c.expected.phrases_changed);
    EXPECT_EQ(taken.resync, c.expected.resync);
    EXPECT_FALSE(sync_requests_pending(signal));
  }
  // The Mvf change noted before the first case has outlived every take above.
  EXPECT_EQ((**signal.changes.lock()).lexicon.at("mvf").count, 1u);
  SyncRequests with_notice;
  with_notice.notices = {{SyncNotice::Kind::Phrases, ""}};
  EXPECT_TRUE(with_notice.has_notice(SyncNotice::Kind::Phrases));
  EXPECT_FALSE(with_notice.has_notice(SyncNotice::Kind::Clip));
}

}  // namespace
}  // namespace tavn
