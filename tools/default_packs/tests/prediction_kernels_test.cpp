// SPDX-License-Identifier: Apache-2.0
// The two next-character kernels on the default zh pack that tools/build-data made (skipped
// without it), over every piece of every everyday sentence: as sentence openings and not, after a
// full stop, a comma, Latin text or a digit, and around a character no word knows. The pieces of
// one sentence share a source and come in the order the search asks, one character longer each
// time, so the cached lattice is extended and replaced as it is in use. Checked: the bound against
// every character's share, the support counts, the exact step probabilities against the
// intervals, and the order in which a bundle hands out the children.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "default_packs/default_packs.h"
#include "default_packs/everyday_chinese.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/exact_kernel.h"
#include "ime_core/zh_prediction/fanout_bundle.h"
#include "ime_core/zh_prediction/next_character_kernels.h"
#include "ime_core/zh_prediction/static_index.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

const std::filesystem::path kPackDir = TAVN_DEFAULT_PACK_DIR;

// What stands before the Chinese run: each sentence is also cut after one of them.
constexpr std::string_view kLeads[] = {"。", "，", "OK ", "3"};
// Support rows checked against the bound: the heaviest, which the stream hands out first.
constexpr std::size_t kStreamRowsChecked = 32;
// The search's root node: no characters yet, so a child may take the whole context length.
constexpr std::uint64_t kRootRoom = 64;

std::vector<std::string> characters(std::string_view text) {
  const std::vector<std::size_t> ends = char_end_offsets(text);
  std::vector<std::string> out;
  for (std::size_t i = 1; i < ends.size(); ++i) out.emplace_back(text.substr(ends[i - 1], ends[i] - ends[i - 1]));
  return out;
}

// Every piece of the text after the lead, by start and then by growing end; with a lead, the
// lead alone first.
std::vector<PredictionContext> pieces(std::string_view text, std::string_view lead, bool document_start) {
  const auto chars = characters(text);
  std::vector<PredictionContext> out;
  if (!lead.empty()) out.push_back({std::string(lead), document_start});
  for (std::size_t start = 0; start < chars.size(); ++start) {
    std::string piece(lead);
    for (std::size_t end = start; end < chars.size(); ++end) {
      piece += chars[end];
      out.push_back({piece, document_start});
    }
  }
  return out;
}

