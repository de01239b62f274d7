// SPDX-License-Identifier: Apache-2.0
// The stand-in kit's first library. Its one export is what the second library binds to when it
// is opened, so the second opens only when this one was opened first and global.
#include "standin_folder.h"

extern "C" __attribute__((visibility("default"))) int BallerCommonReady() { return 1; }

namespace {
__attribute__((constructor)) void loaded() { standin::record_load(reinterpret_cast<void*>(&loaded), "common"); }
}  // namespace
