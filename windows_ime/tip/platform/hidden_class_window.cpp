// SPDX-License-Identifier: Apache-2.0
#include "platform/hidden_class_window.h"

#include "platform/window_system/module_references.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {

namespace {
constexpr std::size_t kClassNameRoom = 64;  // GetClassNameW's buffer, the zero included
}  // namespace

std::string window_class_of(std::uint64_t window) {
  return window_class_name(WindowHandle{window}).substr(0, kClassNameRoom - 1);
}

std::uint64_t reference_class_module(std::uint64_t window) {
  const std::optional<ModuleHandle> module = module_from_address(class_procedure_address(WindowHandle{window}));
  return module ? module->value : 0;
}

void free_module_reference(std::uint64_t module) {
  if (module != 0) (void)free_library(ModuleHandle{module});
}

std::uintptr_t window_instance(std::uint64_t window) {
  return static_cast<std::uintptr_t>(get_window_long(WindowHandle{window}, WindowLong::Instance));
}

std::uint64_t create_hidden_window(const std::string& class_name, std::uintptr_t instance) {
  CreateWindowParams params;
  params.class_name = class_name;
  params.parent = kHwndMessage;
  params.instance = instance;
  const std::optional<WindowHandle> window = create_window_ex(params);
  return window ? window->value : 0;
}

void destroy_hidden_window(std::uint64_t window) {
  if (window != 0) (void)destroy_window(WindowHandle{window});
}

std::uint64_t parent_window_of(std::uint64_t window) {
  const std::optional<WindowHandle> parent = get_parent(WindowHandle{window});
  return parent ? parent->value : 0;
}

}  // namespace tavn::tip
