// SPDX-License-Identifier: Apache-2.0
#pragma once
// The ChoicePopup work: the popup menu of a choice row's options over the row, and the option
// picked there applied while that row is still the one the menu was opened for.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/page_model.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "settings/settings.h"
#include "window/action_dispatch.h"
#include "window/pending_action.h"

namespace tavn::settings_window {

// The menu's answer: the picked index, or none when it was dismissed.
using ChoiceMenu = std::function<std::optional<std::size_t>(WindowHandle owner, WindowRect anchor,
                                                            std::span<const std::string> labels,
                                                            const Settings& settings,
                                                            std::optional<std::size_t> current)>;

// The option labels of a choice row (dropdown, segmented or radio list); none for another kind.
const std::vector<std::string>* choice_row_labels(const settings_model::PageRow& row);

// Nothing for a position that holds no choice row, a dismissed menu, or a pick for a row that the
// page no longer holds at that position; never a toast.
void choice_popup_work(WindowHandle window, const pending::ChoicePopup& popup, const ChoiceMenu& menu);

// The work over the popup selection menu.
void register_choice_popup_work();

}  // namespace tavn::settings_window
