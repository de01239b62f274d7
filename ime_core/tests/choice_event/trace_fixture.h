// SPDX-License-Identifier: Apache-2.0
#pragma once
// Choice traces over a volatile owner and pages made by hand for its published state, so a test
// says exactly which rows a page showed; slots that free whatever a test leaves in them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../engine_owner_ffi/owner_fixture.h"
#include "ime_core/choice_event/choice_trace.h"
#include "ime_core/choice_event/prepared_choice.h"
#include "ime_core/engine_owner/acceptance.h"
#include "ime_core/engine_owner_ffi/choice_calls.h"

namespace tavn::testdata {

struct TraceSlot {
  ChoiceTrace* trace = nullptr;
  ~TraceSlot() { release_choice_trace(&trace); }
};
struct PublicationSlot {
  ChoicePublication* publication = nullptr;
  ~PublicationSlot() { free_choice_publication(&publication); }
};
struct ActionSlot {
  RowAction* action = nullptr;
  ~ActionSlot() { free_row_action(&action); }
};
struct SelectionSlot {
  SelectionHandle* selection = nullptr;
  ~SelectionSlot() { free_selection_handle(&selection); }
};
struct ChoiceSlot {
  ProspectiveChoice* choice = nullptr;
  ~ChoiceSlot() { free_prospective_choice(&choice); }
};

struct PageRowPlan {
  std::string text;
  std::uint64_t n = 1;
  CandidateSource source = CandidateSource::native;
  std::optional<std::string> tokens = std::nullopt;
  std::optional<std::string> reading = std::nullopt;  // a native row with one gets a choice record
  double score = 1.0;
};

// A page as query_page_call would have made it for the owner's published state.
inline std::unique_ptr<CandidatePage> make_page(const EngineOwner& owner, const std::string& keys,
                                                std::vector<std::string> context,
                                                const std::vector<PageRowPlan>& rows) {
  auto shown = std::make_shared<ShownPage>();
  shown->stamp = owner_flags_record(owner, owner.published_revision).value();
  shown->query.keys = keys;
  shown->query.context = std::move(context);
  for (const PageRowPlan& planned : rows) {
    CandidateRow row;
    row.arc.text = planned.text;
    row.arc.key_count = planned.n;
    row.arc.tokens = planned.tokens;
    row.arc.readings = planned.reading;
    row.arc.ui_score = planned.score;
    row.source = planned.source;
    if (planned.reading && planned.source == CandidateSource::native) {
      NativeChoice choice;
      choice.display = row.arc;
      SegmentText segment;
      segment.text = planned.text;
      segment.reading = *planned.reading;
      choice.segments.push_back(segment);
      row.choice = std::move(choice);
      row.identity = "identity of " + planned.text;
    }
    shown->rows.push_back(std::move(row));
  }
  auto page = std::make_unique<CandidatePage>();
  page->identity = owner.identity;
  page->shown = std::move(shown);
  return page;
}

// Every page row shown in page order, as source 0.
inline std::vector<UiChoiceRow> page_rows_shown(const CandidatePage& page) {
  std::vector<UiChoiceRow> rows(page.shown->rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].page_row = static_cast<std::uint32_t>(i);
  return rows;
}

class TraceFixture : public ::testing::Test {
 protected:
  void SetUp() override { create_volatile_owner(owner_); }
  EngineOwner& owner() { return *owner_.owner; }

  std::int32_t begin(TraceSlot& slot, const std::string& keys, const std::string& context = "",
                     std::uint32_t limit = 8, const EngineOwner* of = nullptr) {
    const char* recent[] = {"前次"};
    return begin_choice_trace(of != nullptr ? of : owner_.owner, 7, 9, keys.c_str(), 0, 0, 0, context.c_str(), limit,
                              recent, 1, &slot.trace);
  }

  // Publishes the rows and takes the action of each; fails the test when a call refuses.
  std::vector<std::unique_ptr<ActionSlot>> publish(ChoiceTrace* trace, const CandidatePage& page,
                                                   std::vector<UiChoiceRow> rows = {}) {
    if (rows.empty()) rows = page_rows_shown(page);
    PublicationSlot publication;
    std::vector<std::unique_ptr<ActionSlot>> actions;
    EXPECT_EQ(publish_choice_rows(owner_.owner, trace, &page, rows.data(), rows.size(), &publication.publication), 0)
        << last_error_text();
    if (publication.publication == nullptr) return actions;
    for (std::uint64_t i = 0; i < rows.size(); ++i) {
      actions.push_back(std::make_unique<ActionSlot>());
      EXPECT_EQ(take_row_action(publication.publication, i, &actions.back()->action), 0) << last_error_text();
    }
    return actions;
  }

  OwnerSlot owner_;
};

}  // namespace tavn::testdata
