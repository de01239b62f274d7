// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/accessibility.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include "platform/window_system/handed_out_answers.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Gives UI Automation elements their default behaviour and passes them from a window to its
// client. Pattern calls first ask supports(), then run a virtual do_ hook that refuses unless a
// subclass overrides it; properties and navigation are derived from simpler virtual accessors. On
// the window's side uia_return_raw_element_provider keeps a provider in one process-wide store and
// answers with a number; automation_root sends the message, receives that number and takes the
// provider back out.
constexpr auto kNotSupported = AutomationError::PatternNotSupported;

// Holds nothing but the handle and asks the window system at each call, so it has no cached state
// to guard or refresh. It does not keep the window alive and may outlive it.
class WindowHostProvider final : public AutomationProvider {
 public:
  explicit WindowHostProvider(WindowHandle window) : window_(window) {}

  std::string name() const override { return window_text(window_); }
  std::int32_t control_type() const override { return kUiaPaneControlTypeId; }
  // A failed query becomes a default WindowRect, since this accessor has no way to return an
  // error.
  WindowRect bounding_rect() const override { return get_window_rect(window_).value_or(WindowRect{}); }
  bool is_enabled() const override { return is_window_enabled(window_); }
  // The tavn:: is needed: unqualified, get_focus would find the member function that returns a
  // provider.
  bool has_keyboard_focus() const override { return tavn::get_focus() == window_; }
  bool is_offscreen() const override { return !is_window_visible(window_); }
  std::optional<WindowHandle> native_window() const override { return window_; }

 private:
  WindowHandle window_;
};

// Never destroyed: windows may answer while the process exits.
HandedOutAnswers<AutomationProviderPtr>& handed_out() {
  // A function-local static is initialised once even when several threads arrive together.
  static HandedOutAnswers<AutomationProviderPtr>* const providers = new HandedOutAnswers<AutomationProviderPtr>();
  return *providers;
}

}  // namespace

// The accessor's return type picks the variant's alternative: control_type() fills the
// std::int32_t, name() the string, is_enabled() the bool. The accessors are virtual, so a subclass
// that overrides name() changes this answer too. An unknown id gives std::monostate, which a
// caller can tell from false or an empty string.
AutomationValue AutomationProvider::property_value(std::int32_t property_id) const {
  switch (property_id) {
    case kUiaControlTypePropertyId: return control_type();
    case kUiaNamePropertyId: return name();
    case kUiaHasKeyboardFocusPropertyId: return has_keyboard_focus();
    case kUiaIsKeyboardFocusablePropertyId: return is_keyboard_focusable();
    case kUiaIsEnabledPropertyId: return is_enabled();
    case kUiaAutomationIdPropertyId: return automation_id();
    case kUiaIsControlElementPropertyId:
    case kUiaIsContentElementPropertyId: return true;
    case kUiaIsOffscreenPropertyId: return is_offscreen();
    default: return {};
  }
}

AutomationProviderPtr AutomationProvider::pattern_provider(AutomationPattern pattern) {
  if (!supports(pattern)) return nullptr;
  // lock() yields null for an element no shared pointer owns, where shared_from_this() would throw
  // std::bad_weak_ptr. The result shares ownership, so a held pattern keeps its element alive.
  return weak_from_this().lock();
}

AutomationProviderPtr AutomationProvider::navigate(NavigateDirection direction) const {
  if (direction == NavigateDirection::Parent) return parent();
  if (direction == NavigateDirection::FirstChild || direction == NavigateDirection::LastChild) {
    // Fetched once, so the emptiness check and the front or back concern the same list even if
    // children() builds a new one at each call.
    const std::vector<AutomationProviderPtr> kids = children();
    if (kids.empty()) return nullptr;
    return direction == NavigateDirection::FirstChild ? kids.front() : kids.back();
  }
  const AutomationProviderPtr up = parent();
  if (!up) return nullptr;
  const std::vector<AutomationProviderPtr> siblings = up->children();
  // Siblings are matched by address, so a parent has to list the same objects each time; with
  // freshly made wrappers nothing would match and the answer would be null.
  const auto self = std::find_if(siblings.begin(), siblings.end(), [this](const auto& e) { return e.get() == this; });
  if (self == siblings.end()) return nullptr;
  // For children A, B, C and this being B, next is C and previous is A. From C the next is end(),
  // which must not be dereferenced, and nothing stands before A.
  if (direction == NavigateDirection::NextSibling) {
    const auto next = std::next(self);
    return next == siblings.end() ? nullptr : *next;
  }
  if (direction == NavigateDirection::PreviousSibling) return self == siblings.begin() ? nullptr : *std::prev(self);
  return nullptr;
}

