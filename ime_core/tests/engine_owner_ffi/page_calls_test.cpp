// SPDX-License-Identifier: Apache-2.0
// Candidate pages through the call surface on a small Chinese engine: the query handle, the
// checks of the page call in their order, pages of letter, apostrophe and digit keys with their
// texts, their rows' records against the retained pool, and cancellation.
#include "ime_core/engine_owner_ffi/page_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "owner_fixture.h"

namespace tavn {
namespace {

using testdata::last_error_text;

// A page slot freed with the test, whatever the call left in it.
struct PageSlot {
  // Must start null: the page call accepts only an empty slot and refuses one that already holds a
  // page.
  CandidatePage* page = nullptr;
  ~PageSlot() { free_candidate_page(&page); }
};
struct QuerySlot {
  // A page call that runs empties this slot itself, so the destructor then frees an empty slot,
  // which is ignored. After a refused call the query is still here and the destructor releases it.
  QueryHandle* query = nullptr;
  ~QuerySlot() { free_query_handle(&query); }
};

// Every test gets its own small engine and an owner made from it. handle_ stays in use after the
// owner exists, because pool_of queries the engine directly.
class PageCallsTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    // The numbers decide the scores written out in NihaoPageByteForByte, so changing one, or
    // adding a word that reads as part of ni'hao, changes those literal texts.
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"好", 5, {"hao"}},
           {"号", 2, {"hao"}},
           {"你", 4, {"ni"}},
           {"泥", 1, {"ni"}}});
    testdata::EngineSlot engine(handle_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // owner.
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &owner_.owner), 0) << last_error_text();
  }

  // Arguments of one page call, with defaults for an ordinary letter page. The constructor is
  // deliberately usable from braces, so a test can write page_of({"nihao"}, page) and name only
  // what it varies.
  struct Request {
    Request(std::string keys_, std::uint32_t layout_ = 0, std::uint32_t flags_ = 0, std::string context_ = "",
            std::uint32_t desired_ = 9, std::uint32_t extra_ = 0)
        : keys(std::move(keys_)), layout(layout_), flags(flags_), context(std::move(context_)), desired(desired_),
          extra(extra_) {}
    std::string keys;
    std::uint32_t layout;
    std::uint32_t flags;
    // Texts joined by U+001F. It is passed on as a C string, so a NUL inside it would cut it
    // short.
    std::string context;
    std::uint32_t desired;
    // Does not lengthen the page in NihaoPageByteForByte: 4 desired rows with 3 extra still give a
    // row_count of 4.
    std::uint32_t extra;
  };

  // Makes a query and spends it at once, so the page shows the owner as it is at this moment. The
  // status is returned unchecked, since callers expect 0 or 2. Use it only with arguments the call
  // accepts: a refusal keeps the query and would fail the empty-slot check below.
  std::int32_t page_of(const Request& r, PageSlot& out, const CancelFlag* cancel = nullptr) {
    QuerySlot query;
    EXPECT_EQ(create_query(owner_.owner, &query.query), 0) << last_error_text();
    const std::int32_t status = query_page_call(&query.query, r.keys.c_str(), r.layout, 0, r.flags, r.context.c_str(),
                                                r.desired, r.extra, cancel, nullptr, &out.page);
    EXPECT_EQ(query.query, nullptr) << "a page call that ran leaves its query slot empty";
    return status;
  }

  // The info carries plain text pointers that nothing here frees, so read them while the page is
  // still alive.
  static PageInfo info_of(const CandidatePage* page) {
    PageInfo info;
    EXPECT_EQ(page_info_call(page, &info), 0);
    return info;
  }

  // The realtime query as a replay asks it, with its retained pool.
  RetainedPool pool_of(const Request& r) {
    // Only keys, layout and desired count are carried over. A request with flags, context or an
    // extra count would be compared with the pool of a different query, so call this only for
    // requests that leave those at their defaults.
    RealtimeQuery query;
    query.keys = r.keys;
    query.layout = static_cast<ChineseInputLayout>(r.layout);
    query.desired_count = r.desired;
    RetainedPool pool;
    // The product itself is only checked for success; what the caller needs is written into pool
    // through the pointer in the options.
    auto product = realtime_query(handle_, query, {.retained_pool = &pool});
    EXPECT_TRUE(product.has_value());
    return pool;
  }

  testdata::OwnerSlot owner_;
};