// Groups of contexts that share one source: per sentence, its pieces as an opening and not, after
// one of the leads, and with a character that no word covers or begins after its second
// character, so the lattice starts over there; and the empty context both ways.
std::vector<std::vector<PredictionContext>> context_groups(std::string_view unknown_character) {
  std::vector<std::vector<PredictionContext>> groups;
  groups.push_back({{"", true}, {"", false}});
  for (std::size_t s = 0; s < testdata::kEverydayChinese.size(); ++s) {
    const std::string_view sentence = testdata::kEverydayChinese[s].text;
    const auto chars = characters(sentence);
    std::string broken = chars[0] + chars[1] + std::string(unknown_character);
    for (std::size_t i = 2; i < chars.size(); ++i) broken += chars[i];
    std::vector<PredictionContext> group;
    for (auto&& part : {pieces(sentence, "", true), pieces(sentence, "", false),
                        pieces(sentence, kLeads[s % std::size(kLeads)], s % 2 == 0), pieces(broken, "", s % 2 == 1)}) {
      group.insert(group.end(), part.begin(), part.end());
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

std::string describe(const PredictionContext& c) {
  return "context \"" + c.text + "\" document_start " + (c.document_start ? "true" : "false");
}

std::string show(ScaledNumber x) {
  std::ostringstream out;
  out.precision(17);
  out << x.significand << "*2^" << x.exponent;
  return out.str();
}

std::string show(const ScaledInterval& x) { return "[" + show(x.lo) + ", " + show(x.hi) + "]"; }

std::string utf8_of(char32_t ch) {
  std::string out;
  append_utf8(out, ch);
  return out;
}

const CharMass* listed(const NextCharDistribution& d, char32_t ch) {
  const auto at =
      std::lower_bound(d.masses.begin(), d.masses.end(), ch, [](const CharMass& m, char32_t c) { return m.ch < c; });
  return at != d.masses.end() && at->ch == ch ? &*at : nullptr;
}

// The conditional probability of a listed character.
ScaledInterval listed_share(const NextCharDistribution& d, const CharMass& m) {
  const auto q = interval_div(m.mass, d.normaliser);
  EXPECT_TRUE(q.has_value()) << (q ? "" : q.error().code());
  return q.value_or(ScaledInterval{});
}

// The conditional probability of an unlisted character the base level supports with count n.
ScaledInterval stream_share(const NextCharDistribution& d, std::uint64_t n) {
  const auto ratio = integer_ratio(n, d.base_total);
  EXPECT_TRUE(ratio.has_value());
  const auto weight = interval_mul(d.end_base_weight, ratio.value_or(ScaledInterval{}));
  EXPECT_TRUE(weight.has_value());
  const auto q = interval_div(weight.value_or(ScaledInterval{}), d.normaliser);
  EXPECT_TRUE(q.has_value()) << (q ? "" : q.error().code());
  return q.value_or(ScaledInterval{});
}

// The first support rows the masses do not list, in stream order.
std::vector<std::pair<char32_t, std::uint64_t>> streamed_rows(const NextCharDistribution& d, std::size_t count) {
  std::vector<std::pair<char32_t, std::uint64_t>> out;
  for (const auto& row : *d.support) {
    if (out.size() == count) break;
    if (!listed(d, row.first)) out.push_back(row);
  }
  return out;
}

// The listed characters with mass, and the unlisted support characters (given ascending) when the
// base level is reached; ascending.
std::vector<std::uint32_t> characters_that_may_carry_mass(const NextCharDistribution& d,
                                                          const std::vector<std::uint32_t>& supported) {
  std::vector<std::uint32_t> listed_chars, with_mass;
  for (const CharMass& m : d.masses) {
    listed_chars.push_back(m.ch);
    if (!m.mass.is_zero()) with_mass.push_back(m.ch);
  }
  std::vector<std::uint32_t> streamed, out;
  if (!d.end_base_weight.is_zero()) {
    std::set_difference(supported.begin(), supported.end(), listed_chars.begin(), listed_chars.end(),
                        std::back_inserter(streamed));
  }
  std::merge(with_mass.begin(), with_mass.end(), streamed.begin(), streamed.end(), std::back_inserter(out));
  return out;
}

void expect_same_distribution(const NextCharDistribution& got, const NextCharDistribution& fresh,
                              const std::string& where) {
  EXPECT_EQ(got.support, fresh.support) << where;
  EXPECT_TRUE(got.end_base_weight == fresh.end_base_weight)
      << where << ": end_base_weight " << show(got.end_base_weight) << " fresh " << show(fresh.end_base_weight);
  EXPECT_EQ(got.base_total, fresh.base_total) << where;
  EXPECT_EQ(got.bmp_support, fresh.bmp_support) << where;
  EXPECT_EQ(got.supplementary_support, fresh.supplementary_support) << where;
  EXPECT_EQ(got.earliest_live, fresh.earliest_live) << where;
  EXPECT_TRUE(got.normaliser == fresh.normaliser)
      << where << ": normaliser " << show(got.normaliser) << " fresh " << show(fresh.normaliser);
  EXPECT_EQ(got.ends_with_word, fresh.ends_with_word) << where;
  EXPECT_EQ(got.masses.size(), fresh.masses.size()) << where;
  const auto differ = std::mismatch(got.masses.begin(), got.masses.end(), fresh.masses.begin(), fresh.masses.end());
  if (differ.first != got.masses.end() && differ.second != fresh.masses.end()) {
    ADD_FAILURE() << where << ": masses first differ at U+" << std::hex << differ.first->ch << " "
                  << show(differ.first->mass) << " against fresh U+" << differ.second->ch << " "
                  << show(differ.second->mass);
  }
}

class PredictionKernelsOnDefaultPack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) return;
    data_ = std::make_unique<testdata::TempDir>();
    NullLogSink log;
    auto loaded = load_installed_language(PackDirs{kPackDir, data_->path() / "packs"}, "zh", log);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    zh_ = std::make_unique<LoadedLanguage>(std::move(*loaded));
    auto index = build_static_index(*zh_->handle.engine, nullptr);
    ASSERT_TRUE(index.has_value()) << index.error().code();
    index_ = *index;
    unsupported_ = unsupported_characters();
    for (const auto& row : index_->support) supported_.push_back(row.first);
    std::sort(supported_.begin(), supported_.end());
  }
  static void TearDownTestSuite() {
    unsupported_.clear();
    supported_.clear();
    index_.reset();
    zh_.reset();
    data_.reset();
  }
  void SetUp() override {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "no packs in " << kPackDir;
    ASSERT_NE(zh_, nullptr);
    ASSERT_NE(index_, nullptr);
  }

  static std::unique_ptr<PredictionSource> fresh_source() {
    return std::make_unique<PredictionSource>(engine_view(zh_->handle), index_);
  }

  // Runs check over every context with both kernels' results, the pieces of one sentence on one
  // source; the kernels run in alternating order. Returns the number of contexts.
  static std::size_t for_each_context(
      const std::function<void(PredictionSource&, const PredictionContext&, std::size_t, const NextCharBound&,
                               const NextCharDistribution&)>& check) {
    std::size_t count = 0;
    for (const auto& group : context_groups(utf8_of(unsupported_.front()))) {
      auto shared = fresh_source();
      for (const PredictionContext& context : group) {
        SCOPED_TRACE(describe(context));
        std::optional<NextCharBound> bound;
        std::optional<NextCharDistribution> distribution;
        for (int turn = 0; turn < 2; ++turn) {
          if ((turn == 0) == (count % 2 == 0)) {
            auto b = next_character_bound(*shared, context, nullptr);
            EXPECT_TRUE(b.has_value()) << "bound: " << (b ? "" : b.error().code());
            if (b) bound = *b;
          } else {
            auto d = next_character_distribution(*shared, context, nullptr);
            EXPECT_TRUE(d.has_value()) << "distribution: " << (d ? "" : d.error().code());
            if (d) distribution = std::move(*d);
          }
        }
        if (bound && distribution) {
          EXPECT_EQ(bound->ends_with_word, distribution->ends_with_word);
          EXPECT_EQ(distribution->support.get(), &index_->support);
          check(*shared, context, count, *bound, *distribution);
        }
        ++count;
      }
    }
    return count;
  }

  // Han characters, one and two UTF-16 units long, that begin no vocabulary word.
  static std::vector<char32_t> unsupported_characters() {
    std::set<char32_t> supported;
    for (const auto& [ch, count] : index_->root_group->groups) {
      if (count != 0) supported.insert(ch);
    }
    std::vector<char32_t> out;
    for (char32_t ch = 0x4E00; out.size() < 3; ++ch) {
      if (!supported.contains(ch)) out.push_back(ch);
    }
    for (char32_t ch = 0x20000; out.size() < 5; ++ch) {
      if (!supported.contains(ch)) out.push_back(ch);
    }
    return out;
  }

  static std::unique_ptr<testdata::TempDir> data_;
  static std::unique_ptr<LoadedLanguage> zh_;
  static StaticIndexRef index_;
  static std::vector<char32_t> unsupported_;
  static std::vector<std::uint32_t> supported_;  // the support table's characters, ascending
};

