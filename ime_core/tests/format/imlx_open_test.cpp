// SPDX-License-Identifier: Apache-2.0
// Opening IMLX lexicons: valid files of every version, and every way the open step refuses one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <system_error>

#include "ime_core/base/fnv1a.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::ImlxImage;
using testdata::ImlxTables;
namespace field = imlx_field;

constexpr std::uint32_t kScale = kImlxProbabilityScale;

// A small valid version 5 model: three words, three bigram rows (the last one from the sentence
// start), two trigram rows and two extra strings.
ImlxTables v5_tables() {
  // The refusal tests edit these tables by index, so the sizes matter: W is 3, the bigram rows
  // hold 2, 1 and 1 entries (N2 = 4) and the trigram rows hold 1 and 2 (N4 = 3). Changing a row
  // here shifts the offsets that those tests poke.
  ImlxTables tables;
  tables.version = 5;
  tables.words = {"a", "b", "c"};
  tables.counts = {2, 3, 5};
  // Contexts must ascend, and the sentence start id sorts after the word ids, so its row has to
  // stay last.
  tables.bigrams = {{0, {{1, 400000000}, {2, 500000000}}},
                  {2, {{0, kScale}}},
                  {kSentenceStartWordId, {{0, 300000000}}}};
  // One pair per bigram row, in row order: context evidence, then observed evidence. Row 1 sums to
  // the full scale, so its two values must be equal; row 2 may have a ratio of 0.5 because its
  // mass is lower.
  tables.evidence = {{2.0, 1.8}, {1.0, 1.0}, {4.0, 2.0}};
  tables.trigrams = {{0, 1, {{2, kScale}}}, {kSentenceStartWordId, 0, {{1, 5}, {2, 6}}}};
  // Two texts of three bytes give the offsets 0, 3, 6, which the offset tests rely on.
  tables.extras = {{"a b", 7}, {"b c", 9}};
  return tables;
}

// A version 2-4 file with every table filled.
ImlxTables older_tables(std::uint32_t version) {
  ImlxTables tables;
  tables.version = version;
  tables.language = "mn";
  // The order matters only to version 5, which refuses an unordered vocabulary; the older versions
  // have to open this one.
  tables.words = {"alpha", "beta", "gamma", "delta-not-sorted-on-purpose"};
  tables.counts = {10, 20, 30, 40};
  tables.bigrams = {{0, {{1, 3}, {2, 4}}}, {kSentenceStartWordId, {{0, 9}}}};
  tables.trigrams = {{0, 1, {{2, 2}}}};
  // Version 1 is left without the Kneser-Ney tables, although the fields below are filled for it
  // too.
  tables.kneser_ney = version >= 2;
  tables.continuation_counts = {1, 2, 3, 4};
  // One pair for each of the two bigram rows; the trigram table has one row and so one pair.
  tables.bigram_stats = {{7, 2}, {9, 1}};
  tables.trigram_stats = {{2, 1}};
  tables.bigram_discount = 0.75;
  tables.trigram_discount = 0.5;
  tables.bigram_type_total = 3;
  if (version >= 3) tables.extras = {{"alpha beta", 11}};
  return tables;
}

// Lower-case digits without prefix or padding, as the checksum message prints them. 64 bits need
// at most 16 digits, and the terminating NUL makes 17.
std::string fmt_hex(std::uint64_t v) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(v));
  return buffer;
}

std::uint64_t stored_checksum(const ImlxImage& image) { return load_u64_le(image.bytes.data() + field::kChecksum); }

// The tests use the base fixture's open(), its folder dir_ and open_error(), which gives "opened"
// for an accepted file and the described error for a refused one.
class ImlxOpenTest : public testdata::LexiconTest {};

// ---- Valid files ----

