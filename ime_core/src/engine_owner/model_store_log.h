// SPDX-License-Identifier: Apache-2.0
#pragma once
#include "ime_core/model_storage/model_file_load.h"

namespace tavn {

// The sink a store call logs to now: the calling thread's scoped one, else the process-wide one,
// else one that drops the line. Always callable.
ModelLogSink model_store_log();

}  // namespace tavn