// Built on the virtual bounding_rect(), so overriding that accessor is enough to change this
// answer; this default itself never returns an error.
AutomationResult<AutomationRect> AutomationProvider::bounding_rectangle() const {
  const WindowRect rect = bounding_rect();
  return AutomationRect{static_cast<double>(rect.left), static_cast<double>(rect.top),
                        static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

// The check stands here rather than in the hook, so do_invoke() reached this way can rely on
// supports() having just agreed. supports() is asked again at every call, so its answer may change
// while the element lives.
AutomationResult<void> AutomationProvider::invoke() {
  if (!supports(AutomationPattern::Invoke)) return std::unexpected(kNotSupported);
  return do_invoke();
}

AutomationResult<ExpandCollapseState> AutomationProvider::expand_collapse_state() const {
  if (!supports(AutomationPattern::ExpandCollapse)) return std::unexpected(kNotSupported);
  return do_expand_collapse_state();
}

AutomationResult<void> AutomationProvider::expand() {
  if (!supports(AutomationPattern::ExpandCollapse)) return std::unexpected(kNotSupported);
  return do_expand();
}

// Shares one pattern with expand() and expand_collapse_state(), so supports() cannot offer one
// direction alone; an element refuses the other through its hook.
AutomationResult<void> AutomationProvider::collapse() {
  if (!supports(AutomationPattern::ExpandCollapse)) return std::unexpected(kNotSupported);
  return do_collapse();
}

// Selection is the pattern of the container, while select() and its companions below ask for
// SelectionItem, the pattern of one entry. An element naming only one of the two refuses the
// other's calls.
AutomationResult<std::vector<AutomationProviderPtr>> AutomationProvider::selection() const {
  if (!supports(AutomationPattern::Selection)) return std::unexpected(kNotSupported);
  return do_selection();
}

AutomationResult<bool> AutomationProvider::can_select_multiple() const {
  if (!supports(AutomationPattern::Selection)) return std::unexpected(kNotSupported);
  return do_can_select_multiple();
}

AutomationResult<bool> AutomationProvider::is_selection_required() const {
  if (!supports(AutomationPattern::Selection)) return std::unexpected(kNotSupported);
  return do_is_selection_required();
}

AutomationResult<void> AutomationProvider::select() {
  if (!supports(AutomationPattern::SelectionItem)) return std::unexpected(kNotSupported);
  return do_select();
}

AutomationResult<bool> AutomationProvider::is_selected() const {
  if (!supports(AutomationPattern::SelectionItem)) return std::unexpected(kNotSupported);
  return do_is_selected();
}

AutomationResult<void> AutomationProvider::add_to_selection() {
  if (!supports(AutomationPattern::SelectionItem)) return std::unexpected(kNotSupported);
  return do_add_to_selection();
}

AutomationResult<void> AutomationProvider::remove_from_selection() {
  if (!supports(AutomationPattern::SelectionItem)) return std::unexpected(kNotSupported);
  return do_remove_from_selection();
}

// A successful result may still hold a null pointer, so a caller checks both the result and the
// pointer before using the container.
AutomationResult<AutomationProviderPtr> AutomationProvider::selection_container() const {
  if (!supports(AutomationPattern::SelectionItem)) return std::unexpected(kNotSupported);
  return do_selection_container();
}

// Reports only success or an error; the state reached has to be read through toggle_state().
AutomationResult<void> AutomationProvider::toggle() {
  if (!supports(AutomationPattern::Toggle)) return std::unexpected(kNotSupported);
  return do_toggle();
}

AutomationResult<ToggleState> AutomationProvider::toggle_state() const {
  if (!supports(AutomationPattern::Toggle)) return std::unexpected(kNotSupported);
  return do_toggle_state();
}

// The default hooks give the same error as the check in the public calls, so from outside a
// pattern named without its hook looks like an unsupported one. As they are not pure, a subclass
// overrides just the hooks it needs.
AutomationResult<void> AutomationProvider::do_invoke() { return std::unexpected(kNotSupported); }
AutomationResult<ExpandCollapseState> AutomationProvider::do_expand_collapse_state() const {
  return std::unexpected(kNotSupported);
}
AutomationResult<void> AutomationProvider::do_expand() { return std::unexpected(kNotSupported); }
AutomationResult<void> AutomationProvider::do_collapse() { return std::unexpected(kNotSupported); }
AutomationResult<std::vector<AutomationProviderPtr>> AutomationProvider::do_selection() const {
  return std::unexpected(kNotSupported);
}
AutomationResult<bool> AutomationProvider::do_can_select_multiple() const { return std::unexpected(kNotSupported); }
AutomationResult<bool> AutomationProvider::do_is_selection_required() const { return std::unexpected(kNotSupported); }
AutomationResult<void> AutomationProvider::do_select() { return std::unexpected(kNotSupported); }
AutomationResult<bool> AutomationProvider::do_is_selected() const { return std::unexpected(kNotSupported); }
AutomationResult<void> AutomationProvider::do_add_to_selection() { return std::unexpected(kNotSupported); }
AutomationResult<void> AutomationProvider::do_remove_from_selection() { return std::unexpected(kNotSupported); }
AutomationResult<AutomationProviderPtr> AutomationProvider::do_selection_container() const {
  return std::unexpected(kNotSupported);
}
AutomationResult<void> AutomationProvider::do_toggle() { return std::unexpected(kNotSupported); }
AutomationResult<ToggleState> AutomationProvider::do_toggle_state() const { return std::unexpected(kNotSupported); }

AutomationResult<AutomationProviderPtr> uia_host_provider_from_hwnd(WindowHandle window) {
  // Checked only at creation; the window may go while the provider is still held.
  if (!is_window(window)) return std::unexpected(AutomationError::InvalidArgument);
  return std::make_shared<WindowHostProvider>(window);
}

std::intptr_t uia_return_raw_element_provider(WindowHandle window, std::uintptr_t, std::intptr_t lparam,
                                              AutomationProviderPtr provider) {
  // Tested before keep(), so a request for another object leaves nothing behind in the store.
  if (lparam != kUiaRootObjectId || !provider) return 0;
  return handed_out().keep(window, std::move(provider));
}

AutomationProviderPtr provider_from_lresult(WindowHandle window, std::intptr_t lresult) {
  return handed_out().take(window, lresult);
}

AutomationProviderPtr automation_root(WindowHandle window, std::chrono::milliseconds timeout) {
  const auto answer = send_message_timeout(window, kWmGetObject, 0, kUiaRootObjectId, timeout);
  // No answer at all ends here; an answer of 0 passes on and finds no provider in the store.
  if (!answer) return nullptr;
  return provider_from_lresult(window, *answer);
}

}  // namespace tavn
