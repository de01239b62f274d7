// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "gfx/font_store.h"
#include "gfx/tooltip_painter.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

// Atomic because the factory and the deleter run on the painting threads while the tests read the
// counts from others.
std::atomic<int> stores_made{0};
std::atomic<int> stores_dropped{0};

// Stores over the generated fonts that count themselves in and out.
PopupFontStore counted_store() {
  // Static, so the fonts are installed once for all stores, and the folders outlast every thread
  // the tests join. Threads calling at the same time wait for the first to finish the
  // initialisation.
  static testdata::FontFolders folders;
  static const bool filled = (testdata::install_every_generated_font(folders), true);
  (void)filled;
  static NullLogSink log;
  ++stores_made;
  // The deleter counts the drop and then has to delete the store itself, as it replaces the
  // default one.
  return PopupFontStore(new FontStore(folders.store(log)), [](FontStore* store) {
    ++stores_dropped;
    delete store;
  });
}

class PopupFontStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stores_made = 0;
    stores_dropped = 0;
    // Keeps the factory in force before, which TearDown puts back so that later tests do not get
    // counted stores.
    previous_ = set_popup_font_store_factory(&counted_store);
  }
  void TearDown() override { set_popup_font_store_factory(previous_); }

  static bool paint_on_this_thread() {
    return paint_tooltip("ab", testdata::pane_colors(), 96, thread_popup_font_store()).has_value();
  }

 private:
  PopupFontStoreFactory previous_ = nullptr;
};

TEST_F(PopupFontStoreTest, TwoPaintsOnOneThreadShareOneStoreDroppedOnceWhenTheThreadEnds) {
  // A fresh thread starts without a store, whatever the test's main thread has done. The counts
  // after join include the drop made as the thread ended.
  std::thread([] {
    const FontStore* first = &thread_popup_font_store();
    EXPECT_TRUE(paint_on_this_thread());
    EXPECT_TRUE(paint_on_this_thread());
    EXPECT_EQ(&thread_popup_font_store(), first);
    EXPECT_EQ(stores_made, 1);
    EXPECT_EQ(stores_dropped, 0);
  }).join();
  EXPECT_EQ(stores_made, 1);
  EXPECT_EQ(stores_dropped, 1);
}

TEST_F(PopupFontStoreTest, AThreadThatNeverPaintedMakesNone) {
  std::thread([] {
    testdata::FontFolders folders;
    NullLogSink log;
    FontStore own = folders.store(log);
    // Painting with a store passed in must not create the thread's own one as a side effect.
    EXPECT_TRUE(paint_tooltip("ab", testdata::pane_colors(), 96, own));
  }).join();
  EXPECT_EQ(stores_made, 0);
  EXPECT_EQ(stores_dropped, 0);
}

TEST_F(PopupFontStoreTest, ThreadsPaintingAtOnceHaveAStoreEach) {
  // Without the barrier one thread could end early and the other's store could reuse its address,
  // making the pointers equal.
  std::barrier both_painted(2);
  const FontStore* stores[2] = {};
  const auto paint = [&](int i) {
    stores[i] = &thread_popup_font_store();
    EXPECT_TRUE(paint_on_this_thread());
    both_painted.arrive_and_wait();  // neither store is dropped before both are made
  };
  std::thread first(paint, 0);
  std::thread second(paint, 1);
  first.join();
  second.join();
  EXPECT_NE(stores[0], stores[1]);
  EXPECT_EQ(stores_made, 2);
  EXPECT_EQ(stores_dropped, 2);
}

// Outside the fixture, so no counting factory is set and the initial one is tested.
TEST(PopupFontStore, TheThreadsStartWithAStoreOverTheInstallationFonts) {
  std::thread([] { EXPECT_EQ(thread_popup_font_store().installation_fonts_dir(), app_fonts_dir()); }).join();
}

}  // namespace
}  // namespace tavn
