// SPDX-License-Identifier: Apache-2.0
// The realtime product of a fixed corpus of queries, compared byte for byte with the digests
// recorded before the decoder was last reworked: pages, flags, native choices, LM answers, trace
// lines with explain on, and retained pools. Speed work must leave every byte as it was.
//
// Two corpora: everyday sentences and generated key strings on the default zh pack (skipped
// without it, or when its bytes differ from the pack the digests were recorded on), and sentences
// of a generated engine that needs no data.
//
//   TAVN_GOLDEN_WRITE=1   rewrites the digest files in the source tree instead of comparing
//   TAVN_GOLDEN_DUMP=dir  also writes every product in full to dir/<corpus>.txt, for diffing
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "default_packs/default_packs.h"
#include "default_packs/everyday_chinese.h"
#include "engine_fixture/synthetic_sentences.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/next_keys.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "ime_core/sha256/sha256.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

const std::filesystem::path kPackDir = TAVN_DEFAULT_PACK_DIR;
const std::filesystem::path kGoldenDir = TAVN_GOLDEN_DIR;

struct GoldenQuery {
  std::string keys;
  std::vector<std::string> context;
  ChineseInputLayout layout = ChineseInputLayout::letters;
  std::uint32_t fuzzy_mask = 0;
  bool traditional = false;
  bool character_mode = false;
  bool strict = false;
  bool pool = false;
};

std::string bits(double v) {
  char out[20];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return out;
}

std::string label(const GoldenQuery& q) {
  std::string out = std::to_string(static_cast<unsigned>(q.layout)) + " " + q.keys;
  if (!q.context.empty()) out += " ctx=" + q.context.back();
  if (q.fuzzy_mask != 0) out += " fuzzy=" + std::to_string(q.fuzzy_mask);
  if (q.traditional) out += " trad";
  if (q.character_mode) out += " chars";
  if (q.strict) out += " strict";
  if (q.pool) out += " pool";
  return out;
}

void dump_display(std::ostream& out, const PublishedCandidate& c) {
  out << c.text << '|' << (c.readings ? *c.readings : "<none>") << '|' << (c.tokens ? *c.tokens : "<none>") << '|'
      << bits(c.ui_score) << '|' << c.key_count;
}

void dump_choice(std::ostream& out, const NativeChoice& choice) {
  out << "  choice ";
  dump_display(out, choice.display);
  out << " raw=" << bits(choice.raw_score) << " rank=" << bits(choice.ranking_score)
      << " digest=" << hex_lower(ByteSpan(choice.digest.data(), choice.digest.size()))
      << " chars_only=" << choice.characters_only << " origin=" << choice_origin_name(choice.origin)
      << " tail=" << (choice.context_tail ? *choice.context_tail : "<none>") << '\n';
  if (choice.bound_query) {
    const CanonicalQuery& q = *choice.bound_query;
    out << "   query " << q.keys << " layout=" << q.layout << " fuzzy=" << q.fuzzy_mask << " trad=" << q.traditional;
    for (const std::string& c : q.context) out << " ctx=" << c;
    out << '\n';
  }
  for (const SegmentText& s : choice.segments) {
    out << "   seg " << s.text << '|' << s.reading << " ends=";
    for (std::uint16_t e : s.syllable_ends) out << e << ',';
    out << " ord=" << s.ordinal << " " << s.start << '-' << s.end << " bonus=" << bits(s.bonus) << " word=" << s.word
        << " raw=" << s.raw_start << '-' << s.raw_end << " x=" << s.exact << s.narrow << s.lexical << s.unedited
        << s.start_pending << s.end_pending << " mode=" << unsigned(s.mode) << " flags=" << unsigned(s.flags) << '\n';
  }
  for (const SharedInputTraces& traces : choice.input_traces) {
    out << "   traces";
    if (traces) {
      for (const InputTrace& t : *traces) {
        out << ' ' << t.text << '@' << t.start << '-' << t.end << ':' << segment_kind_name(t.kind) << '/'
            << static_cast<unsigned>(t.layout);
        if (t.cross) out << "/x" << t.cross->pair << (t.cross->side == CrossSide::head ? 'h' : 't');
      }
    }
    out << '\n';
  }
}

