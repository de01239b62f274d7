// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets/input_assets_install.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/lattice_fixture.h"
#include "ime_core/zh_input_assets/input_asset_blob.h"
#include "ime_core/zh_input_preview/syllable_prior.h"
#include "input_assets_writer/input_assets_writer.h"

namespace tavn {
namespace {

// Fills an engine's input_assets cell by deriving assets, by loading a blob or by replacing what
// is there, and compares the pointer left in the cell. The first successful installation decides
// the content: later derivations return that same object, and a second blob is refused. Only
// replacement swaps a filled cell, and it needs an engine with no other owner. The engine's
// source_identity becomes the parent of derived assets and is what a blob's parent must match, so
// tests change or clear it to provoke refusals.
constexpr std::array<std::uint8_t, 32> kIdentity = {0x5a, 0x11, 0x2b, 9};

class InputAssetsInstallTest : public testdata::LatticeFixture {
 protected:
  // The identity goes in before any test installs, since derived assets copy it as their parent.
  // One of the three words has two readings, zhong and chong.
  void SetUp() override {
    build({{"\xE4\xBD\xA0\xE5\xA5\xBD", 3, {"ni'hao"}}, {"\xE5\xA5\xBD", 1, {"hao"}}, {"\xE9\x87\x8D", 2, {"zhong", "chong"}}});
    engine_->chinese->source_identity = kIdentity;
  }

  // A minimal engine of one word whose language is not Chinese, used to reach the language
  // refusal.
  static std::shared_ptr<Engine> other_language_engine() {
    testdata::ImlxTables tables;
    tables.language = "ug";
    tables.words = {"a"};
    tables.counts = {1};
    return testdata::engine_from_tables(tables);
  }
};

TEST_F(InputAssetsInstallTest, DerivesOnceAndKeepsTheStoredAssets) {
  auto first = install_chinese_input_assets(*engine_);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(engine_->chinese->input_assets.load(), *first);
  // The stored prior is compared by value with a separate derivation from the same engine.
  EXPECT_EQ((*first)->syllable_prior, derive_syllable_prior(*engine_, nullptr).value());
  EXPECT_EQ((*first)->inventory, engine_->chinese->inventory);
  EXPECT_EQ((*first)->parent, kIdentity);
  EXPECT_FALSE((*first)->open_spelling_scores.empty());
  auto again = install_chinese_input_assets(*engine_);
  ASSERT_TRUE(again);
  // Both sides are shared pointers, so an equal but newly derived set would fail here.
  EXPECT_EQ(*again, *first);
}

// A missing identity does not stop derivation; the assets just carry no parent. A blob, in
// contrast, is refused by such an engine.
TEST_F(InputAssetsInstallTest, EngineWithoutParentGivesAssetsWithoutParent) {
  engine_->chinese->source_identity.reset();
  auto assets = install_chinese_input_assets(*engine_);
  ASSERT_TRUE(assets);
  EXPECT_FALSE((*assets)->parent);
}

TEST_F(InputAssetsInstallTest, ThreadsInstallingAtOnceShareOneInstallation) {
  constexpr int kThreads = 8;
  // The threads get a const engine, so installation has to fill the cell through const access.
  std::shared_ptr<const Engine> shared = engine_;
  std::atomic<int> ready{0};
  // The vector has its full size before the threads start. Each thread writes only its own
  // element, so no lock is needed.
  std::vector<SharedInputAssets> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. The spin below holds each
    // thread until all eight have arrived, which makes their installations overlap.
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      auto assets = install_chinese_input_assets(*shared);
      if (assets) got[t] = *assets;
    });
  }
  for (auto& thread : threads) thread.join();
  const SharedInputAssets stored = engine_->chinese->input_assets.load();
  ASSERT_NE(stored, nullptr);
  // A thread whose installation failed leaves a null entry, which differs from the stored pointer
  // and fails the test.
  for (const auto& assets : got) EXPECT_EQ(assets, stored);
}

TEST_F(InputAssetsInstallTest, RefusalsLeaveTheCellEmpty) {
  // The flag is raised before the call, so the derivation has to give up without storing a partial
  // result.
  CancelFlag cancel{1};
  EXPECT_EQ(install_chinese_input_assets(*engine_, &cancel).error(), "cancelled");
  EXPECT_EQ(engine_->chinese->input_assets.load(), nullptr);
  EXPECT_EQ(install_chinese_input_assets(*other_language_engine()).error(),
            "Chinese input assets require a Chinese engine");
}

