// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fonts for the row layout tests: an empty store, where every width is text_width's estimate
// (0.7 × size per ASCII code point, 1.0 × size per other one) and every ink −0.8/0.2 × size, so
// that the figures are exact; and Debian's fonts, for real Mongolian shaping.
#include <gtest/gtest.h>

#include <optional>

#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "log/log_sink.h"

namespace tavn::settings_layout::testing_fonts {

// "Mongolian" in the traditional script: six code points of U+1800–U+18AF.
inline constexpr const char* kMongolian = "\u182E\u1823\u1829\u182D\u1823\u182F";
// One code point of it.
inline constexpr const char* kMongolianLetter = "\u182E";

class EmptyFontsTest : public ::testing::Test {
 protected:
  NullLogSink log_;
  testdata::FontFolders folders_;
  FontStore fonts_{folders_.store(log_)};
};

// Debian's fonts, made on first use: installing them takes a while.
class DebianFontsTest : public ::testing::Test {
 protected:
  FontStore& fonts() {
    if (!fonts_) {
      testdata::install_every_debian_font(folders_);
      fonts_.emplace(folders_.store(log_));
    }
    return *fonts_;
  }

 private:
  NullLogSink log_;
  testdata::FontFolders folders_;
  std::optional<FontStore> fonts_;
};

}  // namespace tavn::settings_layout::testing_fonts