void dump_pool(std::ostream& out, const RetainedPool& pool) {
  out << "pool suggestion=" << pool.suggestion_present << '@' << pool.suggestion_position << ' '
      << pool.suggestion_identity.value_or("<none>") << " exclude=" << unsigned(pool.exclude_flagged)
      << " bit0=" << unsigned(pool.required_flag_bit0) << " end=" << pool.end_offset << '\n';
  for (const RetainedPath& path : pool.paths) {
    out << " path " << path.identity << " admitted=" << path.admitted << " whole=" << path.scores.whole;
    for (std::uint8_t i = 0; i < path.scores.terms.count; ++i) {
      out << (path.scores.terms.slots[i].subtract ? " -" : " +") << bits(path.scores.terms.slots[i].value);
    }
    out << '\n';
    for (const RetainedSegmentScore& s : path.scores.segments) {
      out << "  score " << s.text << '|' << s.previous_text.value_or("<none>") << ' ' << bits(s.score) << ' '
          << bits(s.bonus) << '\n';
    }
    dump_choice(out, path.choice);
  }
}

// With a memo the query continues the memo's composition.
std::string run_and_dump(const EngineHandle& handle, const GoldenQuery& golden, bool explain = true,
                         CompositionMemo* memo = nullptr) {
  RealtimeQuery query;
  query.keys = golden.keys;
  query.context = golden.context;
  query.layout = golden.layout;
  query.fuzzy_mask = golden.fuzzy_mask;
  query.traditional = golden.traditional;
  query.character_mode = golden.character_mode;
  query.desired_count = 9;
  query.lm_limit = 5;
  query.explain = explain;
  RetainedPool pool;
  pool.end_offset = ~std::uint64_t{0};  // marks a pool the query left alone
  RealtimeQueryOptions options;
  options.strict = golden.strict;
  if (golden.pool) options.retained_pool = &pool;
  options.composition = memo;

  std::ostringstream out;
  out << "query " << label(golden) << '\n';
  auto product = realtime_query(handle, query, options);
  if (!product) {
    out << "error " << product.error() << '\n';
    return out.str();
  }
  const RealtimeProduct& p = *product;
  out << "preview " << p.preview.keys;
  for (const PreviewSpan& s : p.preview.spans) {
    out << ' ' << s.text << '@' << s.start << '-' << s.end << ':' << segment_kind_name(s.kind);
  }
  out << "\nhas_more " << p.has_more << '\n';
  for (std::size_t i = 0; i < p.candidates.size(); ++i) {
    out << "cand ";
    dump_display(out, p.candidates[i]);
    out << " flags=" << (i < p.candidate_flags.size() ? unsigned(p.candidate_flags[i]) : 999u) << '\n';
    if (i < p.native_choices.size() && p.native_choices[i]) dump_choice(out, *p.native_choices[i]);
  }
  for (const LmQueryEntry& lm : p.lm_results) {
    out << "lm " << lm.text << ' ' << bits(lm.probability) << ' ' << lm.start << '-' << lm.end << '\n';
  }
  for (const std::string& line : p.trace_lines) out << "trace " << line << '\n';
  if (golden.pool) dump_pool(out, pool);
  return out.str();
}

// A small generator of our own, so the corpus is the same with every standard library.
struct Lcg {
  std::uint64_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  }
};

