// SPDX-License-Identifier: Apache-2.0
#pragma once
// The folders every test of this program shares: a private runtime folder (the locks, the
// service's socket, the instance channel) and a data root, named in the environment before any
// test runs, so this process and the programs it starts agree on them.
#include <filesystem>

namespace tavn::testdata {

const std::filesystem::path& test_runtime_folder();
const std::filesystem::path& test_data_root();

}  // namespace tavn::testdata
