// SPDX-License-Identifier: Apache-2.0
// Typo variants per language: confusion tables, key map, left-out letters, edits and the limits.
#include "ime_core/engine/typo_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine_fixture/engine_from_tables.h"
#include "index_test_support.h"

namespace tavn {
namespace {

using index_test::cps;

// Runs typo_variants and is_disharmonic against small engines and checks which guesses come back,
// at what cost and in what order. handle_for turns an Options value and an optional setup callback
// into an EngineHandle; a test passes that handle and a typed text to typo_variants, then searches
// the result through find_variant or has_variant. The engine's lexicon holds the single word "x",
// so the expected guesses follow from language rules, key map and switches rather than from known
// words. Extra engine data such as a key map has to be set in the callback, which runs before the
// handle is made.
struct Options {
  bool correction = true;
  // Many tests turn this off to isolate the language rules: doubling a letter belongs to the edits
  // and can build the same text as a rule under test.
  bool edits = true;
  bool latin_substitutions = true;
  bool latin_insertions = true;
};

// Builds a fresh engine per call, so a setup callback in one test can't leak into another. With
// default arguments all four switches are on and the engine keeps just its table data.
EngineHandle handle_for(std::string language, Options options = {},
                        const std::function<void(Engine&)>& setup = {}) {
  testdata::ImlxTables tables = index_test::lexicon_tables(std::move(language), {{"x", 1}});
  std::shared_ptr<Engine> engine = testdata::engine_from_tables(tables);
  // An empty std::function converts to false; calling it would throw std::bad_function_call, so
  // the default argument needs this check.
  if (setup) setup(*engine);
  EngineHandle handle = make_engine_handle(engine);
  handle.options[kOptionTypoCorrection] = options.correction;
  handle.options[kOptionTypoEdits] = options.edits;
  handle.options[kOptionLatinSubstitutions] = options.latin_substitutions;
  handle.options[kOptionLatinInsertions] = options.latin_insertions;
  return handle;
}

// An mvf engine with one translit key, which switches its Latin rules on.
void give_translit_key(Engine& engine) {
  // What matters is that the list is not empty: the texts typed in the Latin tests don't contain
  // "key".
  KeyListBuilder builder;
  builder.add("key", 0);
  engine.translit_keys = TranslitKeyList(builder.finish().value());
}

// Returns the first match in list order, or null. The pointer refers into the caller's vector, so
// with a temporary vector it may be used only within the same full expression, as in the
// comparisons with nullptr below.
const TypoVariant* find_variant(const std::vector<TypoVariant>& variants, std::string_view text) {
  auto it = std::find_if(variants.begin(), variants.end(), [&](const TypoVariant& v) { return v.text == text; });
  return it == variants.end() ? nullptr : &*it;
}

// Compares the cost exactly, which suits costs that equal a plain literal. Where a cost grows by
// steps, as in 0.46 or 0.47, the tests use EXPECT_DOUBLE_EQ instead, since a sum of doubles may
// differ from the literal in its last bits.
testing::AssertionResult has_variant(const std::vector<TypoVariant>& variants, std::string_view text, double cost) {
  const TypoVariant* found = find_variant(variants, text);
  if (found == nullptr) return testing::AssertionFailure() << "no variant " << text;
  if (found->cost != cost) return testing::AssertionFailure() << text << " costs " << found->cost << ", not " << cost;
  return testing::AssertionSuccess();
}

TEST(TypoVariants, NothingWithoutTheMasterSwitchOrForOneCharacter) {
  EXPECT_TRUE(typo_variants(handle_for("mn_cyrl", {.correction = false}), "ото", true).empty());
  // This letter takes two bytes in UTF-8, so an empty result shows that length is counted in
  // characters, not bytes.
  EXPECT_TRUE(typo_variants(handle_for("mn_cyrl"), "о", true).empty());
  EXPECT_TRUE(typo_variants(handle_for("zh"), "", true).empty());
}

// Compares the whole list, so an extra guess fails too. Both о letters have a confusion row to ө
// at 0.3, and т has none. The equal costs are ordered by text: о (U+043E) sorts before ө (U+04E9),
// so "отө" precedes "өто". Swapping the last pair, т and о, gives "оот" at 0.6; a swap of the
// first pair would give "тоо", which is absent while edits are off.
TEST(TypoVariants, MongolianCyrillicWithoutEditsSwapsOnlyTheLastPair) {
  const auto variants = typo_variants(handle_for("mn_cyrl", {.edits = false}), "ото", false);
  const std::vector<TypoVariant> expected = {{"отө", 0.3}, {"өто", 0.3}, {"оот", 0.6}};
  EXPECT_EQ(variants, expected);
}

// Samples the rules with two-letter texts in which one letter is replaced, at either position. In
// the Tibetan rows a letter and its subjoined form lie 0x50 apart: U+0F40 becomes U+0F90, and
// U+0FB9 goes back to U+0F69.
TEST(TypoVariants, ConfusionTablesOfEachLanguage) {
  struct Case {
    const char* language;
    std::string typed;
    std::string variant;
    double cost;
  };
  const Case cases[] = {
      {"mn_cyrl", "хэл", "кэл", 0.45},
      {"mn_cyrl", "бий", "бии", 0.35},
      {"kk_arab", cps({0x062D, 0x0627}), cps({0x06BE, 0x0627}), 0.35},
      {"kk_arab", cps({0x0634, 0x0627}), cps({0x0633, 0x0627}), 0.45},
      {"mvf", cps({0x1832, 0x1823}), cps({0x1833, 0x1823}), 0.35},
      {"mvf", cps({0x1832, 0x1823}), cps({0x1832, 0x1824}), 0.3},
      {"ug", cps({0x062C, 0x0628}), cps({0x0698, 0x0628}), 0.45},
      {"ug", cps({0x062C, 0x0628}), cps({0x0686, 0x0628}), 0.45},
      {"ug", cps({0x0628, 0x06D5}), cps({0x0628, 0x0627}), 0.35},
      {"bo", cps({0x0F40, 0x0F41}), cps({0x0F40, 0x0F40}), 0.35},
      {"bo", cps({0x0F40, 0x0F41}), cps({0x0F90, 0x0F41}), 0.4},
      {"bo", cps({0x0F40, 0x0FB9}), cps({0x0F40, 0x0F69}), 0.4},
      {"bo", cps({0x0F40, 0x0F72}), cps({0x0F40, 0x0F74}), 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(has_variant(typo_variants(handle_for(c.language, {.edits = false}), c.typed, false), c.variant, c.cost))
        << c.language;
  }
  // One-way rows stay one way, and U+0F48 has no subjoined pair.
  const auto tibetan = typo_variants(handle_for("bo", {.edits = false}), cps({0x0F40, 0x0F74}), false);
  // The opposite direction, U+0F72 to U+0F74, is among the cases above at 0.5, so a table read
  // both ways would fail here.
  EXPECT_EQ(find_variant(tibetan, cps({0x0F40, 0x0F72})), nullptr);
  // U+0F98 is U+0F48 plus 0x50, the text that would appear if the offset were applied to the whole
  // range without an exception.
  EXPECT_EQ(find_variant(typo_variants(handle_for("bo", {.edits = false}), cps({0x0F40, 0x0F48}), false),
                         cps({0x0F40, 0x0F98})),
            nullptr);
}

// Every row of each language's confusion table: the letter before a filler that no row names.
TEST(TypoVariants, EveryConfusionRowOfEachLanguage) {
  struct Row {
    char32_t from, to;
    double cost;
  };
  struct Table {
    const char* language;
    // Brings the typed text to two characters, since a single one yields no guesses, and has no
    // row itself, so the substitution under test can come from the first letter alone.
    char32_t filler;
    std::vector<Row> rows;
  };
  const Table tables[] = {
      {"mn_cyrl", U'т', {{U'о', U'ө', 0.3}, {U'ө', U'о', 0.3}, {U'у', U'ү', 0.3}, {U'ү', U'у', 0.3},
                          {U'е', U'э', 0.35}, {U'э', U'е', 0.35}, {U'и', U'й', 0.35}, {U'й', U'и', 0.35},
                          {U'ь', U'ъ', 0.4}, {U'ъ', U'ь', 0.4}, {U'х', U'к', 0.45}, {U'к', U'х', 0.45}}},
      {"kk_arab", 0x062F, {{0x062D, 0x06BE, 0.35}, {0x06BE, 0x062D, 0.35}, {0x0639, 0x063A, 0.35},
                           {0x063A, 0x0639, 0.35}, {0x063A, 0x06AF, 0.4},  {0x0642, 0x0643, 0.4},
                           {0x0643, 0x0642, 0.4},  {0x06AF, 0x063A, 0.4},  {0x0627, 0x06D5, 0.4},
                           {0x06D5, 0x0627, 0.4},  {0x06C7, 0x06C6, 0.4},  {0x06C6, 0x06C7, 0.4},
                           {0x064A, 0x0649, 0.4},  {0x0649, 0x064A, 0.4},  {0x0628, 0x067E, 0.45},
                           {0x067E, 0x0628, 0.45}, {0x062C, 0x0686, 0.45}, {0x0686, 0x062C, 0.45},
                           {0x0633, 0x0634, 0.45}, {0x0634, 0x0633, 0.45}}},
      {"mvf", 0x1828, {{0x1823, 0x1824, 0.3},  {0x1824, 0x1823, 0.3},  {0x1825, 0x1826, 0.3},
                       {0x1826, 0x1825, 0.3},  {0x1832, 0x1833, 0.35}, {0x1833, 0x1832, 0.35},
                       {0x182C, 0x182D, 0.35}, {0x182D, 0x182C, 0.35}, {0x1834, 0x1835, 0.4},
                       {0x1835, 0x1834, 0.4},  {0x1836, 0x1822, 0.4},  {0x1822, 0x1836, 0.4},
                       {0x1820, 0x1821, 0.45}, {0x1821, 0x1820, 0.45}}},
      {"ug", 0x062F, {{0x06D5, 0x06D0, 0.35}, {0x06D5, 0x0627, 0.35}, {0x06D0, 0x06D5, 0.35},
                      {0x06D0, 0x0649, 0.35}, {0x0627, 0x06D5, 0.35}, {0x0649, 0x06D0, 0.35},
                      {0x0649, 0x064A, 0.4},  {0x06C7, 0x06C8, 0.35}, {0x06C8, 0x06C7, 0.35},
                      {0x06C8, 0x06C6, 0.35}, {0x0648, 0x06C6, 0.35}, {0x06C6, 0x0648, 0.35},
                      {0x06C6, 0x06C8, 0.35}, {0x062D, 0x06BE, 0.35}, {0x064A, 0x0649, 0.4},
                      {0x0642, 0x0643, 0.4},  {0x0643, 0x0642, 0.4},  {0x063A, 0x06AF, 0.4},
                      {0x06AF, 0x063A, 0.4},  {0x0628, 0x067E, 0.45}, {0x067E, 0x0628, 0.45},
                      {0x062C, 0x0686, 0.45}, {0x062C, 0x0698, 0.45}, {0x0686, 0x062C, 0.45},
                      {0x0698, 0x062C, 0.45}, {0x0633, 0x0634, 0.45}, {0x0634, 0x0633, 0.45}}},
  };
  // Fourteen rows are written out: twelve form two-way pairs, and the last two run one way. The
  // loop below adds the rows that follow from the 0x50 offset.
  std::vector<Row> tibetan = {{0x0F40, 0x0F41, 0.35}, {0x0F41, 0x0F40, 0.35}, {0x0F45, 0x0F46, 0.35},
                              {0x0F46, 0x0F45, 0.35}, {0x0F4F, 0x0F50, 0.35}, {0x0F50, 0x0F4F, 0.35},
                              {0x0F54, 0x0F55, 0.35}, {0x0F55, 0x0F54, 0.35}, {0x0F59, 0x0F5A, 0.35},
                              {0x0F5A, 0x0F59, 0.35}, {0x0F60, 0x0F68, 0.4},  {0x0F68, 0x0F60, 0.4},
                              {0x0F72, 0x0F74, 0.5},  {0x0F7C, 0x0F72, 0.5}};
  for (char32_t letter = 0x0F40; letter <= 0x0F69; ++letter) {
    if (letter == 0x0F48) continue;
    tibetan.push_back({letter, letter + 0x50, 0.4});
    tibetan.push_back({letter + 0x50, letter, 0.4});
  }
  // U+0F40 to U+0F69 is 42 letters; without U+0F48 that leaves 41, in two directions 82, and with
  // the 14 rows above 96. The check stops the test if the generated list is short, which would
  // otherwise pass with rows untested.
  ASSERT_EQ(tibetan.size(), 96u);
  std::vector<Table> all(std::begin(tables), std::end(tables));
  all.push_back({"bo", 0x0F0B, tibetan});

  for (const Table& table : all) {
    const EngineHandle handle = handle_for(table.language, {.edits = false});
    for (const Row& row : table.rows) {
      const auto variants = typo_variants(handle, cps({row.from, table.filler}), true);
      // The message prints the code point in hexadecimal. The cast is needed because C++20 deletes
      // stream output of char32_t to a narrow stream.
      EXPECT_TRUE(has_variant(variants, cps({row.to, table.filler}), row.cost))
          << table.language << " U+" << std::hex << static_cast<std::uint32_t>(row.from);
    }
  }
}

TEST(TypoVariants, UyghurHamzaInFrontAndBeforeEachLaterVowel) {
  // ا ب ا ئ ا : hamza in front, before the vowel at 2, not before the vowel at 4 (it follows ئ).
  const std::string typed = cps({0x0627, 0x0628, 0x0627, 0x0626, 0x0627});
  const auto variants = typo_variants(handle_for("ug", {.edits = false}), typed, true);
  EXPECT_TRUE(has_variant(variants, cps({0x0626, 0x0627, 0x0628, 0x0627, 0x0626, 0x0627}), 0.3));
  EXPECT_TRUE(has_variant(variants, cps({0x0627, 0x0628, 0x0626, 0x0627, 0x0626, 0x0627}), 0.3));
  // Before the vowel at 4 only the vowel insertion puts a second ئ, at its own cost.
  const TypoVariant* doubled = find_variant(variants, cps({0x0627, 0x0628, 0x0627, 0x0626, 0x0626, 0x0627}));
  // Must be a fatal check, because the next line dereferences the pointer.
  ASSERT_NE(doubled, nullptr);
  // The cost tells the two rules apart: the hamza rule would give 0.3. An insertion at the end,
  // position 5, costs 0.45, and position 4 is one step of 0.01 nearer the start.
  EXPECT_DOUBLE_EQ(doubled->cost, 0.46);
  // A consonant at the start gets no hamza in front.
  const auto consonant = typo_variants(handle_for("ug", {.edits = false}), cps({0x0628, 0x062F}), true);
  EXPECT_EQ(find_variant(consonant, cps({0x0626, 0x0628, 0x062F})), nullptr);
}

// Unlike in Uyghur, a text that starts with a consonant does get the sign in front. The second
// call turns edits off, because doubling the first letter would also produce U+0674 twice and hide
// whether the rule held back.
TEST(TypoVariants, KazakhHighHamzaInFrontUnlessAlreadyThere) {
  const auto variants = typo_variants(handle_for("kk_arab"), cps({0x062F, 0x062F}), false);
  EXPECT_TRUE(has_variant(variants, cps({0x0674, 0x062F, 0x062F}), 0.3));
  const auto with_hamza = typo_variants(handle_for("kk_arab", {.edits = false}), cps({0x0674, 0x062F}), false);
  EXPECT_EQ(find_variant(with_hamza, cps({0x0674, 0x0674, 0x062F})), nullptr);
}

TEST(TypoVariants, TibetanSuffixSaBeforeEachTshegAndAtTheEnd) {
  const auto variants = typo_variants(handle_for("bo", {.edits = false}), cps({0x0F40, 0x0F0B, 0x0F41}), false);
  EXPECT_TRUE(has_variant(variants, cps({0x0F40, 0x0F66, 0x0F0B, 0x0F41}), 0.4));
  EXPECT_TRUE(has_variant(variants, cps({0x0F40, 0x0F0B, 0x0F41, 0x0F66}), 0.4));
  // Not after a syllable that already ends in SA, nor after a tsheg.
  const auto ending_sa = typo_variants(handle_for("bo", {.edits = false}), cps({0x0F40, 0x0F66, 0x0F0B, 0x0F0B}), false);
  // The three checks cover the places where SA could be added: before the first tsheg, where SA
  // already stands; between the two tshegs, where the syllable is empty; and at the end, after a
  // tsheg. Edits stay off since doubling the typed SA would build the first of these texts.
  EXPECT_EQ(find_variant(ending_sa, cps({0x0F40, 0x0F66, 0x0F66, 0x0F0B, 0x0F0B})), nullptr);
  EXPECT_EQ(find_variant(ending_sa, cps({0x0F40, 0x0F66, 0x0F0B, 0x0F66, 0x0F0B})), nullptr);
  EXPECT_EQ(find_variant(ending_sa, cps({0x0F40, 0x0F66, 0x0F0B, 0x0F0B, 0x0F66})), nullptr);
}

TEST(TypoVariants, MongolianVowelSeparatorBeforeAFinalA) {
  const auto variants = typo_variants(handle_for("mvf", {.edits = false}), cps({0x1828, 0x1820}), false);
  EXPECT_TRUE(has_variant(variants, cps({0x1828, 0x180E, 0x1820}), 0.3));
  // With edits on, doubling U+180E would give the text that must be absent, so they are off here.
  const auto separated = typo_variants(handle_for("mvf", {.edits = false}), cps({0x1828, 0x180E, 0x1820}), false);
  EXPECT_EQ(find_variant(separated, cps({0x1828, 0x180E, 0x180E, 0x1820})), nullptr);
}

// For a text of n letters, a vowel put at position p costs 0.45 + 0.01 * (n - p). With n = 3 that
// is 0.45 at the end, 0.46 at position 2 and 0.47 at position 1.
TEST(TypoVariants, VowelInsertionCostsGrowTowardsTheStart) {
  const std::string d = cps({0x062F});
  const auto variants = typo_variants(handle_for("kk_arab", {.edits = false}), d + d + d, true);
  const std::string alef = cps({0x0627});
  EXPECT_TRUE(has_variant(variants, d + d + d + alef, 0.45));
  EXPECT_DOUBLE_EQ(find_variant(variants, d + d + alef + d)->cost, 0.46);
  EXPECT_DOUBLE_EQ(find_variant(variants, d + alef + d + d)->cost, 0.47);
  // Position 0 is never used for a vowel.
  EXPECT_EQ(find_variant(variants, alef + d + d + d), nullptr);
}

TEST(TypoVariants, KeyMapSubstitutionsKeepTheLowestCostAndObeyTheHarmonyFilter) {
  auto keymap = [](Engine& engine) {
    // The letter д is listed twice, the dearer entry first, so that taking the first entry instead
    // of the cheapest would give 0.7. The letter т has no confusion row, so its replacements below
    // can come from this map alone.
    engine.assets.keymap_alternatives[U'т'] = {{U'д', 0.7}, {U'е', 0.2}, {U'д', 0.2}, {U'о', 0.25}};
  };
  // A harmonic back-vowel text: the front е would mix the classes and is dropped.
  const auto back = typo_variants(handle_for("mn_cyrl", {}, keymap), "ата", false);
  EXPECT_TRUE(has_variant(back, "ада", 0.2));
  EXPECT_TRUE(has_variant(back, "аоа", 0.25));
  EXPECT_EQ(find_variant(back, "аеа"), nullptr);
  // A text that already mixes them loses nothing.
  const auto mixed = typo_variants(handle_for("mn_cyrl", {}, keymap), "атэ", false);
  // Here а is a back and э a front vowel, so the typed text is disharmonic already and the filter
  // that dropped "аеа" lets the same front е through.
  EXPECT_TRUE(has_variant(mixed, "аеэ", 0.2));
  // Without the second switch the key map is not read at all.
  const auto off = typo_variants(handle_for("mn_cyrl", {.edits = false}, keymap), "ата", false);
  EXPECT_EQ(find_variant(off, "ада"), nullptr);
  // Confusion-table rows are never filtered, even when they break the harmony.
  const auto confusion = typo_variants(handle_for("mn_cyrl", {}, keymap), "ото", false);
  EXPECT_TRUE(has_variant(confusion, "өто", 0.3));
}

TEST(TypoVariants, TheTypedTextItselfIsNeverAVariant) {
  // Mapping a letter to itself makes a substitution that rebuilds "ab" at 0.1, below the other
  // costs in these tests, so it would lead the list if it weren't removed.
  auto identity = [](Engine& engine) { engine.assets.keymap_alternatives[U'a'] = {{U'a', 0.1}}; };
  const auto variants = typo_variants(handle_for("zh", {}, identity), "ab", true);
  EXPECT_EQ(find_variant(variants, "ab"), nullptr);
  // Keeps the check above from passing on an empty list.
  EXPECT_FALSE(variants.empty());
}

// Dropping a letter normally costs 0.85, but 0.35 when its neighbour is the same, as with the b
// pair. Swapping costs 0.6 for the last pair and 0.9 for an earlier one.
TEST(TypoVariants, EditsDoubleDropAndSwapWithTheirCosts) {
  const auto variants = typo_variants(handle_for("zh"), "abbc", true);
  EXPECT_TRUE(has_variant(variants, "aabbc", 0.35));
  EXPECT_TRUE(has_variant(variants, "abc", 0.35));  // dropping one of a doubled pair
  EXPECT_TRUE(has_variant(variants, "bbc", 0.85));
  EXPECT_TRUE(has_variant(variants, "abcb", 0.6));  // the last pair
  EXPECT_TRUE(has_variant(variants, "babc", 0.9));
  // Equal neighbours are not swapped.
  EXPECT_EQ(std::count_if(variants.begin(), variants.end(), [](const TypoVariant& v) { return v.text == "abbc"; }), 0);
  // Primary guesses come before the dropped and swapped letters, whatever the costs.
  const auto first_edit = std::find_if(variants.begin(), variants.end(), [](const TypoVariant& v) { return v.text == "abc"; });
  // Lengths identify the tiers: a doubling of "abbc" has five letters, a swap four and a drop
  // three. "abc" at 0.35 is the cheapest of the second tier and so marks where it begins, although
  // "aabbc" costs the same.
  EXPECT_TRUE(std::all_of(first_edit, variants.end(), [](const TypoVariant& v) { return v.text.size() <= 4; }));
  EXPECT_TRUE(std::all_of(variants.begin(), first_edit, [](const TypoVariant& v) { return v.text.size() == 5; }));
}

TEST(TypoVariants, PrimaryLimitDependsOnWideAndTheLanguage) {
  // Ten letters: ten doublings in the primary tier, ten drops and nine swaps after them.
  const std::string typed = "abcdefghij";
  // Doubling is the one edit that lengthens the ten-letter text, so a size of 11 picks out the
  // primary tier.
  auto primary_count = [](const std::vector<TypoVariant>& variants) {
    return std::count_if(variants.begin(), variants.end(), [](const TypoVariant& v) { return v.text.size() == 11; });
  };
  const auto narrow = typo_variants(handle_for("zh"), typed, false);
  EXPECT_EQ(primary_count(narrow), 8);
  // The narrow limit cuts the ten doublings to eight but leaves the ten drops and nine swaps
  // whole, 27 in all.
  EXPECT_EQ(narrow.size(), 8u + 10u + 9u);
  const auto wide = typo_variants(handle_for("zh"), typed, true);
  EXPECT_EQ(primary_count(wide), 10);
  // Each tier is in cost order, equal costs in text order.
  for (const auto* list : {&narrow, &wide}) {
    // Stops at eight because the ninth entry of the narrow list already belongs to the next tier,
    // where text order starts again. The doublings cost the same, so their texts must ascend:
    // "aabcdefghij", then "abbcdefghij".
    for (std::size_t i = 1; i < 8; ++i) EXPECT_LT((*list)[i - 1].text, (*list)[i].text);
  }
  // A language with a confusion table keeps up to 32 without wide.
  std::string long_ug;
  // Twelve equal consonants leave nothing to substitute and no pair worth swapping, so the list is
  // filled by vowel insertions at many positions, enough to reach the limit.
  for (int i = 0; i < 12; ++i) long_ug += cps({0x062F});
  EXPECT_EQ(typo_variants(handle_for("ug", {.edits = false}), long_ug, false).size(), 32u);
}

TEST(TypoVariants, LatinRulesOfTheMongolianScriptEngine) {
  const auto variants = typo_variants(handle_for("mvf", {.edits = false}, give_translit_key), "tog", false);
  EXPECT_TRUE(has_variant(variants, "dog", 0.4));
  EXPECT_TRUE(has_variant(variants, "tug", 0.4));
  EXPECT_TRUE(has_variant(variants, "toh", 0.4));
  EXPECT_TRUE(has_variant(variants, "toga", 0.45));
  // The step cost is the same as for vowels: three letters with the insertion at position 1 give
  // 0.45 + 2 * 0.01.
  EXPECT_DOUBLE_EQ(find_variant(variants, "tqog")->cost, 0.47);
  // Both q rows apply.
  const auto q = typo_variants(handle_for("mvf", {.edits = false}, give_translit_key), "aqa", false);
  EXPECT_TRUE(has_variant(q, "ava", 0.4));
  EXPECT_TRUE(has_variant(q, "aca", 0.4));

  // Each switch, the key table, the length and the letters-only rule.
  EXPECT_EQ(find_variant(typo_variants(handle_for("mvf", {.edits = false, .latin_substitutions = false}, give_translit_key),
                                       "tog", false),
                         "dog"),
            nullptr);
  EXPECT_EQ(find_variant(typo_variants(handle_for("mvf", {.edits = false, .latin_insertions = false}, give_translit_key),
                                       "tog", false),
                         "toga"),
            nullptr);
  EXPECT_EQ(find_variant(typo_variants(handle_for("mvf", {.edits = false}), "tog", false), "dog"), nullptr);
  // Two letters are too short for the Latin rules, although the general minimum is met; "tog" with
  // three gets them.
  EXPECT_EQ(find_variant(typo_variants(handle_for("mvf", {.edits = false}, give_translit_key), "to", false), "do"), nullptr);
  EXPECT_EQ(find_variant(typo_variants(handle_for("mvf", {.edits = false}, give_translit_key), "to1g", false), "do1g"),
            nullptr);
  // The key table alone doesn't enable the Latin rules: the language has to be mvf as well.
  EXPECT_EQ(find_variant(typo_variants(handle_for("ug", {.edits = false}, give_translit_key), "tog", false), "dog"), nullptr);
}

// "aabc" arises twice, by doubling a at 0.35 and by inserting a at position 1 at 0.47. The two
// merge into one entry at the lower cost.
TEST(TypoVariants, AnInsertionAlsoGuessedAsADoublingIsListedOnceInThePrimaryTier) {
  const auto variants = typo_variants(handle_for("mvf", {}, give_translit_key), "abc", false);
  EXPECT_EQ(std::count_if(variants.begin(), variants.end(), [](const TypoVariant& v) { return v.text == "aabc"; }), 1);
  EXPECT_TRUE(has_variant(variants, "aabc", 0.35));
}

// The language chooses the letter classes, so the same text "атэ" is disharmonic for mn_cyrl and
// not for zh. Two front vowels, as in "эө", are in harmony, and an empty text has nothing to mix.
TEST(IsDisharmonic, NeedsABackAndAFrontLetterOfTheLanguage) {
  EXPECT_TRUE(is_disharmonic("mn_cyrl", "атэ"));
  EXPECT_FALSE(is_disharmonic("mn_cyrl", "ата"));
  EXPECT_FALSE(is_disharmonic("mn_cyrl", "эө"));
  EXPECT_TRUE(is_disharmonic("mvf", cps({0x1820, 0x1826})));
  EXPECT_TRUE(is_disharmonic("ug", cps({0x0648, 0x06C8})));
  // U+0674 counts as a front letter here although it is the hamza sign and no vowel; together with
  // the back consonant U+0642 it makes the text disharmonic.
  EXPECT_TRUE(is_disharmonic("kk_arab", cps({0x0642, 0x0674})));
  EXPECT_FALSE(is_disharmonic("kk_arab", cps({0x0627, 0x06D5})));  // alef is no harmony letter there
  EXPECT_FALSE(is_disharmonic("zh", "атэ"));
  EXPECT_FALSE(is_disharmonic("mn_cyrl", ""));
}

}  // namespace
}  // namespace tavn