TEST_F(ImlxOpenTest, OpensEveryVersionWithItsHeaderFieldsAndLayout) {
  for (std::uint32_t version = 1; version <= 5; ++version) {
    SCOPED_TRACE(version);
    const ImlxTables tables = version == 5 ? v5_tables() : older_tables(version);
    const ImlxImage image = testdata::build_imlx(tables);
    auto opened = open(image);
    ASSERT_TRUE(opened) << describe_lexicon_error(opened.error());
    const LexiconFile& lexicon = *opened;

    EXPECT_EQ(lexicon.version, version);
    EXPECT_EQ(lexicon.word_count, tables.words.size());
    EXPECT_EQ(lexicon.bigram_context_count, tables.bigrams.size());
    EXPECT_EQ(lexicon.trigram_context_count, tables.trigrams.size());
    EXPECT_EQ(lexicon.extra_string_count, version >= 3 ? tables.extras.size() : 0u);
    // The writer's total is expected to be the plain sum of the counts: 2 + 3 + 5 = 10 for version
    // 5 and 100 for the older tables.
    std::uint64_t mass = 0;
    for (auto c : tables.counts) mass += c;
    EXPECT_EQ(lexicon.total_count, mass);
    EXPECT_EQ(lexicon.bytes().size(), image.bytes.size());
    // The reader finds every section where the writer put it, absent ones as 0.
    EXPECT_EQ(lexicon.section_start, image.section_start);

    if (version == 1) {
      EXPECT_EQ(lexicon.checksum, 0u);
      EXPECT_EQ(lexicon.language, "");
      EXPECT_FALSE(lexicon.has_kneser_ney);
      EXPECT_EQ(lexicon.bigram_discount, 0.0);
      EXPECT_EQ(lexicon.bigram_type_total, 0u);
    } else {
      EXPECT_EQ(lexicon.checksum, stored_checksum(image));
      // Rules out that the comparison above passes merely because both sides are zero.
      EXPECT_NE(lexicon.checksum, 0u);
      EXPECT_EQ(lexicon.language, tables.language);
    }
    if (version >= 2 && version <= 4) {
      EXPECT_TRUE(lexicon.has_kneser_ney);
      EXPECT_EQ(lexicon.bigram_discount, 0.75);
      EXPECT_EQ(lexicon.trigram_discount, 0.5);
      EXPECT_EQ(lexicon.bigram_type_total, 3u);
      EXPECT_NE(lexicon.section(ImlxSection::ContinuationCounts), 0u);
    }
    if (version == 5) {
      EXPECT_FALSE(lexicon.has_kneser_ney);
      EXPECT_EQ(lexicon.probability_scale, std::optional<std::uint32_t>(kScale));
      ASSERT_TRUE(lexicon.source_identity);
      EXPECT_EQ(*lexicon.source_identity, tables.source_identity);
      EXPECT_NE(lexicon.section(ImlxSection::ContextEvidence), 0u);
    } else {
      EXPECT_FALSE(lexicon.probability_scale);
      EXPECT_FALSE(lexicon.source_identity);
      EXPECT_EQ(lexicon.section(ImlxSection::ContextEvidence), 0u);
    }

    // The tables read back through the accessors.
    for (std::uint32_t id = 0; id < tables.words.size(); ++id) {
      EXPECT_EQ(word_text(lexicon, id).value(), tables.words[id]);
      EXPECT_EQ(word_value_at(lexicon, id).value(), tables.counts[id]);
    }
    for (std::uint64_t i = 0; i < lexicon.extra_string_count; ++i) {
      EXPECT_EQ(extra_string_text(lexicon, i).value(), tables.extras[i].text);
      EXPECT_EQ(extra_string_value(lexicon, i).value(), tables.extras[i].value);
    }
    const auto row = bigram_successors(lexicon, tables.bigrams[0].context).value();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->count, tables.bigrams[0].entries.size());
    // Entry 1 rather than entry 0, so that the step from one entry to the next is tested as well
    // as the start of the row.
    EXPECT_EQ(row->entry(1).word, tables.bigrams[0].entries[1].first);
    EXPECT_EQ(row->entry(1).value, tables.bigrams[0].entries[1].second);
  }
}

TEST_F(ImlxOpenTest, VersionOneIgnoresFlagsAndHasNoKneserNeySections) {
  ImlxTables tables = older_tables(1);
  // The flag that announces the Kneser-Ney tables from version 2 on is set in a file that has
  // none. A reader that honoured it here would look for sections that were never written.
  tables.flags = kImlxFlagKneserNey;
  const ImlxImage image = testdata::build_imlx(tables);
  auto lexicon = open(image);
  ASSERT_TRUE(lexicon) << describe_lexicon_error(lexicon.error());
  EXPECT_FALSE(lexicon->has_kneser_ney);
  EXPECT_EQ(lexicon->section(ImlxSection::ContinuationCounts), 0u);
  EXPECT_EQ(lexicon->section(ImlxSection::BigramContextStats), 0u);
  EXPECT_EQ(lexicon->section(ImlxSection::TrigramContextStats), 0u);
  EXPECT_EQ(lexicon_extra_pair(*lexicon, 0).value().total, 0u);
}