// Syllables run together, some cut short, some only their first letter, some apart.
std::vector<std::string> generated_key_strings(std::size_t count) {
  const auto syllables = pinyin_syllable_texts();
  Lcg random{2026};
  std::vector<std::string> out;
  while (out.size() < count) {
    std::string keys;
    const std::uint32_t length = 2 + random.next(5);
    for (std::uint32_t i = 0; i < length; ++i) {
      std::string_view s = syllables[random.next(static_cast<std::uint32_t>(syllables.size()))];
      const std::uint32_t shape = random.next(10);
      if (shape == 0) s = s.substr(0, 1);
      if (shape == 1 && i > 0) keys += '\'';
      if (shape == 2 && i + 1 == length) s = s.substr(0, (s.size() + 1) / 2);
      keys += s;
    }
    out.push_back(std::move(keys));
  }
  return out;
}

void add_key_by_key(std::vector<GoldenQuery>& corpus, std::string_view letters, ChineseInputLayout layout) {
  const std::string keys = map_layout_letters(letters, layout);
  for (std::size_t n = 1; n <= keys.size(); ++n) {
    GoldenQuery q;
    q.keys = keys.substr(0, n);
    q.layout = layout;
    corpus.push_back(std::move(q));
  }
}

// Everyday sentences typed key by key in one layout.
std::vector<GoldenQuery> everyday_key_by_key(ChineseInputLayout layout) {
  std::vector<GoldenQuery> corpus;
  for (const testdata::TypedText& typed : testdata::kEverydayChinese) add_key_by_key(corpus, typed.keys, layout);
  return corpus;
}

// The settings and options of a query on whole sentences, and generated key strings.
std::vector<GoldenQuery> options_and_generated_corpus() {
  std::vector<GoldenQuery> corpus;
  for (std::size_t i = 0; i < testdata::kEverydayChinese.size(); ++i) {
    GoldenQuery base;
    base.keys = std::string(testdata::kEverydayChinese[i].keys);
    GoldenQuery q = base;
    if (i > 0) q.context = {std::string(testdata::kEverydayChinese[i - 1].text)};
    corpus.push_back(q);
    q = base, q.traditional = true, corpus.push_back(q);
    q = base, q.character_mode = true, corpus.push_back(q);
    q = base, q.fuzzy_mask = 0x7ff, corpus.push_back(q);
    q = base, q.strict = true, corpus.push_back(q);
    q = base, q.pool = true, corpus.push_back(q);
  }
  const std::vector<std::string> generated = generated_key_strings(120);
  for (std::size_t i = 0; i < generated.size(); ++i) {
    if (i < 20) {
      add_key_by_key(corpus, generated[i], ChineseInputLayout::letters);
    } else {
      GoldenQuery q;
      q.keys = generated[i];
      q.pool = i % 4 == 0;
      corpus.push_back(std::move(q));
    }
  }
  return corpus;
}

std::vector<GoldenQuery> generated_engine_corpus(const std::vector<testdata::SyntheticSentence>& sentences) {
  std::vector<GoldenQuery> corpus;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    add_key_by_key(corpus, sentences[i].keys, ChineseInputLayout::letters);
    if (i < 4) add_key_by_key(corpus, sentences[i].keys, ChineseInputLayout::digits);
    if (i < 4) add_key_by_key(corpus, sentences[i].keys, ChineseInputLayout::paired_letters);
    GoldenQuery whole;
    whole.keys = sentences[i].keys;
    whole.pool = true;
    corpus.push_back(std::move(whole));
  }
  return corpus;
}

std::string digest_hex(const std::string& text) {
  const Sha256Digest d = sha256_bytes(as_bytes(text));
  return hex_lower(ByteSpan(d.data(), d.size()));
}