// Counts the outermost objects of a JSON array by tracking brace depth outside strings. For
// [{"a":{}},{"b":"{"}] it returns 2: the inner object opens at depth 1 and the brace in the string
// is skipped. The text must be well-formed and NUL-terminated.
std::size_t json_objects(const char* array) {
  std::size_t count = 0;
  int depth = 0;
  bool in_string = false;
  for (const char* p = array; *p != '\0'; ++p) {
    if (in_string) {
      // Steps over the escaped character, so an escaped quote does not end the string and let
      // braces in the text be counted.
      if (*p == '\\') ++p;
      else if (*p == '"') in_string = false;
      continue;
    }
    if (*p == '"') in_string = true;
    // The depth rises at each opening brace outside a string, but the count rises only when the
    // depth before it was 0.
    if (*p == '{' && depth++ == 0) ++count;
    if (*p == '}') --depth;
  }
  return count;
}

TEST_F(PageCallsTest, PagesOfLetterApostropheAndDigitKeys) {
  // On a telephone keypad 64426 is nihao: 6 for n, 4 for i, 4 for h, 2 for a, 6 for o. Layout 1
  // reads digits, layout 0 letters.
  const Request requests[] = {{"nihao", 0}, {"ni'hao", 0}, {"64426", 1}};
  for (const Request& r : requests) {
    PageSlot slot;
    ASSERT_EQ(page_of(r, slot), 0) << r.keys << ": " << last_error_text();
    const PageInfo info = info_of(slot.page);
    EXPECT_GT(info.row_count, 2u) << r.keys;
    EXPECT_EQ(json_objects(info.rows_json), info.row_count) << r.keys;
    EXPECT_EQ(json_objects(info.syllables_json), info.syllable_count) << r.keys;
    // rfind with position 0 can match only at the very start, so this is a prefix test. The keys
    // must come back as typed, with the apostrophe kept in ni'hao and digits left as digits.
    EXPECT_EQ(std::string(info.preview_json).rfind("{\"keys\":\"" + r.keys + "\",", 0), 0u) << info.preview_json;

    const RetainedPool pool = pool_of(r);
    std::size_t native = 0;
    std::size_t pooled = 0;
    for (const CandidateRow& row : slot.page->shown->rows) {
      // A row has both a choice and an identity or neither, and the checks below tie having them
      // to the native source in both directions.
      ASSERT_EQ(row.choice.has_value(), row.identity.has_value());
      if (!row.choice) {
        EXPECT_NE(row.source, CandidateSource::native) << r.keys << " " << row.arc.text;
        continue;
      }
      ++native;
      EXPECT_EQ(row.source, CandidateSource::native);
      EXPECT_TRUE(native_choice_digest_matches(*row.choice)) << r.keys << " " << row.arc.text;
      EXPECT_EQ(*row.identity, query_identity_digest(*row.choice));
      // Sentences and wholes are in the pool a replay reads, under the same identity. Corrected
      // digit keys give one text several paths, so the row's is one of those of its text.
      std::vector<std::string> same_candidate;
      // Text, readings, origin and key count select the paths that could be this row; the identity
      // is left out of the filter because it is what is being tested.
      for (const RetainedPath& path : pool.paths) {
        if (path.choice.display.text == row.arc.text && path.choice.display.readings == row.arc.readings &&
            path.choice.origin == row.choice->origin && path.choice.display.key_count == row.arc.key_count) {
          same_candidate.push_back(path.identity);
        }
      }
      // A row without such a path is passed over, not failed. The pooled count after the loops
      // keeps the test from succeeding when every row was passed over.
      if (same_candidate.empty()) continue;
      ++pooled;
      EXPECT_NE(std::find(same_candidate.begin(), same_candidate.end(), *row.identity), same_candidate.end())
          << r.keys << " " << row.arc.text;
    }
    EXPECT_GT(native, 0u) << r.keys;
    EXPECT_GT(pooled, 0u) << r.keys;
  }
}