TEST_F(ImlxOpenTest, LanguageIsDecodedLossilyWithoutTrailingNuls) {
  struct Case {
    std::string field;
    std::string language;
  };
  // The field is eight bytes wide, so "12345678" fills it and leaves no NUL to stop at. A lone
  // 0xFF turns into one U+FFFD, and so do the two bytes of the cut sequence together.
  const Case cases[] = {
      {"zh", "zh"},
      {"mn\xFF", "mn\xEF\xBF\xBD"},
      {"en_GB", "en_GB"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // only trailing NULs go
      {"\xE4\xB8", "\xEF\xBF\xBD"},                       // one U+FFFD for a cut sequence
      {"12345678", "12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Version 2 is used because version 1 reports an empty language and version 5 accepts no other
    // language than zh.
    ImlxTables tables = older_tables(2);
    tables.language = c.field;
    auto lexicon = open(tables);
    ASSERT_TRUE(lexicon) << describe_lexicon_error(lexicon.error());
    EXPECT_EQ(lexicon->language, c.language);
  }
}

TEST_F(ImlxOpenTest, TrailingBytesAreAllowedAndCoveredByTheChecksum) {
  for (std::uint32_t version : {3u, 5u}) {
    SCOPED_TRACE(version);
    ImlxTables tables = version == 5 ? v5_tables() : older_tables(version);
    tables.trailing = {1, 2, 3, 4, 5};
    ImlxImage image = testdata::build_imlx(tables);
    EXPECT_EQ(open_error(image), "opened");
    // Changes the last trailing byte from 5 to 0x99 without sealing again, so the refusal proves
    // that the checksum reaches the end of the file and not just the end of the last section.
    image.put_u8(image.bytes.size() - 1, 0x99);
    EXPECT_NE(open_error(image).find("词库损坏(校验和 "), std::string::npos);
  }
}

TEST_F(ImlxOpenTest, ValidVersion5EdgeCasesOpen) {
  struct Case {
    const char* name;
    std::function<void(ImlxTables&)> edit;
  };
  // Each case sits just inside a limit that the refusal tests below cross. Row 1 has a mass of 1,
  // so a ratio of 1 - 5e-13 is short by less than the 1e-12 tolerance, and two equal subnormals
  // still divide to exactly 1. "a" before "ab" shows that a prefix sorts first.
  const Case cases[] = {
      {"row summing to exactly the scale with equal evidence", [](ImlxTables&) {}},
      {"words a, ab", [](ImlxTables& s) { s.words = {"a", "ab", "c"}; }},
      {"language z, h and six NULs", [](ImlxTables& s) { s.language = std::string("zh\0\0\0\0\0\0", 8); }},
      {"extra strings in no order", [](ImlxTables& s) { s.extras = {{"c a", 1}, {"a b", 2}}; }},
      {"extra strings without a space", [](ImlxTables& s) { s.extras = {{"x", 1}}; }},
      {"subnormal evidence", [](ImlxTables& s) { s.evidence[1] = {5e-324, 5e-324}; }},
      {"evidence ratio within 1e-12 of the row mass",
       [](ImlxTables& s) { s.evidence[1] = {1.0, 1.0 - 5e-13}; }},
      {"sentence start in both trigram context ids",
       [](ImlxTables& s) { s.trigrams.push_back({kSentenceStartWordId, kSentenceStartWordId, {{0, 1}}}); }},
      {"no trigram rows", [](ImlxTables& s) { s.trigrams.clear(); }},
      {"no extra strings", [](ImlxTables& s) { s.extras.clear(); }},
      {"reserved flag bit 1", [](ImlxTables& s) { s.flags = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImlxTables tables = v5_tables();
    c.edit(tables);
    EXPECT_EQ(open_error(testdata::build_imlx(tables)), "opened");
  }
}

// ---- Refused files ----

struct DamageCase {
  const char* name;
  std::function<void(ImlxTables&)> edit;    // applied to the tables before writing
  std::function<void(ImlxImage&)> poke;   // applied to the written bytes, then sealed again
  std::string expected;
};

void expect_refusals(const ImlxTables& base, const std::vector<DamageCase>& cases,
                     const std::function<std::string(const ImlxImage&)>& open_error) {
  // Every case starts from its own copy of the base tables, so edits do not add up. The whole
  // message is compared, which also pins down which check refused the file when several could
  // have.
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImlxTables tables = base;
    if (c.edit) c.edit(tables);
    ImlxImage image = testdata::build_imlx(tables);
    if (c.poke) {
      c.poke(image);
      // Without a new checksum, poked bytes could be refused as a checksum mismatch, and the check
      // under test would never be reached.
      image.seal();
    }
    EXPECT_EQ(open_error(image), c.expected);
  }
}

// Builds the full text that describe_lexicon_error gives for a LexiconInvalid, so the cases need
// to name only the inner message.
std::string invalid(const char* message) { return std::string("词库模型无效: ") + message; }

TEST_F(ImlxOpenTest, Version5HeaderChecks) {
  const std::string kn_flags = invalid("probability model has KN or unknown flags");
  const std::string chinese = invalid("source-discounted model requires Chinese assets");
  const std::string kn_metadata = invalid("probability model cannot contain KN metadata");
  // Flag bits 0, 2 and 31 are refused, while bit 1 is tolerated, as the valid cases above show.
  // The discount of -0.0 compares equal to 0.0 but has its sign bit set, so the check must look at
  // the stored bits and not at the number. Byte 79 is the highest byte of the type total, so a
  // check of the low bytes alone would miss it.
  const std::vector<DamageCase> cases = {
      {"flags bit 0", [](ImlxTables& s) { s.flags = 1; }, nullptr, kn_flags},
      {"flags bit 2", [](ImlxTables& s) { s.flags = 4; }, nullptr, kn_flags},
      {"flags bit 31", [](ImlxTables& s) { s.flags = 0x80000000u; }, nullptr, kn_flags},
      {"model kind 0", [](ImlxTables& s) { s.model_kind = 0; }, nullptr, invalid("unknown probability model kind")},
      {"model kind 2", [](ImlxTables& s) { s.model_kind = 2; }, nullptr, invalid("unknown probability model kind")},
      {"scale 10^6", [](ImlxTables& s) { s.probability_scale = 1000000; }, nullptr,
       invalid("unsupported probability scale")},
      {"language zh_CN", [](ImlxTables& s) { s.language = "zh_CN"; }, nullptr, chinese},
      {"language z, h, space", [](ImlxTables& s) { s.language = "zh "; }, nullptr, chinese},
      {"language ZH", [](ImlxTables& s) { s.language = "ZH"; }, nullptr, chinese},
      {"language empty", [](ImlxTables& s) { s.language = ""; }, nullptr, chinese},
      {"bigram discount", [](ImlxTables& s) { s.bigram_discount = 0.5; }, nullptr, kn_metadata},
      {"trigram discount", [](ImlxTables& s) { s.trigram_discount = -0.0; }, nullptr, kn_metadata},
      {"last byte of the bigram type total", nullptr, [](ImlxImage& i) { i.put_u8(79, 1); }, kn_metadata},
      {"source identity all zero", [](ImlxTables& s) { s.source_identity = {}; }, nullptr,
       invalid("missing asset source identity")},
      // The first failing check wins.
      {"kind and scale both wrong",
       [](ImlxTables& s) {
         s.model_kind = 3;
         s.probability_scale = 7;
       },
       nullptr, invalid("unknown probability model kind")},
  };
  // The lambda binds the fixture and leaves open_error's second argument at its default, with the
  // checksum comparison on.
  expect_refusals(v5_tables(), cases, [this](const ImlxImage& i) { return open_error(i); });
}

TEST_F(ImlxOpenTest, Version5VocabularyAndOffsetChecks) {
  const std::string endpoints = invalid("offset endpoints");
  const std::string nonmonotonic = invalid("nonmonotonic offsets");
  const std::string mass = invalid("lexical prior mass");
  const std::string utf8 = invalid("word UTF-8 or boundaries");
  const std::string unordered = invalid("empty or unordered vocabulary");
  // The word offsets are 0, 1, 2, 3. Setting the third to 0 makes them fall, and setting the
  // second to 4 makes the next one smaller. The last offset stays 3 in both cases, so the layout
  // is unchanged and the table check is what refuses the file. The words with bad UTF-8 that begin
  // with b still sort between "a" and "c", so only their encoding is wrong.
  const std::vector<DamageCase> cases = {
      {"no words",
       [](ImlxTables& s) {
         // Replaces all the tables, so the version must be set again. The other defaults have to
         // pass the header checks, or the empty vocabulary would not be the reported fault.
         s = ImlxTables{};
         s.version = 5;
       },
       nullptr, invalid("empty vocabulary")},
      {"word offsets start above 0", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 0), 1); }, endpoints},
      {"word offsets decrease", nullptr, [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 2), 0); },
       nonmonotonic},
      {"word offset past the blob", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 1), 4); }, nonmonotonic},
      {"total count above the sum", [](ImlxTables& s) { s.total_count = 11; }, nullptr, mass},
      {"total count below the sum", [](ImlxTables& s) { s.total_count = 9; }, nullptr, mass},
      {"zero counts and zero total",
       [](ImlxTables& s) {
         // The sum matches the total here, so this shows that the mass must also be above zero.
         s.counts = {0, 0, 0};
         s.total_count = 0;
       },
       nullptr, mass},
      {"extra offsets start above 0", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::ExtraStringOffsets, 0), 2); }, endpoints},
      {"extra offset past its blob", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::ExtraStringOffsets, 1), 7); }, nonmonotonic},
      {"word a twice", [](ImlxTables& s) { s.words = {"a", "a", "c"}; }, nullptr, unordered},
      {"words ab, a", [](ImlxTables& s) { s.words = {"ab", "a", "c"}; }, nullptr, unordered},
      {"empty first word", [](ImlxTables& s) { s.words = {"", "b", "c"}; }, nullptr, unordered},
      {"word with a lone continuation byte", [](ImlxTables& s) { s.words = {"a", "b\x80", "c"}; }, nullptr, utf8},
      {"word with a surrogate", [](ImlxTables& s) { s.words = {"a", "b\xED\xA0\x80", "c"}; }, nullptr, utf8},
      {"word with an overlong form", [](ImlxTables& s) { s.words = {"a", "b\xC0\xAF", "c"}; }, nullptr, utf8},
      // UTF-8 is checked before order, word by word.
      {"unordered word with bad UTF-8", [](ImlxTables& s) { s.words = {"b", "\xFF", "c"}; }, nullptr, utf8},
      {"extra string with bad UTF-8", [](ImlxTables& s) { s.extras[1].text = "b \xF5"; }, nullptr, utf8},
      {"empty extra string", [](ImlxTables& s) { s.extras[0].text = ""; }, nullptr, unordered},
  };
  expect_refusals(v5_tables(), cases, [this](const ImlxImage& i) { return open_error(i); });
}