std::unique_ptr<testdata::TempDir> PredictionKernelsOnDefaultPack::data_;
std::unique_ptr<LoadedLanguage> PredictionKernelsOnDefaultPack::zh_;
StaticIndexRef PredictionKernelsOnDefaultPack::index_;
std::vector<char32_t> PredictionKernelsOnDefaultPack::unsupported_;
std::vector<std::uint32_t> PredictionKernelsOnDefaultPack::supported_;

// The bound caps the probability of every next character, so it is never below the lower end of
// any share the distribution gives; a source that held another context's lattice answers as a
// fresh one does.
TEST_F(PredictionKernelsOnDefaultPack, TheBoundIsNeverBelowAnyCharactersShare) {
  const auto started = std::chrono::steady_clock::now();
  std::size_t zero_mass = 0, compared_fresh = 0, without_han = 0, after_digit = 0, after_reset = 0,
              not_ending_with_word = 0;
  const std::size_t contexts = for_each_context([&](PredictionSource&, const PredictionContext& context, std::size_t i,
                                                    const NextCharBound& b, const NextCharDistribution& d) {
    without_han += trailing_han_run(context).text.empty();
    after_digit += han_run_after_digit(context.text);
    after_reset += d.earliest_live > 0;
    not_ending_with_word += !trailing_han_run(context).text.empty() && !d.ends_with_word;
    if (d.normaliser.is_zero()) {
      ++zero_mass;
      EXPECT_TRUE(b.bound.is_zero()) << "a zero normaliser with bound " << show(b.bound);
    } else {
      for (const CharMass& m : d.masses) {
        const ScaledInterval share = listed_share(d, m);
        EXPECT_TRUE(compare_scaled(share.lo, b.bound) <= 0) << "listed U+" << std::hex << m.ch << std::dec << " share "
                                                            << show(share) << " above bound " << show(b.bound);
      }
      for (const auto& [ch, n] : streamed_rows(d, kStreamRowsChecked)) {
        const ScaledInterval share = stream_share(d, n);
        EXPECT_TRUE(compare_scaled(share.lo, b.bound) <= 0)
            << "streamed U+" << std::hex << static_cast<std::uint32_t>(ch) << std::dec << " (count " << n << ") share "
            << show(share) << " above bound " << show(b.bound);
      }
    }
    if (i % 7 != 3) return;
    ++compared_fresh;
    auto fresh_bound = next_character_bound(*fresh_source(), context, nullptr);
    ASSERT_TRUE(fresh_bound.has_value()) << fresh_bound.error().code();
    EXPECT_TRUE(fresh_bound->bound == b.bound) << "bound " << show(b.bound) << " fresh " << show(fresh_bound->bound);
    EXPECT_EQ(fresh_bound->ends_with_word, b.ends_with_word);
    auto fresh_distribution = next_character_distribution(*fresh_source(), context, nullptr);
    ASSERT_TRUE(fresh_distribution.has_value()) << fresh_distribution.error().code();
    expect_same_distribution(d, *fresh_distribution, "shared against fresh source");
  });
  EXPECT_GE(contexts, 500u);
  EXPECT_GT(without_han, 2u);
  EXPECT_GT(after_digit, 50u);
  EXPECT_GT(after_reset, 100u);
  EXPECT_GT(not_ending_with_word, 10u);
  EXPECT_GT(compared_fresh, 50u);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%zu contexts (%zu after a reset), %zu of zero mass, %zu compared with a fresh source, %.2f s\n",
              contexts, after_reset, zero_mass, compared_fresh, seconds);
}