TEST_F(PageCallsTest, NihaoPageByteForByte) {
  // Four rows of more: the two whole words, then the first words of the input; the LM query's
  // spellings of the first open run as syllables; the preview as the leading candidate reads it.
  PageSlot slot;
  ASSERT_EQ(page_of({"nihao", 0, 0, "", 4, 3}, slot), 0) << last_error_text();
  const PageInfo info = info_of(slot.page);
  // Each score equals the word's number in SetUp times 0.98/30: 30 gives 0.98, 3 gives 0.098, 4
  // gives 0.130666666667 and 1 gives 0.032666666667. The order is not by score alone: 拟好 at 0.098
  // stands before 你 at 0.1307 because it covers all five keys, as "n" shows.
  EXPECT_STREQ(info.rows_json,
               R"([{"w":"你好","s":0.980000000000,"n":5,"p":"ni'hao","source":"native"},)"
               R"({"w":"拟好","s":0.098000000000,"n":5,"p":"ni'hao","source":"native"},)"
               R"({"w":"你","s":0.130666666667,"n":2,"p":"ni","source":"native"},)"
               R"({"w":"泥","s":0.032666666667,"n":2,"p":"ni","source":"native"}])");
  // Ends are exclusive: "ni" covers keys 0 and 1, "n" only key 0. A spelling with a score of 0 is
  // still listed and counted.
  EXPECT_STREQ(info.syllables_json,
               R"([{"w":"ni","s":1.000000000000,"start":0,"end":2},{"w":"n","s":0.000000000000,"start":0,"end":1}])");
  EXPECT_STREQ(info.preview_json,
               R"({"keys":"nihao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
               R"({"start":2,"end":5,"kind":"syllable","text":"hao"}]})");
  EXPECT_EQ(info.row_count, 4u);
  EXPECT_EQ(info.syllable_count, 2u);
  EXPECT_EQ(info.has_more, 1);
}

TEST_F(PageCallsTest, TheQueryIsTheOwnersStateWhenItWasMade) {
  QuerySlot query;
  ASSERT_EQ(create_query(owner_.owner, &query.query), 0);
  // Taken before the owner is changed below, so it can also stand for the old state when the
  // finished page is checked.
  auto stamp = owner_flags_record(*owner_.owner, owner_.owner->published_revision);
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(query.query->stamp, *stamp);
  EXPECT_EQ(query.query->identity, owner_.owner->identity);
  EXPECT_EQ(query.query->view_revision, owner_.owner->view_revision);
  EXPECT_EQ(query.query->engine.engine, owner_.owner->engine.engine);

  // Later changes of the owner reach neither the query nor the page built from it.
  owner_.owner->view_revision = 5;
  owner_.owner->engine.options[0] = false;
  PageSlot page;
  ASSERT_EQ(query_page_call(&query.query, "nihao", 0, 0, 0, "", 9, 0, nullptr, nullptr, &page.page), 0) << last_error_text();
  // 1 is the revision the query copied; the owner itself says 5 by now.
  EXPECT_EQ(page.page->view_revision, 1u);
  EXPECT_EQ(page.page->shown->stamp, *stamp);
  EXPECT_EQ(page.page->identity, owner_.owner->identity);
}

