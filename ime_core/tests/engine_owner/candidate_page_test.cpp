// SPDX-License-Identifier: Apache-2.0
// The page contract on hand-made realtime products: every product that breaks it is refused with
// the event the engine manager reads, and an accepted one gives exactly these rows and texts.
#include "ime_core/engine_owner/candidate_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"

namespace tavn {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Keys with a two-byte character, so that offsets 2 and 3 fall inside and after it.
const std::string kKeys = "n\xC3\xA9hao";  // n é h a o: 6 bytes

// The default of 3 equals the row count of valid_product, so the page is exactly full and a case
// can break the limit by moving desired_count by one. The empty second context entry is there to
// be kept: a record bound to a context without it is refused.
PageQueryInput request(std::uint64_t desired = 3) {
  PageQueryInput input;
  input.keys = kKeys;
  input.context = {"我", ""};
  input.desired_count = desired;
  input.extra_count = 2;
  return input;
}

// Gives the query that a record must be bound to for this page. If a field were translated
// differently here than in the page assembly, the unchanged product would be refused too and the
// refusal cases would prove nothing.
RealtimeQuery realtime_view(const PageQueryInput& input) {
  RealtimeQuery query;
  query.keys = input.keys;
  query.context = input.context;
  query.layout = static_cast<ChineseInputLayout>(input.layout);
  query.fuzzy_mask = static_cast<std::uint32_t>(input.fuzzy_mask);
  query.traditional = (input.flags & kPageTraditional) != 0;
  query.character_mode = (input.flags & kPageCharacters) != 0;
  return query;
}

// Builds a record that agrees with its row and seals it for the query. Sealing comes last because
// the digest covers the contents: a segment changed afterwards no longer fits it.
NativeChoice sealed_choice(const PublishedCandidate& display, const RealtimeQuery& query) {
  NativeChoice choice;
  choice.display = display;
  SegmentText arc;
  arc.text = display.text;
  arc.reading = "ni'hao";
  arc.end = 2;
  // The segment ends where the row's keys end, so the record covers the same bytes as its display.
  arc.raw_end = static_cast<std::int32_t>(display.key_count);
  choice.segments.push_back(arc);
  choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>());
  choice.origin = ChoiceOrigin::whole;
  // The call is made for its effect on the record as well as its result. EXPECT is used because
  // ASSERT does not compile in a function that returns a value.
  EXPECT_TRUE(native_choice_digest(choice, query).has_value());
  return choice;
}

// Three rows (native with its record, raw, overlay) and two spans: a page that keeps the contract.
RealtimeProduct valid_product(const PageQueryInput& input) {
  RealtimeProduct product;
  product.preview.keys = input.keys;
  product.candidates = {{"你好", "ni'hao", "你\x1F好", -1.5, 6}, {kKeys, std::nullopt, std::nullopt, 0.0, 6},
                        {"拟\t好", std::nullopt, std::nullopt, 0.125, 3}};
  // Sources run parallel to the rows: 0 is native, 1 raw, 2 overlay. native_choices must have the
  // same length too, with an empty entry for a row that has no record.
  product.candidate_flags = {0, 1, 2};
  // The record copies candidates[0], so the rows have to be filled in first.
  product.native_choices = {sealed_choice(product.candidates[0], realtime_view(input)), std::nullopt, std::nullopt};
  // Start and end are byte offsets into the keys, with the end exclusive: 0 to 3 covers "né", 0 to
  // 1 only "n".
  product.lm_results = {{"ni", 0.75, 0, 3}, {"n", 0.25, 0, 1}};
  return product;
}

// No engine is loaded: stamp, identity and view revision are just carried through to the page,
// where the accepted-page test looks for them again.
QueryHandle hand_made_query() {
  QueryHandle query;
  query.stamp = AuthorityStamp{"owner:authority", 1, 4, 7, 0x3ff};
  query.identity = std::make_shared<const OwnerIdentity>(OwnerIdentity{"owner"});
  query.view_revision = 9;
  return query;
}