TEST_F(InputAssetsInstallTest, CheckedAssetsReplaceDerivedOnesBeforeSharing) {
  ASSERT_TRUE(install_chinese_input_assets(*engine_));
  handle_ = {};  // the fixture's handle shares the engine
  // This is a new inventory object, distinct from the one the engine was built with. The later
  // pointer comparison therefore shows that replacement changes the engine's inventory together
  // with its cell.
  auto inventory = std::make_shared<const SyllableInventory>(build_syllable_inventory());
  auto loaded = load_syllable_prior(inventory, std::vector<double>(inventory->syllables.size(), -1.0));
  ASSERT_TRUE(loaded);
  auto checked = std::make_shared<const ChineseInputAssets>(std::move(*loaded));

  ASSERT_TRUE(replace_chinese_input_assets(engine_, checked));
  EXPECT_EQ(engine_->chinese->input_assets.load(), checked);
  EXPECT_EQ(engine_->chinese->inventory, inventory);
  EXPECT_EQ(install_chinese_input_assets(*engine_).value(), checked);

  // One more owner, even a const one, is enough to have the replacement refused, because a reader
  // could be using the old tables.
  std::shared_ptr<const Engine> reader = engine_;
  EXPECT_EQ(replace_chinese_input_assets(engine_, checked).error(), kEngineSharedError);
  reader.reset();
  EXPECT_EQ(replace_chinese_input_assets(other_language_engine(), checked).error(),
            "Chinese input assets require a Chinese engine");
  EXPECT_EQ(input_assets_installed_once(checked), "Chinese input assets already installed");
}

// The two routes to the assets, writing and parsing a blob or deriving in place, must agree in
// prior, open spelling scores and parent.
TEST_F(InputAssetsInstallTest, ABlobWrittenForTheEngineChecksAndMatchesTheDerivation) {
  auto blob = testdata::derive_input_asset_blob(*engine_);
  ASSERT_TRUE(blob) << blob.error();
  auto checked = check_chinese_input_asset(as_bytes(*blob), kIdentity, engine_->chinese->inventory);
  ASSERT_TRUE(checked) << checked.error();
  auto derived = install_chinese_input_assets(*engine_);
  ASSERT_TRUE(derived);
  EXPECT_EQ(checked->syllable_prior, (*derived)->syllable_prior);
  EXPECT_EQ(checked->open_spelling_scores, (*derived)->open_spelling_scores);
  EXPECT_EQ(checked->parent, (*derived)->parent);

  // The blob has to name a parent, so none can be written for an engine without an identity.
  engine_->chinese->source_identity.reset();
  EXPECT_FALSE(testdata::derive_input_asset_blob(*engine_));
}

TEST_F(InputAssetsInstallTest, AShippedBlobFillsTheEmptyCellOnce) {
  auto blob = testdata::derive_input_asset_blob(*engine_);
  ASSERT_TRUE(blob) << blob.error();

  // The blob was written under kIdentity, so an engine that now claims another identity refuses
  // it.
  engine_->chinese->source_identity = std::array<std::uint8_t, 32>{7};
  EXPECT_EQ(install_chinese_input_asset_blob(*engine_, as_bytes(*blob)).error(), "Chinese input asset parent mismatch");
  engine_->chinese->source_identity.reset();
  EXPECT_EQ(install_chinese_input_asset_blob(*engine_, as_bytes(*blob)).error(), "Chinese input asset parent mismatch");
  // Dropping the first byte makes the blob one byte short. The identity is still missing here, yet
  // the length error is reported, so length is tested before parent.
  EXPECT_EQ(install_chinese_input_asset_blob(*engine_, as_bytes(blob->substr(1))).error(),
            "invalid Chinese input asset length");
  EXPECT_EQ(engine_->chinese->input_assets.load(), nullptr);
  EXPECT_EQ(install_chinese_input_asset_blob(*other_language_engine(), as_bytes(*blob)).error(),
            "Chinese input assets require a Chinese engine");

  // The earlier refusals left the cell empty, so restoring the identity is all it takes for the
  // same blob to go in.
  engine_->chinese->source_identity = kIdentity;
  ASSERT_TRUE(install_chinese_input_asset_blob(*engine_, as_bytes(*blob)));
  const SharedInputAssets installed = engine_->chinese->input_assets.load();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->parent, kIdentity);
  EXPECT_EQ(installed->inventory, engine_->chinese->inventory);
  // Derivation accepts a cell filled from a blob and returns its content, while a second blob is
  // an error even when its bytes are the same.
  EXPECT_EQ(install_chinese_input_assets(*engine_).value(), installed);
  EXPECT_EQ(install_chinese_input_asset_blob(*engine_, as_bytes(*blob)).error(), "Chinese input assets already installed");
  EXPECT_EQ(engine_->chinese->input_assets.load(), installed);
}

}  // namespace
}  // namespace tavn