TEST_F(ImlxOpenTest, Version5ProbabilityRowChecks) {
  const std::string endpoints = invalid("offset endpoints");
  const std::string nonmonotonic = invalid("nonmonotonic offsets");
  const std::string contexts = invalid("context identifiers or ordering");
  const std::string entries = invalid("probability rows must have unique ordered word IDs and positive coefficients");
  const std::string exceeds = invalid("observed probability exceeds one");
  const std::string evidence = invalid("invalid undiscounted context evidence");
  // Comparisons with NaN are false, so a check that only rejects values below or above a bound
  // would let it through; each of the two positions gets its own case.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Two infinities are positive and neither exceeds the other, so the refusal needs a test for
  // finite values or for their ratio, which is NaN.
  const double inf = std::numeric_limits<double>::infinity();
  // The bigram row offsets are 0, 2, 3, 4 and the trigram ones 0, 1, 3. With W = 3, a context must
  // be 0 to 2 or the sentence start. The case that swaps rows also sets equal evidence, because
  // the full-scale row would otherwise land on the pair {4.0, 2.0} and bring in a second fault.
  // The rows above the scale use coefficients that each fit on their own, so it is the sum that is
  // refused. Evidence of {2.0, 1.0} gives a ratio of 0.5 against a row mass of 1.
  const std::vector<DamageCase> cases = {
      {"bigram row offsets start above 0", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::BigramRowOffsets, 0), 1); }, endpoints},
      {"bigram row offsets end short of N2", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::BigramRowOffsets, 3), 3); }, endpoints},
      {"bigram row offsets decrease", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::BigramRowOffsets, 1), 4); }, nonmonotonic},
      {"trigram row offsets end past N4", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::TrigramRowOffsets, 2), 4); }, endpoints},
      {"bigram context equal to W", [](ImlxTables& s) { s.bigrams[1].context = 3; }, nullptr, contexts},
      {"sentence start row followed by another",
       [](ImlxTables& s) { std::swap(s.bigrams[1], s.bigrams[2]); s.evidence[1] = s.evidence[2] = {1.0, 1.0}; },
       nullptr, contexts},
      {"bigram contexts repeated", [](ImlxTables& s) { s.bigrams[1].context = 0; }, nullptr, contexts},
      {"unknown-word marker as context", [](ImlxTables& s) { s.bigrams[1].context = kUnknownWordId; }, nullptr,
       contexts},
      {"trigram rows out of order", [](ImlxTables& s) { std::swap(s.trigrams[0], s.trigrams[1]); }, nullptr,
       contexts},
      {"trigram rows equal", [](ImlxTables& s) { s.trigrams[1].first = 0; s.trigrams[1].second = 1; }, nullptr,
       contexts},
      {"trigram second id equal to W", [](ImlxTables& s) { s.trigrams[0].second = 3; }, nullptr, contexts},
      {"empty bigram row", [](ImlxTables& s) { s.bigrams[1].entries.clear(); }, nullptr,
       invalid("empty stored probability row")},
      {"empty trigram row", [](ImlxTables& s) { s.trigrams[1].entries.clear(); }, nullptr,
       invalid("empty stored probability row")},
      {"entry id equal to W", [](ImlxTables& s) { s.bigrams[1].entries = {{3, 1}}; }, nullptr, entries},
      {"entry ids repeated", [](ImlxTables& s) { s.bigrams[0].entries = {{1, 1}, {1, 1}}; }, nullptr, entries},
      {"entry ids descending", [](ImlxTables& s) { s.bigrams[0].entries = {{2, 1}, {1, 1}}; }, nullptr, entries},
      {"zero coefficient", [](ImlxTables& s) { s.bigrams[0].entries[1].second = 0; }, nullptr, entries},
      {"coefficient above the scale", [](ImlxTables& s) { s.bigrams[1].entries[0].second = kScale + 1; }, nullptr,
       entries},
      {"trigram entry id equal to W", [](ImlxTables& s) { s.trigrams[1].entries[1].first = 3; }, nullptr, entries},
      {"bigram row one unit above the scale",
       [](ImlxTables& s) { s.bigrams[1].entries = {{0, kScale / 2}, {1, kScale / 2 + 1}}; }, nullptr, exceeds},
      {"trigram row above the scale", [](ImlxTables& s) { s.trigrams[1].entries = {{1, kScale}, {2, 1}}; },
       nullptr, exceeds},
      {"observed evidence at half the context evidence", [](ImlxTables& s) { s.evidence[1] = {2.0, 1.0}; },
       nullptr, evidence},
      {"observed above context evidence", [](ImlxTables& s) { s.evidence[2] = {1.0, 1.5}; }, nullptr, evidence},
      {"zero context evidence", [](ImlxTables& s) { s.evidence[2] = {0.0, 0.0}; }, nullptr, evidence},
      {"zero observed evidence", [](ImlxTables& s) { s.evidence[2] = {1.0, 0.0}; }, nullptr, evidence},
      {"negative evidence", [](ImlxTables& s) { s.evidence[2] = {-1.0, -2.0}; }, nullptr, evidence},
      {"NaN context evidence", [nan](ImlxTables& s) { s.evidence[2] = {nan, 1.0}; }, nullptr, evidence},
      {"NaN observed evidence", [nan](ImlxTables& s) { s.evidence[2] = {1.0, nan}; }, nullptr, evidence},
      {"infinite evidence", [inf](ImlxTables& s) { s.evidence[2] = {inf, inf}; }, nullptr, evidence},
      // Row checks run in file order: the bigram table's fault is reported before the trigram's.
      {"faults in both tables",
       [](ImlxTables& s) {
         s.trigrams[0].entries.clear();
         s.bigrams[2].entries.clear();
       },
       nullptr, invalid("empty stored probability row")},
  };
  expect_refusals(v5_tables(), cases, [this](const ImlxImage& i) { return open_error(i); });
}