// The support counts are the characters of each width that may carry mass: the listed ones with
// mass, and the unlisted support rows when the base level is reached at the end.
TEST_F(PredictionKernelsOnDefaultPack, TheSupportCountsAreTheCharactersThatMayCarryMass) {
  for_each_context([&](PredictionSource&, const PredictionContext&, std::size_t, const NextCharBound&,
                       const NextCharDistribution& d) {
    const std::vector<std::uint32_t> carriers = characters_that_may_carry_mass(d, supported_);
    const auto bmp = std::count_if(carriers.begin(), carriers.end(), [](std::uint32_t ch) { return ch < 0x10000; });
    EXPECT_EQ(d.bmp_support, static_cast<std::uint64_t>(bmp));
    EXPECT_EQ(d.supplementary_support, carriers.size() - bmp);
  });
}

// The exact probability of a character after the context lies inside the interval the
// distribution gives it: its mass over the normaliser when listed, its stream share when only the
// base level supports it, and zero when neither.
TEST_F(PredictionKernelsOnDefaultPack, ExactStepProbabilitiesLieInsideTheDistributionsIntervals) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<char32_t>& unsupported = unsupported_;
  std::mt19937 random(20240532);
  std::size_t checked_contexts = 0, checked_characters = 0, exact_zero = 0;
  for_each_context([&](PredictionSource& source, const PredictionContext& context, std::size_t i, const NextCharBound&,
                       const NextCharDistribution& d) {
    if (d.normaliser.is_zero()) return;
    ++checked_contexts;
    struct Sample {
      char32_t ch;
      ScaledInterval p;
      const char* kind;
    };
    std::vector<Sample> samples;
    if (!d.masses.empty()) {
      const auto heaviest = std::max_element(
          d.masses.begin(), d.masses.end(),
          [](const CharMass& a, const CharMass& b) { return compare_scaled(a.mass.hi, b.mass.hi) < 0; });
      samples.push_back({heaviest->ch, listed_share(d, *heaviest), "heaviest listed"});
      std::uniform_int_distribution<std::size_t> pick(0, d.masses.size() - 1);
      for (int k = 0; k < 3; ++k) {
        const CharMass& any = d.masses[pick(random)];
        samples.push_back({any.ch, listed_share(d, any), "listed"});
      }
    }
    // The first two the stream hands out, and one anywhere in the support table.
    for (const auto& [ch, n] : streamed_rows(d, 2)) samples.push_back({ch, stream_share(d, n), "streamed"});
    const auto& row = (*d.support)[std::uniform_int_distribution<std::size_t>(0, d.support->size() - 1)(random)];
    if (const CharMass* m = listed(d, row.first)) {
      samples.push_back({row.first, listed_share(d, *m), "listed support row"});
    } else {
      samples.push_back({row.first, stream_share(d, row.second), "streamed support row"});
    }
    for (std::size_t k = 0; k < unsupported.size(); ++k) {
      const char32_t ch = unsupported[(i + k) % unsupported.size()];
      if (const CharMass* m = listed(d, ch)) {
        samples.push_back({ch, listed_share(d, *m), "listed, no base support"});
      } else {
        samples.push_back({ch, ScaledInterval::zero(), "unsupported"});
        break;
      }
    }

    ExactPrefixMemo memo;
    ExactBitBudget budget;
    for (const Sample& s : samples) {
      SCOPED_TRACE(std::string(s.kind) + " character " + utf8_of(s.ch));
      const auto p = exact_text_probability(memo, source, context, utf8_of(s.ch), budget, nullptr);
      ASSERT_TRUE(p.has_value()) << p.error().code();
      ++checked_characters;
      exact_zero += sgn(p->numerator) == 0;
      const auto above_lo = exact_fraction_cmp_scaled(*p, s.p.lo.significand, s.p.lo.exponent, budget, nullptr);
      const auto below_hi = exact_fraction_cmp_scaled(*p, s.p.hi.significand, s.p.hi.exponent, budget, nullptr);
      ASSERT_TRUE(above_lo.has_value() && below_hi.has_value());
      EXPECT_TRUE(*above_lo >= 0 && *below_hi <= 0)
          << "exact " << p->numerator.get_str() << "/" << p->denominator.get_str() << " (about "
          << mpq_class(p->numerator, p->denominator).get_d() << ") outside " << show(s.p);
    }
  });
  EXPECT_GT(checked_contexts, 100u);
  EXPECT_GT(exact_zero, 0u);  // the unsupported characters
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%zu contexts, %zu characters compared exactly (%zu of probability 0), %.2f s\n", checked_contexts,
              checked_characters, exact_zero, seconds);
}

