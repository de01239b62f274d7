// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_row.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tavn {
namespace {

const ClipItem kClip{"hello", 1'700'000'000, false, "notepad.exe"};
const PhraseRow kPhrase{"p_abc", "hello", "hi", false};

ClipItem clip_with(void (*change)(ClipItem&)) {
  ClipItem item = kClip;
  change(item);
  return item;
}

PhraseRow phrase_with(void (*change)(PhraseRow&)) {
  PhraseRow row = kPhrase;
  change(row);
  return row;
}

struct RowCase {
  std::string_view what;
  std::optional<PanelRow> current;
  std::optional<PanelRow> pressed;
  bool unchanged;
};

TEST(RowUnchanged, ActsOnlyOnTheRowAsItWasPressed) {
  const RowCase cases[] = {
      {"same clip", kClip, kClip, true},
      {"same phrase", kPhrase, kPhrase, true},
      {"clip text changed", clip_with([](ClipItem& c) { c.text = "hellO"; }), kClip, false},
      {"clip time changed", clip_with([](ClipItem& c) { c.at += 1; }), kClip, false},
      {"clip pinned since", clip_with([](ClipItem& c) { c.pinned = true; }), kClip, false},
      {"clip source gone", clip_with([](ClipItem& c) { c.src.reset(); }), kClip, false},
      {"phrase shortcut changed", phrase_with([](PhraseRow& p) { p.shortcut = ""; }), kPhrase, false},
      {"phrase pinned since", phrase_with([](PhraseRow& p) { p.pinned = true; }), kPhrase, false},
      {"another phrase id", phrase_with([](PhraseRow& p) { p.id = "p_abd"; }), kPhrase, false},
      {"a clip where a phrase was", kClip, kPhrase, false},
      {"the row went away", std::nullopt, kClip, false},
      {"nothing was pressed", kClip, std::nullopt, false},
  };
  for (const RowCase& c : cases) {
    const std::optional<PanelRow> result = row_unchanged(c.current, c.pressed);
    ASSERT_EQ(result.has_value(), c.unchanged) << c.what;
    if (result) {
      EXPECT_EQ(*result, *c.current) << c.what;
    }
  }
}

}  // namespace
}  // namespace tavn