// The digest file: a first line "source <what the corpus ran on>", then "<label>\t<digest>". The
// products are hashed one at a time: with explain on, one can hold megabytes of trace lines.
void check_corpus(const std::string& name, const std::string& source, const EngineHandle& handle,
                  const std::vector<GoldenQuery>& corpus) {
  const std::filesystem::path file = kGoldenDir / (name + ".tsv");
  std::string written = "source " + source + "\n";
  std::vector<std::string> lines;
  std::ofstream full;
  if (const char* dir = std::getenv("TAVN_GOLDEN_DUMP")) {
    full.open(std::filesystem::path(dir) / (name + ".txt"), std::ios::binary);
  }
  for (const GoldenQuery& q : corpus) {
    const std::string dump = run_and_dump(handle, q);
    if (full.is_open()) full << dump;
    lines.push_back(label(q) + '\t' + digest_hex(dump));
    written += lines.back() + '\n';
  }
  if (std::getenv("TAVN_GOLDEN_WRITE") != nullptr) {
    std::ofstream out(file, std::ios::binary);
    out << written;
    ASSERT_TRUE(out.good()) << file;
    GTEST_SKIP() << "rewrote " << file;
  }

  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no digests in " << file << ": run with TAVN_GOLDEN_WRITE=1 on the last good build";
  std::string line;
  std::getline(in, line);
  if (line != "source " + source) {
    GTEST_SKIP() << file << " was recorded on " << line << ", not on " << source;
  }
  std::vector<std::string> expected;
  while (std::getline(in, line)) expected.push_back(line);
  ASSERT_EQ(expected.size(), lines.size()) << "the corpus changed size";
  std::size_t reported = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == expected[i]) continue;
    // The first few in full, cut before the longest trace lines.
    const std::string dump = reported++ < 3 ? run_and_dump(handle, corpus[i]).substr(0, 20000) : std::string();
    ADD_FAILURE() << "query " << i << " differs: expected " << expected[i] << "\n  got " << lines[i] << '\n' << dump;
  }
}

// Each query of the corpus in order, with one memo carried through all of them (a memo of another
// composition must be harmless too) and without: the products must be the same bytes. Without
// explain, since the trace lines count the work a memo saves.
void check_memo_changes_nothing(const EngineHandle& handle, const std::vector<GoldenQuery>& corpus) {
  CompositionMemo memo;
  std::size_t reported = 0;
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    const GoldenQuery& plain = corpus[i];
    const std::string expected = run_and_dump(handle, plain, false);
    const std::string with_memo = run_and_dump(handle, plain, false, &memo);
    if (with_memo == expected) continue;
    if (reported++ < 3) {
      ADD_FAILURE() << "query " << i << " (" << label(plain) << ") differs with the composition memo\n--- without\n"
                    << expected.substr(0, 6000) << "\n--- with\n" << with_memo.substr(0, 6000);
    } else {
      ADD_FAILURE() << "query " << i << " (" << label(plain) << ") differs with the composition memo";
    }
  }
}

// The default zh pack, loaded once per test program; each corpus is a test of its own so that
// they run side by side.
class DefaultPackGolden : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) return;
    auto digest = file_sha256_hex(kPackDir / "zh.imp");
    ASSERT_TRUE(digest.has_value()) << digest.error();
    source_ = "zh.imp " + *digest;
    data_ = std::make_unique<testdata::TempDir>();
    NullLogSink log;
    auto zh = load_installed_language(PackDirs{kPackDir, data_->path() / "packs"}, "zh", log);
    ASSERT_TRUE(zh.has_value()) << zh.error();
    zh_ = std::make_unique<LoadedLanguage>(std::move(*zh));
  }
  static void TearDownTestSuite() {
    zh_.reset();
    data_.reset();
  }
  void SetUp() override {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "no packs in " << kPackDir;
    ASSERT_NE(zh_, nullptr);
  }
  static void check(const std::string& name, const std::vector<GoldenQuery>& corpus) {
    check_corpus("default_pack_" + name, source_, zh_->handle, corpus);
  }

  static std::string source_;
  static std::unique_ptr<testdata::TempDir> data_;
  static std::unique_ptr<LoadedLanguage> zh_;
};

std::string DefaultPackGolden::source_;
std::unique_ptr<testdata::TempDir> DefaultPackGolden::data_;
std::unique_ptr<LoadedLanguage> DefaultPackGolden::zh_;