TEST_F(ImlxOpenTest, RefusesFilesThatAreNotLexiconsOrOfUnknownVersion) {
  const std::vector<DamageCase> cases = {
      {"fourth magic byte", nullptr, [](ImlxImage& i) { i.put_u8(3, 'Y'); }, "不是 IMLX 词库文件"},
      {"lower-case magic", nullptr, [](ImlxImage& i) { i.put_bytes(0, "imlx"); }, "不是 IMLX 词库文件"},
      {"version 0", nullptr, [](ImlxImage& i) { i.put_u32(field::kVersion, 0); }, "不支持的词库版本 0"},
      {"version 6", nullptr, [](ImlxImage& i) { i.put_u32(field::kVersion, 6); }, "不支持的词库版本 6"},
      {"version u32 max", nullptr, [](ImlxImage& i) { i.put_u32(field::kVersion, 0xFFFFFFFFu); },
       "不支持的词库版本 4294967295"},
  };
  // The magic and the version must be refused in the same words whatever layout follows, so the
  // cases run over one older file and one version 5 file.
  for (std::uint32_t version : {3u, 5u}) {
    SCOPED_TRACE(version);
    expect_refusals(version == 5 ? v5_tables() : older_tables(version), cases,
                    [this](const ImlxImage& i) { return open_error(i); });
  }
}

