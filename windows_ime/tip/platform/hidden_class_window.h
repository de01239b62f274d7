// SPDX-License-Identifier: Apache-2.0
#pragma once
// A hidden window of another module's window class, as the Scintilla document holder makes one,
// and the reference that keeps the module with the class's code loaded while the window lives.
#include <cstdint>
#include <string>

namespace tavn::tip {

// GetClassNameW into 64 characters.
std::string window_class_of(std::uint64_t window);
// GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) on the window's class procedure
// (GetClassLongPtrW, GCLP_WNDPROC): a new reference on its module, 0 when there is none.
std::uint64_t reference_class_module(std::uint64_t window);
// FreeLibrary of such a reference.
void free_module_reference(std::uint64_t module);
// GWLP_HINSTANCE.
std::uintptr_t window_instance(std::uint64_t window);
// CreateWindowExW of the class under HWND_MESSAGE: no title, style 0, extended style 0, position
// and size 0, with the instance; 0 when it cannot be made.
std::uint64_t create_hidden_window(const std::string& class_name, std::uintptr_t instance);
// DestroyWindow of a window of the calling thread.
void destroy_hidden_window(std::uint64_t window);
// GetParent; 0 for none.
std::uint64_t parent_window_of(std::uint64_t window);

}  // namespace tavn::tip
