// SPDX-License-Identifier: Apache-2.0
#pragma once
// UI Automation in-process: the element providers a window hands out (IRawElementProviderSimple,
// IRawElementProviderFragment and the Invoke, ExpandCollapse, Selection, SelectionItem and Toggle
// patterns), UiaHostProviderFromHwnd, UiaReturnRawElementProvider, and the client's side that asks
// a window for its root through WM_GETOBJECT as a screen reader does.
//
// Providers may be called from any thread; one that reads its window's state guards it itself.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// Why an element refused a call, as the HRESULT UI Automation would give.
enum class AutomationError : std::uint32_t {
  PatternNotSupported = 0x80004002U,  // E_NOINTERFACE: the element has no such pattern
  InvalidArgument = 0x80070057U,      // E_INVALIDARG
  ElementNotEnabled = 0x80040200U,    // UIA_E_ELEMENTNOTENABLED
  ElementNotAvailable = 0x80040201U,  // UIA_E_ELEMENTNOTAVAILABLE
  InvalidOperation = 0x80131509U,     // UIA_E_INVALIDOPERATION
  NullPointer = 0x80004003U,          // E_POINTER
  OutOfMemory = 0x8007000EU,          // E_OUTOFMEMORY
};

template <class T>
using AutomationResult = std::expected<T, AutomationError>;

// A property's value as UI Automation carries it: VT_EMPTY, VT_BOOL, VT_I4 or VT_BSTR.
using AutomationValue = std::variant<std::monostate, bool, std::int32_t, std::string>;

// An element's rectangle as UI Automation carries it, in screen pixels.
struct AutomationRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const AutomationRect&, const AutomationRect&) = default;
};

enum class ExpandCollapseState : std::int32_t { Collapsed = 0, Expanded = 1, PartiallyExpanded = 2, LeafNode = 3 };
enum class ToggleState : std::int32_t { Off = 0, On = 1, Indeterminate = 2 };

class AutomationProvider;
using AutomationProviderPtr = std::shared_ptr<AutomationProvider>;

// One element of a window's tree. Properties and navigation have plain defaults; a pattern's calls
// reach the element only when supports() names that pattern, and answer PatternNotSupported
// otherwise, so a caller may try any pattern on any element. Elements live in shared pointers, as
// COM objects live by their references, so that one can hand itself out as a pattern's provider.
class AutomationProvider : public std::enable_shared_from_this<AutomationProvider> {
 public:
  virtual ~AutomationProvider() = default;

  // IRawElementProviderSimple.
  virtual std::int32_t provider_options() const { return kProviderOptionsServerSideProvider; }
  // GetPropertyValue by property id: what the accessors answer for the ids they stand for, true
  // for IsControlElement and IsContentElement, empty for any other id.
  virtual AutomationValue property_value(std::int32_t property_id) const;
  // GetPropertyValue with its HRESULT, for an element whose properties may fail (a live question
  // to a window that is gone); the default answers property_value.
  virtual AutomationResult<AutomationValue> get_property_value(std::int32_t property_id) const {
    return property_value(property_id);
  }
  // GetPatternProvider: the element itself where it supports the pattern, else null (null too for
  // an element that no shared pointer holds).
  virtual AutomationProviderPtr pattern_provider(AutomationPattern pattern);

  // IRawElementProviderFragment. navigate's default goes by parent() and children(): a sibling is
  // the next or previous of the parent's children that is this element.
  virtual AutomationProviderPtr navigate(NavigateDirection direction) const;
  // The runtime id (a SAFEARRAY of VT_I4); none leaves it to the host provider.
  virtual std::optional<std::vector<std::int32_t>> runtime_id() const { return std::nullopt; }
  // GetRuntimeId with its HRESULT (making the array may fail); the default answers runtime_id.
  virtual AutomationResult<std::optional<std::vector<std::int32_t>>> get_runtime_id() const { return runtime_id(); }
  // The default is bounding_rect().
  virtual AutomationResult<AutomationRect> bounding_rectangle() const;
  virtual AutomationResult<void> set_focus() { return {}; }
  virtual AutomationProviderPtr fragment_root() const { return nullptr; }

  // IRawElementProviderFragmentRoot: screen pixels for the point.
  virtual AutomationProviderPtr element_provider_from_point(double, double) const { return nullptr; }
  virtual AutomationProviderPtr get_focus() const { return nullptr; }
  // GetFocus with its HRESULT; the default answers get_focus.
  virtual AutomationResult<AutomationProviderPtr> get_focus_element() const { return get_focus(); }