TEST_F(ImlxOpenTest, ShortFilesAreTruncatedBeforeAnythingElse) {
  // Captures the length by value, since the returned function runs long after this call has ended.
  const auto truncated_to = [](std::uint64_t length) {
    return [length](ImlxImage& i) { i.truncate(length); };
  };
  // There are two length steps. Any file needs 40 bytes before its magic and version are looked
  // at; after that the version decides the header size, 96 bytes for version 3, 80 for version 2
  // and 136 for version 5. That is why 39 bytes report 40 as needed, but 95 bytes report 96.
  const std::vector<DamageCase> v3_cases = {
      {"empty file", nullptr, truncated_to(0), "词库截断或头部计数损坏(需 40 字节,实际 0)"},
      {"39 bytes", nullptr, truncated_to(39), "词库截断或头部计数损坏(需 40 字节,实际 39)"},
      {"header of 95 bytes", nullptr, truncated_to(95), "词库截断或头部计数损坏(需 96 字节,实际 95)"},
  };
  expect_refusals(older_tables(3), v3_cases, [this](const ImlxImage& i) { return open_error(i); });
  expect_refusals(older_tables(2),
                  {{"version 2 of 79 bytes", nullptr, truncated_to(79), "词库截断或头部计数损坏(需 80 字节,实际 79)"}},
                  [this](const ImlxImage& i) { return open_error(i); });
  expect_refusals(v5_tables(),
                  {{"version 5 of 120 bytes", nullptr, truncated_to(120),
                    "词库截断或头部计数损坏(需 136 字节,实际 120)"}},
                  [this](const ImlxImage& i) { return open_error(i); });
  // Under 40 bytes even a wrong magic reports the length.
  expect_refusals(older_tables(3),
                  {{"short and not IMLX",
                    nullptr,
                    [](ImlxImage& i) {
                      i.put_bytes(0, "JUNK");
                      i.truncate(12);
                    },
                    "词库截断或头部计数损坏(需 40 字节,实际 12)"}},
                  [this](const ImlxImage& i) { return open_error(i); });
}

TEST_F(ImlxOpenTest, MissingFileIsAnIoErrorWithTheSystemText) {
  auto lexicon = open_imlx(dir_.file("absent.imlx"), true);
  ASSERT_FALSE(lexicon);
  ASSERT_TRUE(std::holds_alternative<LexiconIoError>(lexicon.error()));
  // The expected text is taken from the system category, as its wording depends on the platform.
  EXPECT_EQ(describe_lexicon_error(lexicon.error()),
            "IO: " + std::error_code(ENOENT, std::system_category()).message());

  // An empty name stands for the folder itself. Only the kind of error is checked, since the
  // system's text for reading a folder differs between platforms.
  auto folder = open_imlx(dir_.file(""), true);
  ASSERT_FALSE(folder);
  EXPECT_TRUE(std::holds_alternative<LexiconIoError>(folder.error()));
}

TEST_F(ImlxOpenTest, DisplayTexts) {
  EXPECT_EQ(describe_lexicon_error(LexiconIoError{"Permission denied"}), "IO: Permission denied");
  EXPECT_EQ(describe_lexicon_error(LexiconNotImlx{}), "不是 IMLX 词库文件");
  EXPECT_EQ(describe_lexicon_error(LexiconUnsupportedVersion{7}), "不支持的词库版本 7");
  EXPECT_EQ(describe_lexicon_error(LexiconInvalid{"empty vocabulary"}), "词库模型无效: empty vocabulary");
  // The stored value comes first and the computed one second, both in lower-case hex without
  // leading zeros: 0x1F prints as 0x1f and 0 as 0x0.
  EXPECT_EQ(describe_lexicon_error(LexiconChecksumMismatch{0xABCDEF0123456789ULL, 0x1F}),
            "词库损坏(校验和 0xabcdef0123456789 ≠ 0x1f)");
  EXPECT_EQ(describe_lexicon_error(LexiconChecksumMismatch{0, 0xcbf29ce484222325ULL}),
            "词库损坏(校验和 0x0 ≠ 0xcbf29ce484222325)");
  EXPECT_EQ(describe_lexicon_error(LexiconTruncated{144, 143}), "词库截断或头部计数损坏(需 144 字节,实际 143)");
}

// ---- Checksum ----

// FNV-1a written out over explicit byte ranges, independent of the reader's helper.
std::uint64_t reference_fnv(const std::vector<std::uint8_t>& bytes,
                            std::initializer_list<std::pair<std::size_t, std::size_t>> ranges) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // The hash state carries over from one range to the next, so {0, 40} and {48, end} give the same
  // value as one run over the file with bytes 40 to 47 cut out.
  for (auto [begin, end] : ranges) {
    for (std::size_t i = begin; i < end; ++i) {
      // FNV-1a mixes the byte in before it multiplies; the other order would be FNV-1 and give
      // other values. The product wraps modulo 2^64, as unsigned arithmetic does.
      hash ^= bytes[i];
      hash *= 0x100000001b3ULL;
    }
  }
  return hash;
}

TEST_F(ImlxOpenTest, ChecksumCoversTheRangesOfEachVersion) {
  for (std::uint32_t version = 2; version <= 4; ++version) {
    const ImlxImage image = testdata::build_imlx(older_tables(version));
    // Versions 2 to 4 hash from the end of the header, whose size depends on the version, to the
    // end of the file.
    const std::size_t header = imlx_header_size(version);
    EXPECT_EQ(imlx_checksum(image.bytes, version), reference_fnv(image.bytes, {{header, image.bytes.size()}}))
        << version;
  }
  const ImlxImage v5 = testdata::build_imlx(v5_tables());
  // Version 5 hashes its header too, except for the eight bytes that hold the checksum, which
  // cannot be part of their own input.
  EXPECT_EQ(imlx_checksum(v5.bytes, 5), reference_fnv(v5.bytes, {{0, 40}, {48, v5.bytes.size()}}));
  // An empty body hashes to the offset basis.
  const std::vector<std::uint8_t> bare_header(80, 0);
  // The version 2 header is 80 bytes, so nothing is left to hash.
  EXPECT_EQ(imlx_checksum(bare_header, 2), 0xcbf29ce484222325ULL);
}

