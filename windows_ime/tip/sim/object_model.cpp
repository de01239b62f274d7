// SPDX-License-Identifier: Apache-2.0
#include "sim/object_model.h"

#include <algorithm>
#include <utility>

#include "sim/object_model_objects.h"
#include "sim/object_model_state.h"

namespace tavn::sim {

// Gives a test control over a simulated document whose automation objects are reached through
// application. The setters write to one shared ObjectModelState, and the objects read it when a
// member is called, so a new text, fault or hook also reaches objects handed out earlier.
// Positions already copied into a Range stay as they were.
ObjectModel::ObjectModel(std::u16string text) : state_(std::make_shared<ObjectModelState>()) {
  set_text(std::move(text));
}

ObjectModel::~ObjectModel() = default;

const std::u16string& ObjectModel::text() const { return state_->text; }

void ObjectModel::set_text(std::u16string text) {
  state_->text = std::move(text);
  state_->selection_start = state_->selection_end = state_->length();
}

void ObjectModel::set_selection(std::int32_t start, std::int32_t end) {
  // The ends are clamped but not sorted: (5, 2) in a text of ten units stays 5 and 2. type sorts
  // them itself, while a Range made from them has an empty Text.
  state_->selection_start = std::clamp(start, 0, state_->length());
  state_->selection_end = std::clamp(end, 0, state_->length());
}

void ObjectModel::type(std::u16string_view text) {
  // With "abcdef" and the selection (4, 1), from is 1 and to is 4; typing "X" gives "aXef" and
  // puts the caret at 2.
  const std::int32_t from = std::min(state_->selection_start, state_->selection_end);
  const std::int32_t to = std::max(state_->selection_start, state_->selection_end);
  state_->text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text);
  state_->selection_start = state_->selection_end = from + static_cast<std::int32_t>(text.size());
}

void ObjectModel::set_reported_window(std::uint64_t window) { state_->reported_window = window; }
void ObjectModel::set_story_type(std::int32_t story) { state_->story_type = story; }

void ObjectModel::set_fault(std::u16string_view member, MemberFault fault) {
  // The name is stored as spelled, and Invoke looks it up in the spelling of the member table, so
  // "hwnd" would match nothing. A later fault for the same member replaces the earlier one.
  state_->faults.insert_or_assign(std::u16string(member), fault);
}

void ObjectModel::set_duplicate_gives_same_range(bool same) { state_->duplicate_gives_same_range = same; }
void ObjectModel::set_set_range_lands_late(bool late) { state_->set_range_lands_late = late; }
void ObjectModel::set_text_answer(std::optional<std::u16string> text) { state_->text_answer = std::move(text); }
void ObjectModel::set_ranges_in_other_document(bool other) { state_->ranges_in_other_document = other; }

void ObjectModel::on_member(std::u16string_view member, std::function<void()> hook) {
  state_->hooks.insert_or_assign(std::u16string(member), std::move(hook));
}

ComPtr<com::IDispatch> ObjectModel::application() { return object_model_application(state_); }

int ObjectModel::live_objects() const { return state_->live_objects; }

const std::set<com::LCID>& ObjectModel::name_locales() const { return state_->name_locales; }

}  // namespace tavn::sim
