// tavn_settings: the settings program.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/settings_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const int code = tavn::settings_shell::settings_main(args);
  // The log writer thread still waits for records: leave without running destructors under it.
  std::fflush(nullptr);
  std::quick_exit(code);
}
