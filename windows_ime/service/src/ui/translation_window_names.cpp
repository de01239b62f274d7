// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "gfx/translation_shell/translation_shell.h"
#include "platform/window_system/window_objects.h"
#include "ui/accessible_name.h"
#include "ui/layered_present.h"
#include "ui/translation_window.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Composes the names that assistive tools read for the input, the two language controls, the
// result view and the recents list, out of catalog texts and what the controls show now.
// update_accessible_names refreshes the layout first because that may rewrite the captions the
// names are built from. The result and recents functions can also run alone when only their part
// changed. A name that cannot be set is logged as a warning and does not stop the others.
constexpr std::string_view kJoin = " · ";
constexpr std::string_view kArrow = "  →  ";

void name_or_warn(WindowHandle window, const std::string& name, std::string_view warning) {
  if (auto done = set_accessible_name(window, name); !done) {
    std::string line(warning);
    line += hresult_text(done.error());
    ui_log().write(LogLevel::Warn, line);
  }
}

std::string joined(std::string_view a, std::string_view b, std::string_view with) {
  std::string out(a);
  out += with;
  out += b;
  return out;
}

}  // namespace

void update_accessible_names(TranslationWindowState& state) {
  refresh_translation_layout(state);
  const auto text = [&](std::string_view key) { return translation_ui_text(state, key); };
  const std::string input_label = text(state.ai_mode ? "item.ux.txt.ai_input" : "item.ux.txt.tr_input");
  const std::string source_label = text("item.ux.opt.tr_src");
  const std::string target_label = text(state.ai_mode ? "item.ux.opt.ai_target" : "item.ux.opt.tr_dst");
  const WindowHandle source = translation_child(state, TranslationControl::source_language);
  const WindowHandle target = translation_child(state, TranslationControl::target_language);
  name_or_warn(state.input, input_label, kNamesFailedWarning);
  name_or_warn(source, joined(source_label, window_text(source), kJoin), kNamesFailedWarning);
  name_or_warn(target, joined(target_label, window_text(target), kJoin), kNamesFailedWarning);
  update_result_accessible_name(state);
  update_recents_accessible_name(state);
}

void update_result_accessible_name(TranslationWindowState& state) {
  // The first non-empty text wins: the result itself, then the status line, then a generic label,
  // so an empty view still has something to announce.
  std::string name = window_text(state.result_view);
  if (name.empty()) name = state.status;
  if (name.empty()) name = translation_ui_text(state, state.ai_mode ? "tool.result" : "item.tr.result");
  name_or_warn(state.result_view, name, kResultNameFailedWarning);
}

void update_recents_accessible_name(TranslationWindowState& state) {
  std::string name = translation_ui_text(state, "item.tr.recent");
  // The index is checked against the list, because a selection may be left over from a longer one.
  if (state.recents_selected && *state.recents_selected < state.recents.size()) {
    const Recent& row = state.recents[*state.recents_selected];
    // A row from "hello" to "hola" is appended as " · hello  →  hola"; only the first filled line
    // of each side is used, which keeps the name short.
    name = joined(name, joined(first_filled_line(row.src), first_filled_line(row.dst), kArrow), kJoin);
  }
  name_or_warn(state.recents_list, name, kRecentsNameFailedWarning);
}

}  // namespace tavn
