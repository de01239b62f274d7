// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/overlay_leads.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ime_core/overlay/overlay_builder.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "ime_core/overlay/overlay_key_classes.h"

namespace tavn {
namespace {

// Checks which overlay words the typed keys bring up, in what order and in which tier. The fixture
// installs overlays from lines of word, reading and score, and leads() runs the lookup and reduces
// a result to its text and tier. Before that it checks the fields that are alike in all results:
// the key count and the empty readings, tokens and score. The tests then vary the match kind, the
// score, the layout, the display conversion and the blocked words. Letter keys and the other two
// layouts are tried separately, since they differ in whether overlays of other languages count.
struct Shown {
  std::string text;
  OverlayTier tier;
  friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.text << "/" << static_cast<int>(s.tier); }

class OverlayLeadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_shared<Engine>();
    engine_->lexicon.language = "zh";
    handle_ = make_engine_handle(engine_);
  }

  // One overlay per text, in order.
  void install(std::vector<std::pair<std::string, std::string>> overlays) {
    // The tests build up overlays over several calls; one that needs a fresh start resets
    // handle_.overlays first.
    for (const auto& [name, text] : overlays) prepare_overlay(handle_, name, text);
  }

  void install_other_language(std::string_view text) {
    // The handle's list is copied, extended and then replaced, so another holder of the old list
    // does not see the change.
    auto list = std::make_shared<OverlayList>(handle_.overlays ? *handle_.overlays : OverlayList{});
    list->push_back(OverlayRecord{build_overlay("latin", "latin", text, nullptr)->overlay});
    handle_.overlays = std::move(list);
  }

  // The keys as the parse holds them; apostrophes typed after a key become apostrophe positions.
  static KeyParse parse_of(std::string_view raw) {
    KeyParse parse;
    for (char c : raw) {
      if (c == '\'') {
        // The position is the number of keys so far, so "bei'jing" gives 3. An apostrophe before
        // the first key leaves no trace in the parse.
        if (!parse.keys.empty()) parse.boundaries.insert(parse.keys.size());
      } else {
        parse.keys.push_back(c);
      }
    }
    return parse;
  }

  Result<std::vector<Shown>> leads(std::string_view raw, ChineseInputLayout layout = ChineseInputLayout::letters,
                                   bool character_mode = false, const DisplayConversionTable* table = nullptr,
                                   const CancelFlag* cancel = nullptr) {
    RealtimeQuery query;
    query.keys = raw;
    query.layout = layout;
    query.character_mode = character_mode;
    auto got = overlay_leads(handle_, parse_of(raw), query, table, cancel);
    if (!got) return fail(got.error());
    std::vector<Shown> shown;
    for (const OverlayLead& lead : *got) {
      // The count covers the raw input, so an apostrophe that the parse dropped is still included:
      // "'beijing" counts 8.
      EXPECT_EQ(lead.candidate.key_count, raw.size()) << lead.candidate.text;
      EXPECT_FALSE(lead.candidate.readings || lead.candidate.tokens);
      EXPECT_EQ(lead.candidate.ui_score, 0.0);
      shown.push_back({lead.candidate.text, lead.tier});
    }
    return shown;
  }

  // Kept beside the handle so that a test can still add blocked words to the engine after SetUp.
  std::shared_ptr<Engine> engine_;
  EngineHandle handle_;
};

constexpr OverlayTier kFront = OverlayTier::before_native;
constexpr OverlayTier kAfterFirst = OverlayTier::after_first_main;
constexpr OverlayTier kNearEnd = OverlayTier::near_end;

