// SPDX-License-Identifier: Apache-2.0
#pragma once
// The numbers of UI Automation and Active Accessibility that the system's windows name: pattern,
// property, event and control-type ids, WinEvent constants, object ids, roles, states and the
// accessible-property ids of IAccPropServices. Each keeps the value Win32 gives it.
#include <array>
#include <compare>
#include <cstdint>

namespace tavn {

// UI Automation patterns.
enum class AutomationPattern : std::int32_t {
  Invoke = 10000,
  Selection = 10001,
  ExpandCollapse = 10005,
  SelectionItem = 10010,
  Toggle = 10015,
};

// IRawElementProviderFragment::Navigate's directions.
enum class NavigateDirection : std::int32_t {
  Parent = 0,
  NextSibling = 1,
  PreviousSibling = 2,
  FirstChild = 3,
  LastChild = 4,
};

// ProviderOptions, as flags.
inline constexpr std::int32_t kProviderOptionsServerSideProvider = 2;
inline constexpr std::int32_t kProviderOptionsProviderOwnsSetFocus = 16;
inline constexpr std::int32_t kProviderOptionsUseComThreading = 32;

// The first part of a runtime id that UI Automation completes with the host window's own.
inline constexpr std::int32_t kUiaAppendRuntimeId = 3;

// UI Automation events.
inline constexpr std::int32_t kUiaAutomationFocusChangedEventId = 20005;
inline constexpr std::int32_t kUiaInvokeInvokedEventId = 20009;

// UI Automation properties.
inline constexpr std::int32_t kUiaControlTypePropertyId = 30003;
inline constexpr std::int32_t kUiaNamePropertyId = 30005;
inline constexpr std::int32_t kUiaHasKeyboardFocusPropertyId = 30008;
inline constexpr std::int32_t kUiaIsKeyboardFocusablePropertyId = 30009;
inline constexpr std::int32_t kUiaIsEnabledPropertyId = 30010;
inline constexpr std::int32_t kUiaAutomationIdPropertyId = 30011;
inline constexpr std::int32_t kUiaHelpTextPropertyId = 30013;
inline constexpr std::int32_t kUiaIsControlElementPropertyId = 30016;
inline constexpr std::int32_t kUiaIsContentElementPropertyId = 30017;
inline constexpr std::int32_t kUiaIsOffscreenPropertyId = 30022;
inline constexpr std::int32_t kUiaValueValuePropertyId = 30045;
inline constexpr std::int32_t kUiaExpandCollapseStatePropertyId = 30070;
inline constexpr std::int32_t kUiaSelectionItemIsSelectedPropertyId = 30079;
inline constexpr std::int32_t kUiaIsDialogPropertyId = 30174;

// UI Automation control types.
inline constexpr std::int32_t kUiaButtonControlTypeId = 50000;
inline constexpr std::int32_t kUiaCheckBoxControlTypeId = 50002;
inline constexpr std::int32_t kUiaComboBoxControlTypeId = 50003;
inline constexpr std::int32_t kUiaEditControlTypeId = 50004;
inline constexpr std::int32_t kUiaListItemControlTypeId = 50007;
inline constexpr std::int32_t kUiaRadioButtonControlTypeId = 50013;
inline constexpr std::int32_t kUiaSliderControlTypeId = 50015;
inline constexpr std::int32_t kUiaTextControlTypeId = 50020;
inline constexpr std::int32_t kUiaToolBarControlTypeId = 50021;
inline constexpr std::int32_t kUiaGroupControlTypeId = 50026;
inline constexpr std::int32_t kUiaWindowControlTypeId = 50032;
inline constexpr std::int32_t kUiaPaneControlTypeId = 50033;

// The object id of WM_GETOBJECT's lparam that asks for a window's UI Automation root.
inline constexpr std::intptr_t kUiaRootObjectId = -25;

// WinEvents (NotifyWinEvent).
inline constexpr std::uint32_t kEventSystemMenuPopupStart = 0x0006;
inline constexpr std::uint32_t kEventSystemMenuPopupEnd = 0x0007;
inline constexpr std::uint32_t kEventObjectShow = 0x8002;
inline constexpr std::uint32_t kEventObjectHide = 0x8003;
inline constexpr std::uint32_t kEventObjectFocus = 0x8005;
inline constexpr std::uint32_t kEventObjectStateChange = 0x800A;
inline constexpr std::uint32_t kEventObjectNameChange = 0x800C;

// Object and child ids.
inline constexpr std::int32_t kObjidWindow = 0;
inline constexpr std::int32_t kObjidClient = -4;
// The application's own document object model (an automation object), for AccessibleObjectFromWindow.
inline constexpr std::int32_t kObjidNativeOm = -16;
inline constexpr std::int32_t kChildidSelf = 0;

// Active Accessibility roles and states.
inline constexpr std::int32_t kRoleSystemMenuItem = 12;
inline constexpr std::int32_t kRoleSystemList = 33;
inline constexpr std::int32_t kRoleSystemStaticText = 41;
inline constexpr std::int32_t kStateSystemFocused = 0x4;
inline constexpr std::int32_t kStateSystemChecked = 0x10;
inline constexpr std::int32_t kStateSystemFocusable = 0x100000;

// An accessible-property id of IAccPropServices: a GUID, laid out as Win32 lays one out.
struct AccPropertyId {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  friend auto operator<=>(const AccPropertyId&, const AccPropertyId&) = default;
};

// {608d3df8-8128-4aa7-a428-f55e49267291}
inline constexpr AccPropertyId kPropidAccName{0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
// {cb905ff2-7bd1-4c05-b3c8-e6c241364d70}
inline constexpr AccPropertyId kPropidAccRole{0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};
// {a8d4d5b0-0a21-42d0-a5c0-514e984f457b}
inline constexpr AccPropertyId kPropidAccState{0xa8d4d5b0, 0x0a21, 0x42d0, {0xa5, 0xc0, 0x51, 0x4e, 0x98, 0x4f, 0x45, 0x7b}};

}  // namespace tavn
