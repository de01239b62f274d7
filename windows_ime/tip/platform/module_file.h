// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the text service's own module lies: the module keeps an address of its own when it is
// loaded (the entry point's part), and the loader names the file that holds it.
#include <optional>
#include <string>

namespace tavn::tip {

// Kept by the module's load-time constructor; the address of anything inside the module.
void set_module_address(const void* address);

// The full path of the file the kept address lies in (as the loader was given it); none when no
// address was kept or the loader cannot name it.
std::optional<std::string> module_file_name();

}  // namespace tavn::tip