TEST(CandidatePageContract, AcceptedPageRowsAndTexts) {
  const PageQueryInput input = request();
  const RealtimeProduct product = valid_product(input);
  const QueryHandle query = hand_made_query();
  auto page = assemble_candidate_page(query, input, product, nullptr);
  ASSERT_TRUE(page.has_value()) << render_owner_error(page.error());
  const CandidatePage& p = **page;
  // Scores have twelve decimals, and "p" and "t" are left out where the row has no readings or
  // tokens. Control characters are escaped, é stays as UTF-8. The second row is an ordinary
  // literal because a raw one would not translate \xC3\xA9.
  EXPECT_STREQ(p.rows_json.get(),
               R"([{"w":"你好","s":-1.500000000000,"n":6,"p":"ni'hao","t":"你\u001f好","source":"native"},)"
               "{\"w\":\"n\xC3\xA9hao\",\"s\":0.000000000000,\"n\":6,\"source\":\"raw\"},"
               R"({"w":"拟\t好","s":0.125000000000,"n":3,"source":"overlay"}])");
  EXPECT_STREQ(p.syllables_json.get(),
               R"([{"w":"ni","s":0.750000000000,"start":0,"end":3},{"w":"n","s":0.250000000000,"start":0,"end":1}])");
  EXPECT_STREQ(p.preview_json.get(), "{\"keys\":\"n\xC3\xA9hao\",\"spans\":[]}");
  EXPECT_EQ(p.view_revision, 9u);
  EXPECT_EQ(p.identity, query.identity);
  ASSERT_EQ(p.shown->rows.size(), 3u);
  EXPECT_EQ(p.shown->stamp, query.stamp);
  // The empty context entry survives into the canonical query. Single-character mode is not part
  // of it and is checked on its own below.
  EXPECT_EQ(p.shown->query, (CanonicalQuery{kKeys, {"我", ""}, 0, 0, false}));
  EXPECT_EQ(p.shown->characters_only, 0);
  // Only the native row has an identity, the digest of its record; raw and overlay rows have none.
  EXPECT_EQ(p.shown->rows[0].identity, query_identity_digest(*product.native_choices[0]));
  EXPECT_FALSE(p.shown->rows[1].identity.has_value());
  EXPECT_EQ(p.shown->rows[2].source, CandidateSource::overlay);
  EXPECT_EQ(p.shown->spans.size(), 2u);
}

TEST(CandidatePageContract, EmptyPageAndFullPageWithMore) {
  PageQueryInput input = request(1);
  RealtimeProduct empty;
  // Even a page without rows has to repeat the request's keys.
  empty.preview.keys = input.keys;
  auto page = assemble_candidate_page(hand_made_query(), input, empty, nullptr);
  ASSERT_TRUE(page.has_value());
  EXPECT_STREQ((*page)->rows_json.get(), "[]");
  EXPECT_STREQ((*page)->syllables_json.get(), "[]");
  EXPECT_TRUE((*page)->shown->rows.empty());

  input = request(3);
  RealtimeProduct full = valid_product(input);
  // More rows may be announced only on a full page: 3 rows for 3 desired pass here, while 3 rows
  // for 4 desired are refused in the cases below.
  full.has_more = true;
  EXPECT_TRUE(assemble_candidate_page(hand_made_query(), input, full, nullptr).has_value());
}

