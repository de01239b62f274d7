// SPDX-License-Identifier: Apache-2.0
#pragma once
// Installers for tests: shell scripts that record their arguments and the package they were
// handed, then report a scripted result on descriptor 3 or as their exit status.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "temp_dir/temp_dir.h"

namespace tavn::updater::testing {

// body: shell lines run after the record is written, e.g. "echo 1641 >&3" or "exit 5".
inline void write_fake_installer(const std::filesystem::path& program, const std::filesystem::path& record,
                                 const std::string& body) {
  testdata::write_file(program, "#!/bin/sh\n"
                                "printf '%s\\n' \"$0\" \"$@\" > '" + record.string() + ".argv'\n"
                                "for last; do :; done\n"
                                "[ -n \"$last\" ] && cat \"$last\" > '" + record.string() + ".package'\n" +
                                body + "\n");
  ::chmod(program.c_str(), 0700);
}

// A package that is itself the installer program.
inline std::string fake_exe_package(const std::filesystem::path& record, const std::string& body) {
  return "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.string() + ".argv'\n" + body + "\n";
}

}  // namespace tavn::updater::testing