TEST_F(ImlxOpenTest, ChecksumMismatchReportsStoredThenComputed) {
  ImlxImage image = testdata::build_imlx(v5_tables());
  // build_imlx has already sealed the image. Overwriting the stored value leaves the computed one
  // as it was, because version 5 leaves that field out of its hash, so the reader must report this
  // value as computed.
  const std::uint64_t good = stored_checksum(image);
  image.put_u64(field::kChecksum, 0xabc);
  auto lexicon = open(image);
  ASSERT_FALSE(lexicon);
  ASSERT_TRUE(std::holds_alternative<LexiconChecksumMismatch>(lexicon.error()));
  EXPECT_EQ(std::get<LexiconChecksumMismatch>(lexicon.error()).stored, 0xabcu);
  EXPECT_EQ(std::get<LexiconChecksumMismatch>(lexicon.error()).computed, good);
  EXPECT_EQ(describe_lexicon_error(lexicon.error()),
            "词库损坏(校验和 0xabc ≠ 0x" + fmt_hex(good) + ")");
  // Without the request nothing is compared.
  EXPECT_EQ(open_error(image, false), "opened");
}

TEST_F(ImlxOpenTest, ChecksumScopeDiffersBetweenVersions) {
  // A changed byte inside the stored checksum of version 5: the stored value no longer matches.
  ImlxImage v5 = testdata::build_imlx(v5_tables());
  // Byte 44 lies within the stored checksum at bytes 40 to 47, and flipping one bit is sure to
  // change it.
  v5.put_u8(44, v5.bytes[44] ^ 0x01);
  EXPECT_NE(open_error(v5).find("词库损坏(校验和 "), std::string::npos);

  // The language is header: versions 2-4 do not hash it, version 5 does.
  ImlxImage v3 = testdata::build_imlx(older_tables(3));
  // Turns "mn" into "mx" without sealing; the file must still open and show the new language.
  v3.put_u8(field::kLanguage + 1, 'x');
  auto changed = open(v3);
  ASSERT_TRUE(changed) << describe_lexicon_error(changed.error());
  EXPECT_EQ(changed->language, "mx");

  // Version 5 hashes its header: a changed header field outside the checks fails the checksum.
  ImlxImage v5_count = testdata::build_imlx(v5_tables());
  // The counts sum to 10, so a total of 11 would also fail the mass check. The checksum text shows
  // that the checksum is compared before the tables are checked.
  v5_count.put_u64(field::kTotalCount, 11);  // a header field outside any body
  EXPECT_NE(open_error(v5_count).find("词库损坏(校验和 "), std::string::npos);
  ImlxImage v3_count = testdata::build_imlx(older_tables(3));
  // The real sum is 100, yet the file opens: version 3 neither hashes the total nor compares it
  // with the counts.
  v3_count.put_u64(field::kTotalCount, 11);
  EXPECT_EQ(open_error(v3_count), "opened");

  // A body byte counts for every version.
  for (std::uint32_t version = 2; version <= 5; ++version) {
    ImlxImage image = testdata::build_imlx(version == 5 ? v5_tables() : older_tables(version));
    // In version 5 this also breaks the word order, a b c becoming z b c, but the checksum is
    // compared first.
    image.put_u8(image.at(ImlxSection::WordBlob), 'z');
    EXPECT_NE(open_error(image).find("词库损坏(校验和 "), std::string::npos) << version;
  }
  // Version 1 has no checksum to compare.
  ImlxImage v1 = testdata::build_imlx(older_tables(1));
  // The same change goes unnoticed in version 1, which opens with the altered word.
  v1.put_u8(v1.at(ImlxSection::WordBlob), 'z');
  EXPECT_EQ(open_error(v1), "opened");
}

TEST_F(ImlxOpenTest, Version5HeaderIsCheckedBeforeTheChecksum) {
  ImlxImage image = testdata::build_imlx(v5_tables());
  // The stored checksum no longer matches either, so the message tells which of the two checks
  // runs first.
  image.put_u32(field::kModelKind, 9);  // not sealed again
  EXPECT_EQ(open_error(image), invalid("unknown probability model kind"));
}

// ---- Layout ----

ImlxTables two_word_tables(std::uint32_t version) {
  // Version 5 starts from the minimal model because its header checks need fields that the older
  // versions lack. The words, counts and bigram row are then the same for each version, which
  // keeps the section sizes easy to work out by hand.
  ImlxTables tables = version == 5 ? testdata::minimal_v5_tables({"a", "b"}) : ImlxTables{};
  tables.version = version;
  tables.words = {"a", "b"};
  tables.counts = {1, 1};
  // In version 5 the value is a coefficient, and the full scale gives the row a mass of 1; in the
  // older versions it is a plain count of 1.
  tables.bigrams = {{0, {{1, version == 5 ? kScale : 1}}}};
  return tables;
}

