// SPDX-License-Identifier: Apache-2.0
// Which button style, selected state and base colour each of the translation window's control
// kinds is drawn with: one table, read by the WM_DRAWITEM handler and by the whole-window picture.
#include <array>

#include "gfx/translation_shell/translation_shell.h"

namespace tavn {
namespace {

// When a control shows as selected.
enum class SelectedWhen : std::uint8_t { never, translate_mode, ai_mode, its_input_mode, recording, its_ai_action };

// Ties a control kind to its drawing. The selected column holds a rule, not a result, so the table
// can be constexpr and is_selected weighs the rule against the layout at each lookup.
struct StyleRow {
  TranslationControl kind;
  ToolButtonStyle style;
  SelectedWhen selected;
  ControlBase base;
};

using C = TranslationControl;
using S = ToolButtonStyle;
using W = SelectedWhen;
using B = ControlBase;

// translation_control_style takes the first row whose kind matches, so a kind belongs here once. A
// kind without a row still compiles and gets no style at all.
constexpr std::array kStyleTable{
    StyleRow{C::close, S::Close, W::never, B::surface},
    StyleRow{C::tab_translate, S::ModeTab, W::translate_mode, B::hover},
    StyleRow{C::tab_ai, S::ModeTab, W::ai_mode, B::hover},
    StyleRow{C::input_mode, S::Tab, W::its_input_mode, B::hover},
    StyleRow{C::source_language, S::Dropdown, W::never, B::surface},
    StyleRow{C::target_language, S::Dropdown, W::never, B::surface},
    StyleRow{C::swap, S::Swap, W::never, B::surface},
    StyleRow{C::mic, S::Microphone, W::recording, B::hover},
    StyleRow{C::clear_input, S::SmallStandard, W::never, B::surface},
    StyleRow{C::clear_recents, S::SmallStandard, W::never, B::panel},
    StyleRow{C::cancel_clear, S::SmallStandard, W::never, B::panel},
    StyleRow{C::auto_hint, S::Info, W::never, B::surface},
    StyleRow{C::recents_hint, S::Info, W::never, B::panel},
    StyleRow{C::ai_action, S::Chip, W::its_ai_action, B::surface},
    StyleRow{C::ai_run, S::Primary, W::never, B::surface},
    StyleRow{C::insert, S::Primary, W::never, B::surface},
    StyleRow{C::screenshot, S::Standard, W::never, B::surface},
    StyleRow{C::translate, S::Standard, W::never, B::surface},
    StyleRow{C::sign_in, S::Standard, W::never, B::surface},
    StyleRow{C::copy, S::Standard, W::never, B::surface},
};

// The ordinal counts only for the two "its" rules; the others read the layout alone. The layout's
// mode is widened to 64 bits rather than the ordinal narrowed, so an ordinal of 256 cannot wrap
// round and match mode 0.
bool is_selected(SelectedWhen when, std::uint64_t ordinal, const TranslationLayout& layout) {
  switch (when) {
    case W::translate_mode: return !layout.ai_mode;
    case W::ai_mode: return layout.ai_mode;
    case W::its_input_mode: return ordinal == static_cast<std::uint64_t>(layout.input_mode);
    case W::recording: return layout.voice_recording;
    case W::its_ai_action: return ordinal == layout.ai_action;
    case W::never: break;
  }
  return false;
}

}  // namespace

std::optional<TranslationControlStyle> translation_control_style(TranslationControl kind, std::uint64_t ordinal,
                                                                 const TranslationLayout& layout) {
  for (const StyleRow& row : kStyleTable) {
    // For example, tab_ai gives ModeTab over the hover base, selected exactly while layout.ai_mode
    // is true, whatever ordinal is passed.
    if (row.kind == kind) return TranslationControlStyle{row.style, is_selected(row.selected, ordinal, layout), row.base};
  }
  return std::nullopt;
}

// The answer refers into colors, so colors must outlive it; a temporary passed here would leave it
// dangling.
const Color& control_base_colour(ControlBase base, const ToolWindowColors& colors) {
  switch (base) {
    case ControlBase::hover: return colors.hovered;
    case ControlBase::panel: return colors.surface_alt;
    case ControlBase::surface: break;
  }
  return colors.surface;
}

// Answers a view without copying, so it must not outlive the texts it looks into.
std::string_view translation_control_label(const TranslationStrings& strings, TranslationControl kind,
                                           std::uint64_t ordinal) {
  switch (kind) {
    case C::close: return strings.close;
    case C::tab_translate: return strings.tab_translate;
    case C::tab_ai: return strings.tab_ai;
    case C::input_mode:
      // 1 and 2 are the positions of voice and image in the modes array of lay_out_top_row, which
      // stores them as the entry's sub. Reordering one without the other would swap captions. Any
      // other ordinal reads as text.
      if (ordinal == 1) return strings.mode_voice;
      return ordinal == 2 ? strings.mode_image : strings.mode_text;
    case C::source_language: return strings.source_label;
    case C::swap: return strings.swap;
    case C::target_language: return strings.target_label;
    case C::mic: return strings.mic;
    case C::screenshot: return strings.screenshot;
    case C::clear_input: return strings.clear;
    case C::auto_hint: return strings.auto_hint;
    case C::translate: return strings.translate;
    // An ordinal past the last action gives an empty caption instead of reading outside the array.
    // The explicit view keeps both branches of the conditional a view; a string beside a literal
    // would make a temporary string for the returned view to point into.
    case C::ai_action: return ordinal < strings.ai_actions.size() ? std::string_view(strings.ai_actions[ordinal]) : "";
    case C::ai_run: return strings.ai_run;
    case C::sign_in: return strings.sign_in;
    case C::copy: return strings.copy;
    case C::insert: return strings.insert;
    case C::recents_hint: return strings.recents_hint;
    case C::clear_recents: return strings.clear_recents;
    case C::cancel_clear: return strings.cancel_clear;
    // These kinds hold content instead of a caption. They are listed rather than left to a
    // default, so a compiler that checks switches can report a new kind that has no case.
    case C::input:
    case C::result:
    case C::recents: break;
  }
  return {};
}

}  // namespace tavn
