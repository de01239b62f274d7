// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whole-file operations on a language's user model from outside the engine: importing a model
// text, importing one only when no model exists yet, resetting, and taking a snapshot. Plain calls
// over an opaque handle: texts are NUL-terminated UTF-8, every call answers a result code, and a
// failing call leaves its text in the calling thread's last error. No exception crosses them.
#include <cstdint>

#include "ime_core/model_storage/model_file_load.h"
#include "ime_core/writer_ownership/writer_ownership.h"

namespace tavn {

struct ModelFileStore;

// Result codes.
inline constexpr int kStoreDone = 0;
inline constexpr int kStoreNoModelFile = 1;       // snapshot: there is no model file
inline constexpr int kStoreModelExists = 2;       // conditional import: nothing imported
inline constexpr int kStoreCommittedWarning = 3;  // committed; the last error holds the warning
inline constexpr int kStoreFailed = -1;

// Null on failure. The block-list path may be null or empty; incognito and option are 0 or 1.
ModelFileStore* open_model_file_store(const char* language, const char* model_path, const char* identity_path,
                                      const char* block_list_path, std::uint8_t incognito, std::uint8_t option);
void free_model_store(ModelFileStore* store);

int model_store_import(ModelFileStore* store, const char* text, std::uint8_t merge);
// *out must be null; on 0 or 3 it receives the committed text (release with free_extern_string).
int model_store_conditional_import(ModelFileStore* store, const char* text, char** out);
int model_store_reset(ModelFileStore* store);
// *out must be null; on 0 it receives the model text.
int model_store_snapshot(ModelFileStore* store, char** out);

// The lease a call of the store acquires, with its identity and template model, for a caller that
// must hold one in between (test programs that keep others waiting).
ModelResult<WriterLease> acquire_store_lease(const ModelFileStore& store, TransactionPurpose purpose);

// Where the store calls send their log lines (a damaged model file or a malformed identity moved
// aside). Process-wide; nothing is logged until a sink is set. A sink scoped to the calling thread
// (ScopedModelStoreLog) takes precedence over it while it lives.
void set_model_store_log(ModelLogSink sink);

class ScopedModelStoreLog {
 public:
  explicit ScopedModelStoreLog(ModelLogSink sink);
  ~ScopedModelStoreLog();
  ScopedModelStoreLog(const ScopedModelStoreLog&) = delete;
  ScopedModelStoreLog& operator=(const ScopedModelStoreLog&) = delete;

 private:
  ModelLogSink previous_;
};

}  // namespace tavn
