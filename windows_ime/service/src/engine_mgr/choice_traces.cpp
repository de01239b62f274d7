// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/choice_traces.h"

#include <limits>
#include <optional>
#include <utility>

#include "engine_mgr/owner_call.h"

namespace tavn {
namespace {

struct RowPlace {
  std::uint32_t source = 0;
  std::string_view label;  // when the row has no trace label of its own
};

// The trace's source and label for each kind of row; none for a kind choice traces do not know.
// The trace refuses a phrase or emoji row without a label, and with it the whole page, so they are
// named too: one such row on a page would otherwise keep every word on it from being learned.
std::optional<RowPlace> place_of_kind(std::uint32_t row_kind) {
  switch (row_kind) {
    case kEngineRow: return RowPlace{0, ""};
    case kCalculationRow: return RowPlace{3, "calculation"};
    case 2: return RowPlace{1, "phrase"};
    case 3: return RowPlace{2, "emoji"};
    case kQuickDateTimeRow: return RowPlace{3, "quick-datetime"};
    case kEnglishRow: return RowPlace{3, "english"};
    default: return std::nullopt;
  }
}

struct PublicationRelease {
  void operator()(ChoicePublication* publication) const { free_choice_publication(&publication); }
};

// One prepared choice per shown row of the built trace.
Result<std::vector<PreparedChoiceRef>> publish_trace_rows(const ChoicePublication* built, std::size_t count) {
  std::vector<PreparedChoiceRef> choices;
  choices.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    RowAction* action = nullptr;
    if (take_row_action(built, i, &action) != 0) return fail(take_engine_last_error());
    choices.push_back(std::make_shared<const PreparedChoice>(action));
  }
  return choices;
}

}  // namespace

Result<std::vector<ShownUiRow>> shown_ui_rows(const std::vector<EngineCandidate>& shown) {
  std::vector<ShownUiRow> rows(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto text = to_c_string(shown[i].text);
    if (!text) return fail(std::move(text.error()));
    rows[i].text = std::move(*text);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::optional<RowPlace> place = place_of_kind(shown[i].row_kind);
    const std::string_view derived = place ? place->label : std::string_view();
    auto label = to_c_string(shown[i].trace_label ? std::string_view(*shown[i].trace_label) : derived);
    if (!label) return fail(std::move(label.error()));
    rows[i].label = std::move(*label);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const EngineCandidate& row = shown[i];
    const std::optional<RowPlace> place = place_of_kind(row.row_kind);
    // A kind without a place in the trace is refused as the call surface refuses a source it does not know.
    if (!place) return fail("unknown UI row source");
    rows[i].source = place->source;
    rows[i].n = row.n;
    if (row.row_kind != kEngineRow) continue;
    if (!row.page_row) return fail("原生候选缺少页面行号");
    if (*row.page_row > std::numeric_limits<std::uint32_t>::max()) return fail("原生行号超出范围");
    rows[i].page_row = static_cast<std::uint32_t>(*row.page_row);
  }
  return rows;
}

Result<std::vector<PreparedChoiceRef>> record_choice_trace(WriterShared& writer, CompositionTrace& trace,
                                                           const PageHandleHolder* page,
                                                           const std::vector<EngineCandidate>& shown) {
  if (page == nullptr) return fail("缺少原生候选页面权限");
  auto rows = shown_ui_rows(shown);
  if (!rows) return fail(std::move(rows.error()));
  std::vector<UiChoiceRow> ui_rows;
  ui_rows.reserve(rows->size());
  for (const ShownUiRow& row : *rows) {
    ui_rows.push_back(UiChoiceRow{row.source, row.page_row, row.text.c_str(), row.label.c_str(), row.n});
  }

  auto held = trace.lock();
  if (!held) return fail(std::move(held.error()));
  ChoicePublication* made = nullptr;
  auto created = owner_call(writer, [&](EngineOwner* owner) {
    return publish_choice_rows(owner, **held, page->page(), ui_rows.data(), ui_rows.size(), &made);
  });
  // Freed on every path, before the trace's mutex is released.
  const std::unique_ptr<ChoicePublication, PublicationRelease> built(made);
  if (!created) return fail(std::move(created.error()));
  return publish_trace_rows(built.get(), ui_rows.size());
}

}  // namespace tavn