TEST_F(DefaultPackGolden, LetterKeys) { check("letters", everyday_key_by_key(ChineseInputLayout::letters)); }
TEST_F(DefaultPackGolden, DigitKeys) { check("digits", everyday_key_by_key(ChineseInputLayout::digits)); }
TEST_F(DefaultPackGolden, PairedLetterKeys) {
  check("paired_letters", everyday_key_by_key(ChineseInputLayout::paired_letters));
}
TEST_F(DefaultPackGolden, QueryOptionsAndGeneratedKeys) { check("options", options_and_generated_corpus()); }

TEST_F(DefaultPackGolden, CompositionMemoLetterAndPairedKeys) {
  std::vector<GoldenQuery> corpus = everyday_key_by_key(ChineseInputLayout::letters);
  const std::vector<GoldenQuery> paired = everyday_key_by_key(ChineseInputLayout::paired_letters);
  corpus.insert(corpus.end(), paired.begin(), paired.end());
  check_memo_changes_nothing(zh_->handle, corpus);
}

TEST_F(DefaultPackGolden, CompositionMemoDigitKeysAndOptions) {
  std::vector<GoldenQuery> corpus;
  for (std::size_t i = 0; i < 8; ++i) {
    add_key_by_key(corpus, testdata::kEverydayChinese[i].keys, ChineseInputLayout::digits);
  }
  const std::vector<GoldenQuery> options = options_and_generated_corpus();
  corpus.insert(corpus.end(), options.begin(), options.end());
  check_memo_changes_nothing(zh_->handle, corpus);
}

// The guesses of what comes next: letters that can go on with the composition, the likeliest by the
// pack's words first; every digit key; nothing the layout cannot type.
TEST_F(DefaultPackGolden, LikelyNextKeysFollowThePacksReadings) {
  const EngineHandle& view = zh_->handle;
  const std::string after_zho = likely_next_keys(view, "zho", ChineseInputLayout::letters);
  ASSERT_FALSE(after_zho.empty());
  EXPECT_EQ(after_zho.front(), 'n') << after_zho;
  const std::string after_zh = likely_next_keys(view, "zh", ChineseInputLayout::letters);
  EXPECT_EQ(std::string(after_zh.substr(0, 5)).find_first_not_of("aeiou"), std::string::npos) << after_zh;
  const std::string after_ni = likely_next_keys(view, "ni", ChineseInputLayout::letters);
  // 你好 is typed far more than the pack holds words spelt ni'h...: h is among the first twelve.
  EXPECT_LT(after_ni.find('h'), 12u) << after_ni;
  EXPECT_EQ(after_ni.find('i'), std::string::npos) << "nii reads as no syllable: " << after_ni;
  // A composition begins where sentences do, as with 我, not where 的 and the other words that
  // seldom begin one do: the words' own counts put w ninth.
  const std::string first = likely_next_keys(view, "", ChineseInputLayout::letters);
  ASSERT_FALSE(first.empty());
  EXPECT_LT(first.find('w'), 6u) << first;
  EXPECT_EQ(likely_next_keys(view, "94", ChineseInputLayout::digits), "23456789");
  EXPECT_EQ(likely_next_keys(view, "ni1", ChineseInputLayout::letters), "");
  EXPECT_EQ(likely_next_keys(view, "ni", ChineseInputLayout::paired_letters), "");
}

TEST(RealtimeGolden, GeneratedEngineProductsAreUnchanged) {
  std::mt19937 random(2026);
  auto corpus = testdata::synthetic_zh_corpus(50000, 2000, 24, random);
  const EngineHandle handle = make_engine_handle(std::move(corpus.engine.engine));
  check_corpus("generated_engine", "synthetic 50000 2000 24 seed 2026", handle,
               generated_engine_corpus(corpus.sentences));
  check_memo_changes_nothing(handle, generated_engine_corpus(corpus.sentences));
}

}  // namespace
}  // namespace tavn
