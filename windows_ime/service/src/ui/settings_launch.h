#pragma once
// Opening the settings program, on a page or on its first one.
#include <filesystem>
#include <string>
#include <vector>

namespace tavn {

// <install dir>/tavn_settings.
std::filesystem::path settings_program_path();

// arguments: nothing, "--page" and a page name ("lang", "phrases", "clipboard", "input",
// "offline_ai", "account"), or "--page" and "edit-phrase:" with a phrase id. Not waited for; a
// program that cannot be started is logged at WARN and nothing reaches the caller.
void start_settings_page(const std::vector<std::string>& arguments);

}  // namespace tavn