TEST_F(ImlxOpenTest, SectionsStartAtTheirAlignedOffsets) {
  {
    const ImlxImage image = testdata::build_imlx(two_word_tables(2));
    ASSERT_EQ(image.bytes.size(), 144u);
    auto lexicon = open(image);
    ASSERT_TRUE(lexicon) << describe_lexicon_error(lexicon.error());
    // Sections start at multiples of 8. Three word offsets fill 80 to 92, so the blob starts at
    // 96; its two bytes end at 98, so the next section starts at 104. The value 136 appears twice
    // because the empty trigram context table takes no space. Zeros mark sections that the file
    // does not have.
    const SectionStarts expected = {80, 96, 104, 112, 120, 128, 136, 136, 144, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(lexicon->section_start, expected);

    ImlxImage short_one = image;
    // The last table in use, a single trigram row offset, ends at 140. The file must still reach
    // 144, so even the padding counts as required.
    short_one.truncate(143);
    short_one.seal();
    EXPECT_EQ(open_error(short_one), "词库截断或头部计数损坏(需 144 字节,实际 143)");
  }
  {
    const ImlxImage image = testdata::build_imlx(two_word_tables(5));
    ASSERT_EQ(image.bytes.size(), 216u);
    auto lexicon = open(image);
    ASSERT_TRUE(lexicon) << describe_lexicon_error(lexicon.error());
    // The same sizes as above, moved up by the 56 bytes that the header is longer. With no trigram
    // entries, the evidence starts at 200 as well, and its one pair of doubles ends at 216.
    const SectionStarts expected = {136, 152, 160, 168, 176, 184, 192, 192, 200, 0, 0, 0, 200, 0, 0, 0};
    EXPECT_EQ(lexicon->section_start, expected);

    ImlxImage short_one = image;
    // Cuts off the last byte of the evidence pair.
    short_one.truncate(215);
    short_one.seal();
    EXPECT_EQ(open_error(short_one), "词库截断或头部计数损坏(需 216 字节,实际 215)");
  }
}

TEST_F(ImlxOpenTest, LayoutReportsTheEndOfTheFirstSectionThatDoesNotFit) {
  // Two-word version 2 file: word blob at 96, entries at 128, file length 144.
  const std::vector<DamageCase> cases = {
      {"word offsets claim a longer blob", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 2), 1000); },
       "词库截断或头部计数损坏(需 1096 字节,实际 144)"},
      {"word count u32 max (no wrap)", nullptr, [](ImlxImage& i) { i.put_u32(field::kWordCount, 0xFFFFFFFFu); },
       "词库截断或头部计数损坏(需 17179869264 字节,实际 144)"},
      {"bigram entry count u32 max", nullptr,
       [](ImlxImage& i) { i.put_u32(field::kBigramEntryCount, 0xFFFFFFFFu); },
       "词库截断或头部计数损坏(需 34359738488 字节,实际 144)"},
      {"one trigram row too many", nullptr, [](ImlxImage& i) { i.put_u32(field::kTrigramContextCount, 1); },
       "词库截断或头部计数损坏(需 152 字节,实际 144)"},
      {"Kneser-Ney flag without the tables", nullptr, [](ImlxImage& i) { i.put_u32(field::kFlags, 1); },
       "词库截断或头部计数损坏(需 152 字节,实际 144)"},
  };
  expect_refusals(two_word_tables(2), cases, [this](const ImlxImage& i) { return open_error(i); });

  // Extra strings of version 3: a huge X, and a blob that claims more than the file holds.
  ImlxTables v3 = two_word_tables(3);
  v3.extras = {{"a b", 1}};
  const ImlxImage v3_image = testdata::build_imlx(v3);
  // Taken from the undamaged image; it holds for the damaged ones too, because the pokes change
  // nothing that lies before this section.
  const std::uint64_t extra_offsets = v3_image.section(ImlxSection::ExtraStringOffsets);
  // One extra string has two offsets of 4 bytes, so its blob starts 8 bytes after the offsets, and
  // the claimed 0xFFFFFFFF bytes are added to that. The huge count needs 2^32 offsets instead.
  const std::vector<DamageCase> v3_cases = {
      {"extra count u32 max", nullptr, [](ImlxImage& i) { i.put_u32(field::kExtraStringCount, 0xFFFFFFFFu); },
       "词库截断或头部计数损坏(需 " + std::to_string(extra_offsets + 0x100000000ULL * 4) + " 字节,实际 " +
           std::to_string(v3_image.bytes.size()) + ")"},
      {"extra blob claims 4 GiB", nullptr,
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::ExtraStringOffsets, 1), 0xFFFFFFFFu); },
       "词库截断或头部计数损坏(需 " + std::to_string(extra_offsets + 8 + 0xFFFFFFFFULL) + " 字节,实际 " +
           std::to_string(v3_image.bytes.size()) + ")"},
  };
  expect_refusals(v3, v3_cases, [this](const ImlxImage& i) { return open_error(i); });

  // The public layout function answers the same for the raw bytes.
  ImlxImage damaged = testdata::build_imlx(two_word_tables(2));
  damaged.put_u32(field::kWordCount, 0xFFFFFFFFu);
  auto layout = imlx_section_layout(damaged.bytes, 80, false);
  ASSERT_FALSE(layout);
  const auto& truncated = std::get<LexiconTruncated>(layout.error());
  EXPECT_EQ(truncated.needed, 80u + 0x100000000ULL * 4);
  EXPECT_EQ(truncated.actual, 144u);
}

TEST_F(ImlxOpenTest, Version5LayoutIsCheckedBeforeItsTables) {
  // A version 5 row table that would be refused still reports the truncation first.
  ImlxImage image = testdata::build_imlx(two_word_tables(5));
  // A first offset of 7 would be refused as an endpoint fault if the tables were reached.
  image.put_u32(image.at(ImlxSection::BigramRowOffsets, 0), 7);
  // 210 falls inside the evidence at 200 to 216, so the poked offset is still in the file and only
  // the last section is cut.
  image.truncate(210);
  image.seal();
  EXPECT_EQ(open_error(image), "词库截断或头部计数损坏(需 216 字节,实际 210)");
}

}  // namespace
}  // namespace tavn