// The children a bundle over the root node hands out first, with their intervals and bounds.
std::vector<FanoutChild> first_children(const NextCharDistribution& d, std::size_t count) {
  FanoutBundle bundle = make_fanout_bundle(0, 1, kRootRoom, d.bmp_support + d.supplementary_support,
                                           ScaledInterval::one());
  std::vector<FanoutChild> taken;
  while (bundle.support != 0 && taken.size() < count) {
    if (!bundle.head_resolved) {
      const auto refreshed = refresh_bundle(bundle, d, nullptr);
      EXPECT_TRUE(refreshed.has_value()) << (refreshed ? "" : refreshed.error().code());
      if (!refreshed) break;
    }
    const auto child = take_bundle_head(bundle, d, nullptr);
    EXPECT_TRUE(child.has_value()) << (child ? "" : child.error().code());
    if (!child) break;
    taken.push_back(*child);
  }
  return taken;
}

// A deferred distribution lists the same characters as the one that sums every mass, each with an
// enclosure of its mass that is zero exactly when the mass is; each mass it works out has the
// same bytes; and a bundle over it hands out the same children, intervals and bounds.
TEST_F(PredictionKernelsOnDefaultPack, DeferredMassesAreTheSummedMasses) {
  std::size_t masses = 0;
  for_each_context([&](PredictionSource& source, const PredictionContext& context, std::size_t, const NextCharBound&,
                       const NextCharDistribution& summed) {
    const auto deferred = next_character_distribution(source, context, nullptr, MassListing::deferred);
    ASSERT_TRUE(deferred.has_value()) << deferred.error().code();
    ASSERT_NE(deferred->deferred, nullptr);
    // A bundle over a fresh one, whose listing may still be lazy, hands out the children a bundle
    // over the summed masses does, and makes the listing whole once it walks past the heaviest.
    const auto expected = first_children(summed, 40);
    {
      const auto fresh = next_character_distribution(source, context, nullptr, MassListing::deferred);
      ASSERT_TRUE(fresh.has_value()) << fresh.error().code();
      EXPECT_TRUE(first_children(*fresh, 40) == expected) << "the bundles hand out other children";
    }
    NextCharDistribution fields = *deferred;
    fields.masses = summed.masses;
    expect_same_distribution(fields, summed, "deferred");
    // A lazy listing's heaviest entries and masses are read before it is made whole.
    ASSERT_TRUE(deferred->heaviest.has_value());
    for (const std::uint32_t i : deferred->heaviest->first) {
      ASSERT_LT(i, summed.masses.size());
      EXPECT_EQ(listed_entry(*deferred, i).ch, summed.masses[i].ch);
      const auto worked_out = listed_mass(*deferred, i, nullptr);
      ASSERT_TRUE(worked_out.has_value()) << worked_out.error().code();
      EXPECT_TRUE(*worked_out == summed.masses[i].mass);
    }
    EXPECT_EQ(listed_count(*deferred), summed.masses.size());
    for (const CharMass& mass : summed.masses) EXPECT_TRUE(lists_character(*deferred, mass.ch));
    const auto listing = whole_listing(*deferred);
    ASSERT_TRUE(listing.has_value()) << listing.error().code();
    const CharMassList& listed = **listing;
    ASSERT_EQ(listed.size(), summed.masses.size());
    for (std::size_t i = 0; i < summed.masses.size(); ++i) {
      const CharMass& enclosure = listed[i];
      const CharMass& mass = summed.masses[i];
      ASSERT_EQ(enclosure.ch, mass.ch);
      EXPECT_EQ(enclosure.mass.is_zero(), mass.mass.is_zero()) << "U+" << std::hex << mass.ch;
      EXPECT_TRUE(enclosure.mass.lo.is_zero() && compare_scaled(mass.mass.hi, enclosure.mass.hi) <= 0)
          << "U+" << std::hex << mass.ch << " " << show(mass.mass) << " outside " << show(enclosure.mass);
      const auto worked_out = listed_mass(*deferred, i, nullptr);
      ASSERT_TRUE(worked_out.has_value()) << worked_out.error().code();
      EXPECT_TRUE(*worked_out == mass.mass) << "U+" << std::hex << mass.ch << " " << show(*worked_out) << " summed "
                                            << show(mass.mass);
    }
    masses += summed.masses.size();
    // The heaviest entries the refills walk: in order, none left out heavier than the last kept.
    ASSERT_TRUE(deferred->heaviest.has_value());
    const HeaviestMasses& heaviest = *deferred->heaviest;
    std::array<std::uint64_t, 2> with_mass{};
    for (const CharMass& entry : listed) with_mass[entry.ch < 0x10000 ? 0 : 1] += !entry.mass.is_zero();
    EXPECT_EQ(heaviest.with_mass, with_mass);
    EXPECT_EQ(heaviest.first.empty(), with_mass[0] + with_mass[1] == 0);
    EXPECT_LE(heaviest.first.size(), with_mass[0] + with_mass[1]);
    const auto upper = [&](std::uint32_t i) { return listed[i].mass.hi; };
    for (std::size_t k = 0; k + 1 < heaviest.first.size(); ++k) {
      EXPECT_NE(compare_scaled(upper(heaviest.first[k]), upper(heaviest.first[k + 1])), std::strong_ordering::less);
    }
    for (std::uint32_t i = 0; i < listed.size() && !heaviest.first.empty(); ++i) {
      if (listed[i].mass.is_zero() || std::ranges::count(heaviest.first, i) != 0) continue;
      EXPECT_NE(compare_scaled(upper(i), upper(heaviest.first.back())), std::strong_ordering::greater)
          << "U+" << std::hex << listed[i].ch << " left out";
    }
    const auto got = first_children(*deferred, 40);
    EXPECT_TRUE(got == expected) << "the bundles hand out other children";
  });
  EXPECT_GT(masses, 0u);
}

