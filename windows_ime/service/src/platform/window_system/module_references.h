// SPDX-License-Identifier: Apache-2.0
#pragma once
// GetModuleHandleExW with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS and FreeLibrary: a reference on
// the loaded module that holds some code, which keeps that module loaded until it is freed, as a
// window class's code must stay while a window of the class lives.
#include <cstddef>
#include <optional>

#include "platform/window_system/system_library.h"

namespace tavn {

// A new reference on the shared object that holds the address; none, with ERROR_MOD_NOT_FOUND,
// for an address no loaded shared object holds (the heap, the stack, the program itself).
std::optional<ModuleHandle> module_from_address(const void* address);
// Gives back one reference taken by module_from_address; false, with ERROR_INVALID_HANDLE, for a
// handle holding none.
bool free_library(ModuleHandle module);
// The references taken and not freed yet, for tests.
std::size_t module_references_held();

}  // namespace tavn