TEST(CandidatePageContract, ProductsThatBreakItAreRefused) {
  using Change = std::function<void(RealtimeProduct&, PageQueryInput&)>;
  struct Case {
    const char* what;
    // Gets the request as well as the product, since some rules compare the two and are broken
    // from the request's side.
    Change change;
    ChoiceEventError error;
  };
  const auto record = [](RealtimeProduct& p) -> NativeChoice& { return *p.native_choices[0]; };
  // Makes a record that is sound in itself but sealed for a query differing in one field, so what
  // is left to refuse is its binding to this page.
  const auto reseal = [](RealtimeProduct& p, const PageQueryInput& input, const std::function<void(RealtimeQuery&)>& q) {
    RealtimeQuery query = realtime_view(input);
    q(query);
    p.native_choices[0] = sealed_choice(p.candidates[0], query);
  };
  constexpr ChoiceEventError page = ChoiceEventError::InvalidPage;
  constexpr ChoiceEventError syllable = ChoiceEventError::InvalidSyllable;
  // Each case starts from the valid product. The score -1.5000000000000002 is the double next to
  // -1.5: both print the same twelve decimals, so only a comparison of bits tells them apart.
  // "\x1F" "b" is split because b would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"another key string", [](RealtimeProduct& p, PageQueryInput&) { p.preview.keys = "nihao"; }, page},
      {"one source fewer", [](RealtimeProduct& p, PageQueryInput&) { p.candidate_flags.pop_back(); }, page},
      {"one record more", [](RealtimeProduct& p, PageQueryInput&) { p.native_choices.emplace_back(); }, page},
      {"more rows than desired", [](RealtimeProduct&, PageQueryInput& i) { i.desired_count = 2; }, page},
      {"has-more one row short", [](RealtimeProduct& p, PageQueryInput& i) { p.has_more = true; i.desired_count = 4; },
       page},
      {"an empty text", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[1].text.clear(); }, page},
      {"a text holding NUL", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].text = std::string("a\0b", 3); },
       page},
      {"a NaN score", [&](RealtimeProduct& p, PageQueryInput&) { p.candidates[1].ui_score = kNan; }, page},
      {"an infinite score", [&](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].ui_score = -kInf; }, page},
      {"n of 0", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[1].key_count = 0; }, page},
      {"n past the keys", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[1].key_count = 7; }, page},
      {"n inside a character", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].key_count = 2; }, page},
      {"an empty last t piece", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].tokens = "拟\x1F"; }, page},
      {"an empty first t piece", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].tokens = "\x1F好"; }, page},
      {"an empty middle t piece", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].tokens = "a\x1F\x1F" "b"; },
       page},
      {"an empty t", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].tokens = ""; }, page},
      {"a t piece holding NUL", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[2].tokens = std::string("\0", 1); },
       page},
      {"a source past overlay", [](RealtimeProduct& p, PageQueryInput&) { p.candidate_flags[2] = 3; }, page},
      {"a record on a raw row", [](RealtimeProduct& p, PageQueryInput&) { p.candidate_flags[0] = 1; }, page},
      {"a record on an overlay row", [&](RealtimeProduct& p, PageQueryInput& i) {
         // The record is properly sealed for this very row, so the fault lies in the row's source,
         // not in the record.
         p.native_choices[2] = sealed_choice(p.candidates[2], realtime_view(i));
       }, page},
      {"a record of another text", [&](RealtimeProduct& p, PageQueryInput& i) {
         p.candidates[0].text = "拟好";
         (void)i;
       }, page},
      {"a record of another score's bits", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[0].ui_score = -1.5000000000000002; },
       page},
      {"a record of another n", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[0].key_count = 5; }, page},
      {"a record without the row's readings", [](RealtimeProduct& p, PageQueryInput&) { p.candidates[0].readings.reset(); },
       page},
      {"a record whose digest is tampered", [&](RealtimeProduct& p, PageQueryInput&) { record(p).digest[31] ^= 0x80; }, page},
      {"a record changed after its seal", [&](RealtimeProduct& p, PageQueryInput&) { record(p).segments[0].bonus = 1.0; },
       page},
      {"an unbound record", [&](RealtimeProduct& p, PageQueryInput&) {
         // The digest stays in place; only the query the record was bound to is taken away.
         NativeChoice unbound = record(p);
         unbound.bound_query.reset();
         record(p) = unbound;
       }, page},
      {"a record of other keys", [&](RealtimeProduct& p, PageQueryInput& i) { reseal(p, i, [](RealtimeQuery& q) { q.keys = "nihao"; }); },
       page},
      {"a record of another context", [&](RealtimeProduct& p, PageQueryInput& i) {
         // Drops the trailing empty entry: a context of one word is not the same as that word
         // followed by an empty one.
         reseal(p, i, [](RealtimeQuery& q) { q.context.pop_back(); });
       }, page},
      {"a record of traditional output", [&](RealtimeProduct& p, PageQueryInput& i) {
         reseal(p, i, [](RealtimeQuery& q) { q.traditional = true; });
       }, page},
      {"a record of another layout", [&](RealtimeProduct& p, PageQueryInput& i) {
         reseal(p, i, [](RealtimeQuery& q) { q.layout = ChineseInputLayout::digits; });
       }, page},
      {"a record of another fuzzy mask", [&](RealtimeProduct& p, PageQueryInput& i) {
         reseal(p, i, [](RealtimeQuery& q) { q.fuzzy_mask = 2; });
       }, page},
      {"a record of single characters on an ordinary page", [&](RealtimeProduct& p, PageQueryInput& i) {
         NativeChoice c = sealed_choice(p.candidates[0], realtime_view(i));
         // The old binding is dropped and the mode set before the digest is taken again, so the
         // record agrees with its own seal and differs from the page only in its mode.
         c.bound_query.reset();
         c.characters_only = true;
         // A failure here leaves only the lambda. The product then stays valid, is accepted, and
         // the case fails in the loop as well.
         ASSERT_TRUE(native_choice_digest(c, realtime_view(i)).has_value());
         p.native_choices[0] = c;
       }, page},
      {"a record of an ordinary page on a single-character page", [](RealtimeProduct&, PageQueryInput& i) {
         // The record was sealed by valid_product before this change, when the request still had
         // no flags.
         i.flags = kPageCharacters;
       }, page},
      {"a span without text", [](RealtimeProduct& p, PageQueryInput&) { p.lm_results[0].text.clear(); }, syllable},
      {"a span text holding NUL", [](RealtimeProduct& p, PageQueryInput&) { p.lm_results[1].text = std::string("n\0", 2); },
       syllable},
      {"a NaN span score", [&](RealtimeProduct& p, PageQueryInput&) { p.lm_results[0].probability = kNan; }, syllable},
      {"an empty span", [](RealtimeProduct& p, PageQueryInput&) { p.lm_results[0].start = 3; }, syllable},
      {"a span past the keys", [](RealtimeProduct& p, PageQueryInput&) { p.lm_results[0].end = 7; }, syllable},
      {"a span starting inside a character", [](RealtimeProduct& p, PageQueryInput&) { p.lm_results[0].start = 2; },
       syllable},
      {"a span ending inside a character", [](RealtimeProduct& p, PageQueryInput&) { p.lm_results[1].end = 2; }, syllable},
      {"rows are checked before spans", [](RealtimeProduct& p, PageQueryInput&) {
         // Both a span and a row are broken, so the expected page error shows which check comes
         // first.
         p.lm_results[0].text.clear();
         p.candidates[1].key_count = 0;
       }, page},
  };
  for (const Case& c : cases) {
    // Request and product are built anew for each case, because the change alters them and the
    // product is then moved away.
    PageQueryInput input = request();
    RealtimeProduct product = valid_product(input);
    c.change(product, input);
    // Hides the error constant of the same name, so the expected error has to be read from
    // c.error.
    auto page = assemble_candidate_page(hand_made_query(), input, std::move(product), nullptr);
    EXPECT_FALSE(page.has_value()) << c.what;
    // An accepted product holds no error to read. Skipping on, instead of ASSERT, lets the
    // remaining cases run.
    if (page.has_value()) continue;
    EXPECT_EQ(page.error().kind, OwnerErrorKind::Event) << c.what;
    EXPECT_EQ(render_owner_error(page.error()), "Event(" + std::string(choice_event_name(c.error)) + ")") << c.what;
    EXPECT_EQ(owner_error_status(page.error()), kCallOwnerFailed) << c.what;
  }
}