// A bundle over the root node's distribution hands out exactly the announced number of children,
// each character once, in the search's order, and they are the characters that may carry mass.
TEST_F(PredictionKernelsOnDefaultPack, ABundleHandsOutTheSupportInSearchOrder) {
  const auto started = std::chrono::steady_clock::now();
  std::size_t children = 0;
  const std::size_t contexts = for_each_context([&](PredictionSource&, const PredictionContext&, std::size_t,
                                                    const NextCharBound&, const NextCharDistribution& d) {
    const std::uint64_t support = d.bmp_support + d.supplementary_support;

    FanoutBundle bundle = make_fanout_bundle(0, 1, kRootRoom, support, ScaledInterval::one());
    std::vector<FanoutChild> taken;
    while (bundle.support != 0 && taken.size() <= support) {
      if (!bundle.head_resolved) {
        const auto refreshed = refresh_bundle(bundle, d, nullptr);
        ASSERT_TRUE(refreshed.has_value()) << "refresh after " << taken.size() << ": " << refreshed.error().code();
      }
      const auto child = take_bundle_head(bundle, d, nullptr);
      ASSERT_TRUE(child.has_value()) << "take after " << taken.size() << ": " << child.error().code();
      taken.push_back(*child);
    }
    const auto last = refresh_bundle(bundle, d, nullptr);
    ASSERT_TRUE(last.has_value()) << "final refresh: " << last.error().code();
    EXPECT_TRUE(bundle.head_resolved);
    ASSERT_EQ(taken.size(), support);
    children += taken.size();

    std::vector<std::uint32_t> handed_out;
    for (const FanoutChild& c : taken) handed_out.push_back(c.ch);
    std::sort(handed_out.begin(), handed_out.end());
    EXPECT_TRUE(handed_out == characters_that_may_carry_mass(d, supported_))
        << "not each character that may carry mass once";
    for (std::size_t k = 1; k < taken.size(); ++k) {
      const auto order = compare_scaled(taken[k - 1].bound, taken[k].bound);
      EXPECT_TRUE(order > 0 || (order == 0 && taken[k - 1].ch < taken[k].ch))
          << "child " << k << " U+" << std::hex << taken[k].ch << " bound " << show(taken[k].bound) << " after U+"
          << taken[k - 1].ch << " bound " << show(taken[k - 1].bound);
    }
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%zu contexts, %zu children handed out, %.2f s\n", contexts, children, seconds);
}

}  // namespace
}  // namespace tavn