TEST_F(PageCallsTest, CreateQueryChecksAndAClosedOwner) {
  // An invented address that only has to be non-null. It is kept out of a QuerySlot, whose
  // destructor would try to free it.
  QueryHandle* filled = reinterpret_cast<QueryHandle*>(0x10);
  EXPECT_EQ(create_query(owner_.owner, nullptr), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  EXPECT_EQ(create_query(nullptr, &filled), -1);  // the slot is checked first
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  QuerySlot query;
  EXPECT_EQ(create_query(nullptr, &query.query), -1);
  EXPECT_EQ(last_error_text(), "null owner");

  std::uint64_t sequence = 0;
  ASSERT_EQ(close_owner_call(owner_.owner, &sequence), 0);
  EXPECT_EQ(create_query(owner_.owner, &query.query), -2);
  EXPECT_EQ(last_error_text(), "engine owner: Closed");
  EXPECT_EQ(query.query, nullptr);
  testdata::retire_owner(*owner_.owner);
  // With the closing mark cleared again, the refusal that follows has to come from the retired
  // state alone.
  owner_.owner->closing = 0;
  EXPECT_EQ(create_query(owner_.owner, &query.query), -2);
  EXPECT_EQ(last_error_text(), "engine owner: Closed");
}

TEST_F(PageCallsTest, PageCallChecksInOrderAndKeepTheQuery) {
  struct Case {
    const char* what;
    bool null_page_slot;
    bool null_query;
    const char* keys;
    const char* context;
    std::uint32_t desired;
    std::uint32_t layout;
    std::uint32_t flags;
    std::uint32_t extra;
    const char* error;
  };
  // Most cases break later checks too, and the expected error names the first one met: page slot,
  // query, keys, context, count, then layout and flags. The count of 0, for instance, comes with
  // layout 3 and flags 8 but must be reported as the count. Flags 6 is strict (4) together with
  // single characters (2).
  const Case cases[] = {
      {"no page slot before a null query", true, true, nullptr, nullptr, 0, 3, 8, 0,
       "output must point to an empty handle slot"},
      {"a null query before the texts", false, true, nullptr, nullptr, 0, 3, 8, 0, "null query"},
      {"keys before the context", false, false, nullptr, "\xFF", 0, 3, 8, 0, "null UTF-8 string"},
      {"keys not UTF-8", false, false, "ni\xC3", "", 1, 0, 0, 0, "invalid UTF-8 string"},
      {"the context before the count", false, false, "nihao", nullptr, 0, 3, 8, 0, "null UTF-8 string"},
      {"a context not UTF-8", false, false, "nihao", "\xED\xA0\x80", 1, 0, 0, 0, "invalid UTF-8 string"},
      {"a count of 0 before the layout", false, false, "nihao", "", 0, 3, 8, 0, "desired_count must be positive"},
      {"layout 3", false, false, "nihao", "", 1, 3, 0, 0, "invalid Chinese layout or flags"},
      {"flags 8", false, false, "nihao", "", 1, 0, 8, 0, "invalid Chinese layout or flags"},
      {"strict on letters", false, false, "nihao", "", 1, 0, 4, 0, "invalid Chinese layout or flags"},
      {"strict on paired letters", false, false, "nihao", "", 1, 2, 4, 0, "invalid Chinese layout or flags"},
      {"strict with an extra count", false, false, "64426", "", 1, 1, 4, 1, "invalid Chinese layout or flags"},
      {"strict with single characters", false, false, "64426", "", 1, 1, 6, 0, "invalid Chinese layout or flags"},
  };
  for (const Case& c : cases) {
    QuerySlot query;
    if (!c.null_query) {
      ASSERT_EQ(create_query(owner_.owner, &query.query), 0);
    }
    // Compared by address after the call, so a refusal must leave the very same query in the slot,
    // not a replacement.
    QueryHandle* const held = query.query;
    PageSlot page;
    const std::int32_t status = query_page_call(c.null_query ? nullptr : &query.query, c.keys, c.layout, 0, c.flags,
                                                c.context, c.desired, c.extra, nullptr,
                                                nullptr, c.null_page_slot ? nullptr : &page.page);
    EXPECT_EQ(status, -1) << c.what;
    EXPECT_EQ(last_error_text(), c.error) << c.what;
    EXPECT_EQ(query.query, held) << c.what;  // nothing consumed
    EXPECT_EQ(page.page, nullptr) << c.what;
    if (c.null_query) continue;
    // The query that was kept still makes a page.
    ASSERT_EQ(query_page_call(&query.query, "nihao", 0, 0, 0, "", 9, 0, nullptr, nullptr, &page.page), 0) << c.what;
    EXPECT_EQ(query.query, nullptr);
  }

  // A page slot that already holds a page is no empty slot.
  PageSlot full;
  ASSERT_EQ(page_of({"nihao"}, full), 0);
  QuerySlot query;
  ASSERT_EQ(create_query(owner_.owner, &query.query), 0);
  EXPECT_EQ(query_page_call(&query.query, "nihao", 0, 0, 0, "", 9, 0, nullptr, nullptr, &full.page), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  // Both slots are still full after this refusal, and each destructor releases its own.
  EXPECT_NE(query.query, nullptr);
}

TEST_F(PageCallsTest, StrictDigitPagesAreAccepted) {
  // Strict digit pages come only of keys that read completely as plain syllables: "644" ends in a
  // lone h, which an ordinary page still shows candidates for.
  struct Case {
    const char* keys;
    std::uint32_t flags;
    bool rows;
  };
  // The keys 644 run twice, with and without strict: both calls answer 0, so a strict page that
  // finds nothing is an empty page and not an error.
  for (const Case c : {Case{"64426", 4, true}, Case{"64426", 5, true}, Case{"644", 4, false}, Case{"644", 0, true}}) {
    PageSlot page;
    ASSERT_EQ(page_of({c.keys, 1, c.flags}, page), 0) << c.keys << " " << last_error_text();
    EXPECT_EQ(info_of(page.page).row_count > 0, c.rows) << c.keys << " flags " << c.flags;
  }
}

TEST_F(PageCallsTest, ContextTextsSplitAtEveryUnitSeparator) {
  struct Case {
    std::string context;
    std::vector<std::string> texts;
  };
  // Empty pieces are kept: two separators between a and b give an empty text in the middle, and a
  // lone separator gives two empty texts. Only the empty context gives no text at all. The literal
  // is split before b because b is a hex digit and would be read into the escape.
  const Case cases[] = {
      {"", {}}, {"你", {"你"}}, {"a\x1F\x1F" "b", {"a", "", "b"}}, {"\x1F", {"", ""}}, {"我\x1F" "说", {"我", "说"}}};
  for (const Case& c : cases) {
    PageSlot page;
    ASSERT_EQ(page_of({"nihao", 0, 0, c.context}, page), 0) << last_error_text();
    EXPECT_EQ(page.page->shown->query.context, c.texts);
    for (const CandidateRow& row : page.page->shown->rows) {
      if (row.choice) {
        EXPECT_EQ(row.choice->bound_query->context, c.texts);
      }
    }
  }
}

TEST_F(PageCallsTest, PagesWithoutRows) {
  // Keys the letters cannot read, and no keys at all: valid pages without rows.
  for (const char* keys : {"", "123"}) {
    PageSlot page;
    ASSERT_EQ(page_of({keys}, page), 0) << keys << ": " << last_error_text();
    const PageInfo info = info_of(page.page);
    // An empty array, not a null pointer, so a reader can parse it like any other page.
    EXPECT_STREQ(info.rows_json, "[]");
    EXPECT_EQ(info.row_count, 0u);
    EXPECT_EQ(info.has_more, 0);
  }
}

TEST_F(PageCallsTest, CancelledBuildAnswersTwoAndLeavesNothing) {
  CancelFlag cancel{1};
  // A marker text: if the cancelled call wrote any error of its own, the last check would no
  // longer find it.
  set_engine_last_error("before");
  PageSlot page;
  // page_of also expects the query slot to be empty here, so a cancelled build consumes its query,
  // unlike a refused call.
  EXPECT_EQ(page_of({"nihao"}, page, &cancel), 2);
  EXPECT_EQ(page.page, nullptr);
  EXPECT_EQ(last_error_text(), "before");  // a cancelled page is no failure
}

TEST_F(PageCallsTest, InfoAndFreeCalls) {
  PageInfo info;
  EXPECT_EQ(page_info_call(nullptr, &info), -1);
  EXPECT_EQ(last_error_text(), "null page or view");
  PageSlot page;
  ASSERT_EQ(page_of({"nihao"}, page), 0);
  EXPECT_EQ(page_info_call(page.page, nullptr), -1);
  EXPECT_EQ(last_error_text(), "null page or view");

  // Null and empty slots are ignored; a freed slot is emptied.
  free_candidate_page(nullptr);
  CandidatePage* empty_page = nullptr;
  free_candidate_page(&empty_page);
  free_query_handle(nullptr);
  QueryHandle* empty_query = nullptr;
  free_query_handle(&empty_query);
  // The PageSlot destructor later frees this same slot again, which works only because the first
  // call emptied it.
  free_candidate_page(&page.page);
  EXPECT_EQ(page.page, nullptr);
  QueryHandle* query = nullptr;
  ASSERT_EQ(create_query(owner_.owner, &query), 0);
  free_query_handle(&query);
  EXPECT_EQ(query, nullptr);
}

TEST_F(PageCallsTest, AShownPageOutlivesItsPage) {
  std::shared_ptr<const ShownPage> shown;
  {
    PageSlot page;
    ASSERT_EQ(page_of({"nihao"}, page), 0);
    // The copied shared pointer keeps the rows alive when the slot frees the page at the end of
    // this block.
    shown = page.page->shown;
  }
  ASSERT_FALSE(shown->rows.empty());
  EXPECT_EQ(shown->rows[0].arc.text, "你好");
  // Recomputing the digest reads the choice's contents after the page is gone, not just the
  // pointer to them.
  EXPECT_TRUE(native_choice_digest_matches(*shown->rows[0].choice));
}

}  // namespace
}  // namespace tavn