TEST(CandidatePageContract, SpanAndRowBoundariesThatAreAccepted) {
  PageQueryInput input = request();
  RealtimeProduct product = valid_product(input);
  // Rows 1 and 2 are changed and not row 0, whose sealed record holds a key count of 6 and would
  // no longer match.
  product.candidates[2].key_count = 1;        // right before the two-byte character
  product.candidates[1].key_count = 3;        // right after it
  product.lm_results[0] = {"h", 0.5, 3, 6};   // up to the key length
  // The text need not equal the covered keys: "e" stands over the bytes of é.
  product.lm_results[1] = {"e", 0.5, 1, 3};   // exactly the character
  product.candidates[2].tokens = "拟\x1F\t";  // a tab is a word here
  EXPECT_TRUE(assemble_candidate_page(hand_made_query(), input, std::move(product), nullptr).has_value());
}

TEST(CandidatePageContract, CancelledWhileWritingIsQueryCancelled) {
  const PageQueryInput input = request();
  // The flag is set before the call and the product is valid, so cancellation alone can stop it.
  // It is reported as a query error, not as one of the page events.
  CancelFlag cancel{1};
  auto page = assemble_candidate_page(hand_made_query(), input, valid_product(input), &cancel);
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(render_owner_error(page.error()), "Query(\"cancelled\")");
}

TEST(CandidatePageContract, SourceNames) {
  // These names are also the "source" values in the rows JSON, so changing one changes what its
  // readers get.
  EXPECT_EQ(candidate_source_name(CandidateSource::native), "native");
  EXPECT_EQ(candidate_source_name(CandidateSource::raw), "raw");
  EXPECT_EQ(candidate_source_name(CandidateSource::overlay), "overlay");
}

}  // namespace
}  // namespace tavn