TEST(PackCharClasses, PacksFourClassesPerByteBesideTheFoldedText) {
  // The v after j is turned into u and marked as folded, while the v after l stays, because "lv"
  // is a spelling of its own.
  PackedCharClasses packed = pack_char_classes("jvlv2x'");
  EXPECT_EQ(packed.text, "julv2x'");
  EXPECT_EQ(packed.count, 7u);
  ASSERT_EQ(packed.packed.size(), 2u);
  const KeyCharClass want[] = {KeyCharClass::letter, KeyCharClass::folded_v, KeyCharClass::letter,
                               KeyCharClass::letter, KeyCharClass::digit,    KeyCharClass::letter,
                               KeyCharClass::other};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(packed.at(i), want[i]) << i;
  // Key 1 (folded) in bits 2-3 of the first byte, key 4 (digit) in bits 0-1 of the second.
  EXPECT_EQ(packed.packed[0], 0b00'00'01'00);
  // From the low bits up: digit 10, letter 00, other 11. Seven classes fill one byte and three
  // quarters, and the two bits left over stay 0.
  EXPECT_EQ(packed.packed[1], 0b11'00'10);
  EXPECT_TRUE(pack_char_classes("").packed.empty());
}

TEST_F(OverlayLeadsTest, TiersFollowScoreAndMatchKind) {
  // 100000 and 99999 lie on either side of the score that a full match needs for the front tier.
  // 北京人 has the highest score but is matched by a prefix, so it stays near the end.
  install({{"hot", "北京\tbei jing\t100000\n背景\tbei jing\t99999\n北京人\tbei jing ren\t500000\n"
                   "贝\tbei\t7\n"}});
  // Exact matches by score, then the prefix match whatever its score.
  EXPECT_EQ(leads("beijing").value(),
            (std::vector<Shown>{{"北京", kFront}, {"背景", kAfterFirst}, {"北京人", kNearEnd}}));
  // Initials of the two-syllable words; the longer word is no match.
  EXPECT_EQ(leads("bj").value(), (std::vector<Shown>{{"北京", kFront}, {"背景", kAfterFirst}}));
  // Digit keys: exact, then a prefix match needs two keys.
  EXPECT_EQ(leads("2345464", ChineseInputLayout::digits).value(),
            (std::vector<Shown>{{"北京", kFront}, {"背景", kAfterFirst}, {"北京人", kNearEnd}}));
  EXPECT_EQ(leads("25", ChineseInputLayout::digits).value(),
            (std::vector<Shown>{{"北京", kFront}, {"背景", kAfterFirst}}));
  // The keys spell "beiji", a mere prefix of all three readings, so the order is by score alone
  // and 100000 no longer lifts 北京 to the front.
  EXPECT_EQ(leads("23454", ChineseInputLayout::digits).value(),
            (std::vector<Shown>{{"北京人", kNearEnd}, {"北京", kNearEnd}, {"背景", kNearEnd}}));
}

TEST_F(OverlayLeadsTest, NothingInCharacterModeAfterAnApostropheOrWithoutEntries) {
  EXPECT_TRUE(leads("beijing").value().empty());  // no overlay at all
  // This overlay has a header line but no words, which must act like having no overlay.
  install({{"empty", "#name=x\n"}});
  EXPECT_TRUE(leads("beijing").value().empty());
  install({{"hot", "北京\tbei jing\t5\n"}});
  EXPECT_EQ(leads("beijing").value().size(), 1u);
  EXPECT_TRUE(leads("beijing", ChineseInputLayout::letters, true).value().empty());
  EXPECT_TRUE(leads("bei'jing").value().empty());
  // An apostrophe before the first key is no apostrophe position.
  EXPECT_EQ(leads("'beijing").value().size(), 1u);
}

TEST_F(OverlayLeadsTest, OneDigitKeyMatchesOnlyExactly) {
  install({{"hot", "啊\ta\t5\n爸爸\tba ba\t9\n"}});
  // 2 also begins the reading of 爸爸, which is 2222 on digit keys, but one key is too short for a
  // prefix match, so the word stays out despite its higher score.
  EXPECT_EQ(leads("2", ChineseInputLayout::digits).value(), (std::vector<Shown>{{"啊", kAfterFirst}}));
  EXPECT_EQ(leads("22", ChineseInputLayout::digits).value(), (std::vector<Shown>{{"爸爸", kAfterFirst}}));  // initials
  EXPECT_EQ(leads("222", ChineseInputLayout::digits).value(), (std::vector<Shown>{{"爸爸", kNearEnd}}));    // prefix
}

// When two overlays hold the same text, the score decides first and the match kind breaks a tie.
// The winner brings its own tier along: a prefix at 60 beats the exact match at 50 and so moves
// the word near the end.
TEST_F(OverlayLeadsTest, ASharedTextKeepsTheBetterMatch) {
  struct Case {
    std::string second;  // the second overlay's line for 北
    Shown want;
  };
  // Against the digit keys 234 the first overlay's [bei] is exact (score 50).
  const Case cases[] = {
      {"北\tbei jing\t50", {"北", kAfterFirst}},   // a prefix of equal score loses
      {"北\tbei jing\t60", {"北", kNearEnd}},      // a greater score wins
      {"北\tbei\t40", {"北", kAfterFirst}},
      {"北\tbei\t200000", {"北", kFront}},
  };
  for (const Case& c : cases) {
    // Without the reset the overlays of the earlier cases would compete as well.
    handle_.overlays.reset();
    install({{"a", "北\tbei\t50"}, {"b", c.second}});
    EXPECT_EQ(leads("234", ChineseInputLayout::digits).value(), std::vector<Shown>{c.want}) << c.second;
  }
  // Paired-letter keys: initials of equal score beat a prefix, whichever came first.
  handle_.overlays.reset();
  install({{"a", "北京\tbjx\t50"}, {"b", "北京\tbei jing\t50"}});
  EXPECT_EQ(leads("bj", ChineseInputLayout::paired_letters).value(), (std::vector<Shown>{{"北京", kAfterFirst}}));
  // Now a prefix match stands after the initials match too, so both orders of arrival are covered.
  install({{"c", "北京\tbjx\t50"}});
  EXPECT_EQ(leads("bj", ChineseInputLayout::paired_letters).value(), (std::vector<Shown>{{"北京", kAfterFirst}}));
}

TEST_F(OverlayLeadsTest, OtherLanguagesAreIgnoredUnderDigitAndPairedKeys) {
  install_other_language("beta\tbei\t5\n");
  EXPECT_TRUE(leads("234", ChineseInputLayout::digits).value().empty());
  EXPECT_TRUE(leads("beu", ChineseInputLayout::paired_letters).value().empty());
  // Letter keys go through the engine's matcher, which reads every overlay.
  EXPECT_EQ(leads("bei").value(), (std::vector<Shown>{{"beta", kAfterFirst}}));
  // With a Chinese overlay added, the digit and paired layouts find its word and still leave out
  // "beta": the other language is skipped, not the whole lookup.
  install({{"hot", "杯\tbei\t5\n"}});
  EXPECT_EQ(leads("234", ChineseInputLayout::digits).value(), (std::vector<Shown>{{"杯", kAfterFirst}}));
  EXPECT_EQ(leads("beu", ChineseInputLayout::paired_letters).value(), (std::vector<Shown>{{"杯", kAfterFirst}}));
}

TEST_F(OverlayLeadsTest, CatalogWordsAndRepeatedShownTextsAreNotOffered) {
  install({{"hot", "北京\tbei jing\t9\n背景\tbei jing\t8\n后\thou\t7\n後\thou\t6\n"}});
  DisplayConversionTable table;
  table.s2t_map.emplace("背", "揹");
  table.s2t_map.emplace("后", "後");
  engine_->assets.block.blocked_words.insert("北京");
  // 背景 is shown as 揹景 under the table, so the block applies to the converted text. Without the
  // table the same word is offered.
  engine_->assets.block.blocked_words.insert("揹景");
  EXPECT_EQ(leads("beijing", ChineseInputLayout::letters, false, &table).value(), std::vector<Shown>{});
  EXPECT_EQ(leads("beijing").value(), (std::vector<Shown>{{"背景", kAfterFirst}}));
  // 后 is converted to 後 and then equals the next entry, so the text appears once. Without the
  // table the two texts differ and both stay.
  EXPECT_EQ(leads("hou", ChineseInputLayout::letters, false, &table).value(),
            (std::vector<Shown>{{"後", kAfterFirst}}));
  EXPECT_EQ(leads("hou").value(), (std::vector<Shown>{{"后", kAfterFirst}, {"後", kAfterFirst}}));
}

TEST_F(OverlayLeadsTest, Cancelled) {
  install({{"hot", "北京\tbei jing\t9\n"}});
  CancelFlag cancel{1};
  // All three layouts are tried because letter keys take a different path through the lookup than
  // the other two.
  for (const auto layout : {ChineseInputLayout::letters, ChineseInputLayout::digits, ChineseInputLayout::paired_letters}) {
    EXPECT_EQ(leads("bei", layout, false, nullptr, &cancel).error(), "cancelled") << static_cast<std::uint32_t>(layout);
  }
}

}  // namespace
}  // namespace tavn
