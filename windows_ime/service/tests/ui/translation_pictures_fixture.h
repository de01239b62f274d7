// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's picture tests: Debian's fonts for the window and for the text the
// system draws in its native controls, the window made by each test in the look it wants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "gfx/window_text_services.h"
#include "translation_window_input_fixture.h"

namespace tavn::testdata {

class TranslationPicturesTest : public TranslationInputTest {
 protected:
  void install_fonts(FontFolders& folders) override { install_every_debian_font(folders); }
  bool create_at_setup() override { return false; }

  void SetUp() override {
    TranslationInputTest::SetUp();
    install_window_text_services([this] { return folders_.store(font_log_); });
  }
  void TearDown() override {
    TranslationInputTest::TearDown();
    remove_window_text_services();
  }
};

// The picture's opaque word (0xAARRGGBB) of a painter colour.
inline std::uint32_t picture_word(const Color& c) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v * 255.0F + 0.5F, 0.0F, 255.0F)); };
  return 0xFF000000U | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

}  // namespace tavn::testdata
