// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets/input_assets_preview.h"

#include <gtest/gtest.h>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/lattice_fixture.h"
#include "ime_core/zh_input_assets/input_assets_install.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {
namespace {

// Requests previews of typed keys through an engine and compares them as JSON text.
// preview_with_input_assets first installs the engine's assets if the cell is empty, then segments
// the keys, so the tests also look at the cell to see how far a refused call got. The expected
// output is either written out or taken from preview_chinese_input on the same assets. An engine
// of another language still gives a preview, with raw spans.
class InputAssetsPreviewTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"\xE4\xBD\xA0\xE5\xA5\xBD", 3, {"ni'hao"}}, {"\xE5\xA5\xBD", 5, {"hao"}}, {"\xE9\x87\x8D", 2, {"zhong"}}});
  }

  // Errors and previews both become plain text, so one comparison covers either outcome and a
  // failure prints the actual message.
  std::string json(const Result<InputPreview>& preview) const {
    if (!preview) return preview.error();
    return input_preview_json(*preview, nullptr).value_or("cancelled");
  }
};

TEST_F(InputAssetsPreviewTest, PreviewsThroughTheAssetsItInstalls) {
  // Spans are half-open key offsets that cover the input without gaps: ni is 0 to 2, the
  // apostrophe 2 to 3, and hao 3 to 6.
  EXPECT_EQ(json(preview_with_input_assets({*engine_, std::nullopt}, "ni'hao", 0, 0)),
            R"({"keys":"ni'hao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
            R"({"start":2,"end":3,"kind":"separator","text":"'"},{"start":3,"end":6,"kind":"syllable","text":"hao"}]})");
  EXPECT_NE(engine_->chinese->input_assets.load(), nullptr);
}

TEST_F(InputAssetsPreviewTest, RequestCarriesLayoutFuzzyMaskAndCorrectionSwitch) {
  // Installing first makes both sides of each comparison read the same stored assets.
  const SharedInputAssets assets = install_chinese_input_assets(*engine_).value();
  struct Case {
    const char* keys;
    std::uint32_t layout;
    FuzzyMask fuzzy;
  };
  const Case cases[] = {{"nihao", 0, 0}, {"nihoa", 0, 0}, {"zonghao", 0, fuzzy_bits::z_zh}, {"64426", 1, 0}, {"zho", 0, 0}};
  for (const Case& c : cases) {
    // Each of the five key strings runs with the switch unset, off and on, giving 15 comparisons.
    // Unset must behave as off, which value_or(false) expresses in the direct request.
    for (std::optional<bool> correction : {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
      const PreviewRequest request{c.layout, c.fuzzy, correction.value_or(false)};
      EXPECT_EQ(json(preview_with_input_assets({*engine_, correction}, c.keys, c.layout, c.fuzzy)),
                json(preview_chinese_input(*assets, c.keys, request, nullptr)))
          << c.keys;
    }
  }
  // The switch matters: a swapped pair of letters is read as a syllable only with correction on.
  EXPECT_NE(json(preview_with_input_assets({*engine_, true}, "nihoa", 0, 0)),
            json(preview_with_input_assets({*engine_, false}, "nihoa", 0, 0)));
}

TEST_F(InputAssetsPreviewTest, ErrorsPassOnUnchanged) {
  CancelFlag cancel{1};
  EXPECT_EQ(json(preview_with_input_assets({*engine_, std::nullopt}, "nihao", 0, 0, &cancel)), "cancelled");
  // Cancellation takes effect before anything is stored, so the cell is still empty for the next
  // call.
  EXPECT_EQ(engine_->chinese->input_assets.load(), nullptr);
  // The assets come first, so an unknown layout is refused by the preview after installing them.
  EXPECT_EQ(json(preview_with_input_assets({*engine_, std::nullopt}, "nihao", 3, 0)), "unknown Chinese input layout");
  EXPECT_NE(engine_->chinese->input_assets.load(), nullptr);
}

TEST_F(InputAssetsPreviewTest, AnotherLanguageShowsTheKeysUnsegmented) {
  testdata::ImlxTables tables;
  tables.language = "ug";
  tables.words = {"a"};
  tables.counts = {1};
  auto other = testdata::engine_from_tables(tables);
  // Correction is on here and has no effect. The apostrophe still splits the keys, but the parts
  // are marked raw because no syllables are looked up.
  EXPECT_EQ(json(preview_with_input_assets({*other, true}, "ni'hao", 0, 0)),
            R"({"keys":"ni'hao","spans":[{"start":0,"end":2,"kind":"raw","text":"ni"},)"
            R"({"start":2,"end":3,"kind":"separator","text":"'"},{"start":3,"end":6,"kind":"raw","text":"hao"}]})");
}

}  // namespace
}  // namespace tavn
