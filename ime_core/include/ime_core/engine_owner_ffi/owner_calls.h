// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine owner's calls of the call surface: creating and freeing an owner, its close, its
// view revision and whether changes are pending, and the job calls that queue a change of its
// model or its learning settings.
// Each answers a status code and leaves a failure's text in the calling thread's last error. The
// owner is not synchronised: its holder makes every call that takes it under the owner's mutex.
// Every call of the surface is noexcept: nothing is thrown across it, and running out of memory
// inside one ends the process, as it does everywhere in the service.
#include <cstdint>
#include <string>
#include <vector>

#include "ime_core/engine_owner/acceptance.h"
#include "ime_core/engine_owner/engine_owner.h"

namespace tavn {

// Consumes the engine handle in *engine_slot on success; on failure it stays there. The path is
// the local installation identity file, or null.
std::int32_t create_owner(EngineHandle** engine_slot, const char* installation_path, EngineOwner** out_slot) noexcept;
std::int32_t close_owner_call(EngineOwner* owner, std::uint64_t* out_sequence) noexcept;
// Frees the owner once its close is published and no work remains; -5 before that.
std::int32_t close_owner_final(EngineOwner** owner_slot) noexcept;
std::int32_t owner_view_revision_call(const EngineOwner* owner, std::uint64_t* out_revision) noexcept;
// Stores 1 while a change is queued or its writer has it in hand, so that the view is about to
// move on; 0 once the writer has nothing left.
std::int32_t owner_changes_pending_call(const EngineOwner* owner, std::uint32_t* out_pending) noexcept;

// Job calls: each stores the queued job's sequence number.
std::int32_t clear_owner_call(EngineOwner* owner, std::uint64_t* out_sequence) noexcept;
std::int32_t import_user_model_call(EngineOwner* owner, const char* model_text, std::uint32_t merge,
                                    std::uint64_t* out_sequence) noexcept;
std::int32_t text_list_call(EngineOwner* owner, const char* const* texts, std::uint64_t count,
                            std::uint64_t* out_sequence) noexcept;
std::int32_t set_owner_switch_a(EngineOwner* owner, std::uint32_t value, std::uint64_t* out_sequence) noexcept;
std::int32_t set_owner_integer(EngineOwner* owner, std::uint32_t mask, std::uint64_t* out_sequence) noexcept;
std::int32_t set_owner_switch_b(EngineOwner* owner, std::uint32_t value, std::uint64_t* out_sequence) noexcept;
std::int32_t set_cache_gamma(EngineOwner* owner, double value, std::uint64_t* out_sequence) noexcept;
std::int32_t put_overlay_text(EngineOwner* owner, const char* first, const char* second, std::uint64_t* out_sequence) noexcept;
std::int32_t put_word_pack(EngineOwner* owner, const char* text, std::uint64_t* out_sequence) noexcept;
std::int32_t flush_owner_call(EngineOwner* owner, std::uint64_t* out_sequence) noexcept;

// Makes a commit token; queues nothing.
std::int32_t word_lists_call(EngineOwner* owner, const char* const* words, std::uint64_t word_count,
                             const char* const* context, std::uint64_t context_count, CommitToken** out_slot) noexcept;

}  // namespace tavn
