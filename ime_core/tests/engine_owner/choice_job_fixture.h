// SPDX-License-Identifier: Apache-2.0
#pragma once
// Chinese choices made through the call surface on a small engine, up to the accepted choice
// waiting in the owner's queue, and the writer steps that learn it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../choice_event/trace_fixture.h"
#include "../engine_owner_ffi/writer_fixture.h"
#include "engine_fixture/lattice_fixture.h"
#include "ime_core/choice_commit/native_choice_commit.h"
#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/engine_owner/choice_reading.h"
#include "ime_core/engine_owner_ffi/page_calls.h"

namespace tavn::testdata {

using namespace zh_words;

struct PageSlot {
  CandidatePage* page = nullptr;
  ~PageSlot() { free_candidate_page(&page); }
};

inline const std::string kNiHao2 = "\xE6\x8B\x9F\xE5\xA5\xBD";  // 拟好
inline const std::string kNiHao3 = "\xE6\xB3\xA5\xE5\x8F\xB7";  // 泥号
inline const std::string kNiZi = "\xE6\xB3\xA5";                // 泥
inline const std::string kHaoZi = "\xE5\x8F\xB7";               // 号

// The keys of one pick: which rows of which pages the user took, in order; the last one ends
// the composition.
struct PagePick {
  std::string keys;     // the keys the page was asked for
  std::string consumed;  // what the picked row consumed
  std::string text;      // the picked row's text
};

class ChoiceJobFixture : public LatticeFixture {
 protected:
  void build_engine() {
    build({{kNihao, 30, {"ni'hao"}},
           {kNiHao2, 6, {"ni'hao"}},
           {kHao, 5, {"hao"}},
           {kHaoZi, 2, {"hao"}},
           {kNi, 4, {"ni"}},
           {kNiZi, 1, {"ni"}}});
  }
  // A volatile owner over the engine with an in-memory model.
  void create_memory_owner() {
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    handle_.user_model = model;
    EngineSlot engine(handle_);
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &owner_.owner), 0) << last_error_text();
  }
  // The owner dropped and made afresh over the same engine, for the next case of a table.
  void recreate_memory_owner() {
    delete owner_.owner;
    owner_.owner = nullptr;
    create_memory_owner();
  }
  EngineOwner& owner() { return *owner_.owner; }

  static std::unique_ptr<PageSlot> page_of(EngineOwner& owner, const std::string& keys, const std::string& context,
                                           std::uint32_t layout = 0, std::int32_t fuzzy = 0) {
    auto slot = std::make_unique<PageSlot>();
    QueryHandle* query = nullptr;
    EXPECT_EQ(create_query(&owner, &query), 0) << last_error_text();
    EXPECT_EQ(query_page_call(&query, keys.c_str(), layout, fuzzy, 0, context.c_str(), 9, 0, nullptr, nullptr, &slot->page), 0)
        << last_error_text();
    return slot;
  }

  // The row of the native candidate with this text and key count.
  static std::optional<std::uint32_t> row_of(const CandidatePage& page, const std::string& text, std::uint64_t n) {
    const auto& rows = page.shown->rows;
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
      if (rows[i].arc.text == text && rows[i].arc.key_count == n && rows[i].choice) return i;
    }
    return std::nullopt;
  }

  // Types the keys, takes the picks in order and accepts the commit; the sequence of the queued
  // choice job, or nothing when a call refused.
  std::optional<std::uint64_t> choose(EngineOwner& owner, const std::string& keys, const std::vector<PagePick>& picks,
                                      std::uint32_t layout = 0, std::int32_t fuzzy = 0) {
    TraceSlot trace;
    if (begin_choice_trace(&owner, 1, 1, keys.c_str(), layout, static_cast<std::uint32_t>(fuzzy), 0, "", kContextLimit,
                           nullptr, 0,
                           &trace.trace) != 0) {
      ADD_FAILURE() << last_error_text();
      return std::nullopt;
    }
    std::string committed;
    std::vector<std::unique_ptr<PageSlot>> pages;
    std::vector<std::unique_ptr<ActionSlot>> actions;
    std::vector<std::unique_ptr<SelectionSlot>> selections;
    std::string context;
    std::vector<std::string> selected;
    for (std::size_t i = 0; i < picks.size(); ++i) {
      const PagePick& pick = picks[i];
      pages.push_back(page_of(owner, pick.keys, context, layout, fuzzy));
      const CandidatePage& page = *pages.back()->page;
      const auto row = row_of(page, pick.text, pick.consumed.size());
      if (!row) {
        ADD_FAILURE() << "no row " << pick.text << " on the page of " << pick.keys;
        return std::nullopt;
      }
      const std::vector<UiChoiceRow> shown = page_rows_shown(page);
      PublicationSlot publication;
      if (publish_choice_rows(&owner, trace.trace, &page, shown.data(), shown.size(), &publication.publication) != 0) {
        ADD_FAILURE() << last_error_text();
        return std::nullopt;
      }
      actions.push_back(std::make_unique<ActionSlot>());
      EXPECT_EQ(take_row_action(publication.publication, *row, &actions.back()->action), 0);
      committed += pick.text;
      if (i + 1 < picks.size()) {
        selections.push_back(std::make_unique<SelectionSlot>());
        if (select_in_choice_trace(trace.trace, actions.back()->action, pick.keys.c_str(), pick.consumed.c_str(),
                                   &selections.back()->selection) != 0) {
          ADD_FAILURE() << last_error_text();
          return std::nullopt;
        }
        // The trace's context: the words selected so far, the last kContextLimit of them.
        selected.push_back(pick.text);
        context.clear();
        const std::size_t from = selected.size() > kContextLimit ? selected.size() - kContextLimit : 0;
        for (std::size_t w = from; w < selected.size(); ++w) {
          if (!context.empty()) context += '\x1f';
          context += selected[w];
        }
      }
    }
    TerminalChoice terminal{1, 0, actions.back()->action, nullptr};
    CommitEvidence evidence{committed.c_str(), committed.c_str(), 0, count_utf16(committed)};
    ChoiceSlot choice;
    if (prepare_prospective_choice(trace.trace, &terminal, &evidence, &choice.choice) != 0) {
      ADD_FAILURE() << last_error_text();
      return std::nullopt;
    }
    std::uint64_t sequence = 0;
    if (accept_choice(&owner, trace.trace, &choice.choice, 1, &sequence) != 0) {
      ADD_FAILURE() << last_error_text();
      return std::nullopt;
    }
    return sequence;
  }

  static constexpr std::uint32_t kContextLimit = 8;

  static std::uint64_t count_utf16(std::string_view text) {
    std::uint64_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
  }

  // The front job taken and prepared, not published.
  static PreparedWork prepare_front(EngineOwner& owner, double decay = 0.999) {
    WriterWork work = take_front_job(owner);
    ProjectionBudget budget = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
    return prepare_owner_job(std::move(work), decay, budget);
  }

  static std::string first_row_text(EngineOwner& owner, const std::string& keys, std::uint32_t layout = 0) {
    auto page = page_of(owner, keys, "", layout);
    if (page->page == nullptr || page->page->shown->rows.empty()) return "";
    return page->page->shown->rows.front().arc.text;
  }

  OwnerSlot owner_;
};

// The failure of a prepared outcome as its waiter would read it; empty for other outcomes.
inline std::string failure_of(const PreparedWork& prepared) {
  const auto* failed = std::get_if<JobFailed>(&prepared.outcome);
  return failed ? render_owner_error(failed->error) : "";
}

}  // namespace tavn::testdata
