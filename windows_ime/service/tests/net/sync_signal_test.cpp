// The lexicon change count the sessions keep for the sync worker.
#include "net/sync_signal.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

TEST(LexiconChanges, EachLanguageCountsItsOwnAndTheFiftiethWakesTheWorkerOnce) {
  SyncSignal signal;
  note_lexicon_change(signal, Language::Latin, 1);
  EXPECT_TRUE((**signal.changes.lock()).lexicon.empty());

  note_lexicon_change(signal, Language::Mvf, 7);
  for (std::uint64_t i = 1; i < kLexiconChangesToWake; ++i) {
    EXPECT_EQ(signal.wake.load(), 0u) << i;
    note_lexicon_change(signal, Language::Zh, 100 + i);
  }
  EXPECT_EQ(signal.wake.load(), 0u);
  note_lexicon_change(signal, Language::Zh, 500);
  EXPECT_EQ(signal.wake.load(), 1u);
  note_lexicon_change(signal, Language::Zh, 501);
  EXPECT_EQ(signal.wake.load(), 1u);

  const auto& lexicon = (**signal.changes.lock()).lexicon;
  EXPECT_EQ(lexicon.at("zh").count, kLexiconChangesToWake + 1);
  EXPECT_EQ(lexicon.at("zh").first_change_ns, 101u);  // the first change's time stays
  EXPECT_EQ(lexicon.at("mvf").count, 1u);
  EXPECT_EQ(lexicon.at("mvf").first_change_ns, 7u);
}

TEST(LexiconChanges, ABrokenLockCountsNothingAndWakesNobody) {
  SyncSignal signal;
  try {
    auto held = signal.changes.lock();
    throw 1;
  } catch (int) {
  }
  for (std::uint64_t i = 0; i < kLexiconChangesToWake; ++i) note_lexicon_change(signal, Language::Zh, i);
  EXPECT_EQ(signal.wake.load(), 0u);
  EXPECT_FALSE(signal.changes.lock().has_value());
}

}  // namespace
}  // namespace tavn