  virtual std::string name() const = 0;
  virtual std::int32_t control_type() const = 0;  // a kUia...ControlTypeId
  virtual std::string automation_id() const { return {}; }
  virtual WindowRect bounding_rect() const { return {}; }  // screen pixels
  virtual bool is_enabled() const { return true; }
  virtual bool has_keyboard_focus() const { return false; }
  virtual bool is_keyboard_focusable() const { return false; }
  virtual bool is_offscreen() const { return false; }
  // The window this element is, for a host provider; none for the elements inside one.
  virtual std::optional<WindowHandle> native_window() const { return std::nullopt; }
  // get_HostRawElementProvider: the root's host provider; null for the others.
  virtual AutomationProviderPtr host_provider() const { return nullptr; }
  // get_HostRawElementProvider with its HRESULT; the default answers host_provider.
  virtual AutomationResult<AutomationProviderPtr> get_host_raw_element_provider() const { return host_provider(); }

  // Navigation: null at the root, none for a leaf.
  virtual AutomationProviderPtr parent() const { return nullptr; }
  virtual std::vector<AutomationProviderPtr> children() const { return {}; }

  virtual bool supports(AutomationPattern) const { return false; }

  AutomationResult<void> invoke();
  AutomationResult<ExpandCollapseState> expand_collapse_state() const;
  AutomationResult<void> expand();
  AutomationResult<void> collapse();
  AutomationResult<std::vector<AutomationProviderPtr>> selection() const;
  AutomationResult<bool> can_select_multiple() const;
  AutomationResult<bool> is_selection_required() const;
  AutomationResult<void> select();
  AutomationResult<bool> is_selected() const;
  AutomationResult<void> add_to_selection();
  AutomationResult<void> remove_from_selection();
  // get_SelectionContainer: null when the item names none.
  AutomationResult<AutomationProviderPtr> selection_container() const;
  AutomationResult<void> toggle();
  AutomationResult<ToggleState> toggle_state() const;

 protected:
  // What each pattern does, reached only through the calls above. An element that names a pattern
  // in supports() without doing its calls still refuses them.
  virtual AutomationResult<void> do_invoke();
  virtual AutomationResult<ExpandCollapseState> do_expand_collapse_state() const;
  virtual AutomationResult<void> do_expand();
  virtual AutomationResult<void> do_collapse();
  virtual AutomationResult<std::vector<AutomationProviderPtr>> do_selection() const;
  virtual AutomationResult<bool> do_can_select_multiple() const;
  virtual AutomationResult<bool> do_is_selection_required() const;
  virtual AutomationResult<void> do_select();
  virtual AutomationResult<bool> do_is_selected() const;
  virtual AutomationResult<void> do_add_to_selection();
  virtual AutomationResult<void> do_remove_from_selection();
  virtual AutomationResult<AutomationProviderPtr> do_selection_container() const;
  virtual AutomationResult<void> do_toggle();
  virtual AutomationResult<ToggleState> do_toggle_state() const;
};

// UiaHostProviderFromHwnd: the element of the window itself, read live: its title as the name,
// its rectangle, visibility, enabling and focus, control type Pane. InvalidArgument for a window
// that is gone.
AutomationResult<AutomationProviderPtr> uia_host_provider_from_hwnd(WindowHandle window);

// UiaReturnRawElementProvider, for a window procedure's WM_GETOBJECT: when lparam asks for the
// UI Automation root (kUiaRootObjectId), it keeps the provider for the window's client and answers
// the nonzero result to return; 0 (let the message go on to the default handling) for any other
// object id or a null provider.
std::intptr_t uia_return_raw_element_provider(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam,
                                              AutomationProviderPtr provider);

// ObjectFromLresult: the provider that a window's WM_GETOBJECT answer stands for. Each answer is
// taken once, as Win32's are; null for a second take, an answer of another window or 0. Answers
// never taken go when their window does.
AutomationProviderPtr provider_from_lresult(WindowHandle window, std::intptr_t lresult);

inline constexpr std::chrono::milliseconds kAutomationRootTimeout{2000};

// The client's side: sends WM_GETOBJECT (wparam 0, lparam kUiaRootObjectId) to the window, whose
// thread must be running its messages, and takes the provider it answers with. Null when the
// window answers 0, is gone, or does not answer within the time-out.
AutomationProviderPtr automation_root(WindowHandle window, std::chrono::milliseconds timeout = kAutomationRootTimeout);

}  // namespace tavn
