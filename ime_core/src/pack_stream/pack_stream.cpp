// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pack_stream/pack_stream.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "ime_core/base/fnv1a.h"
#include "ime_core/base/worker_scope.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/pack_record_hash.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_random.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/sha256/sha256.h"
#include "member_stream.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// The same buffer receives a member's header, so it must be at least as large as the v5 IMLX
// header.
constexpr std::size_t kCopyBufferSize = 64 * 1024;
constexpr std::size_t kVerifyReadSize = 64 * 1024;

bool ends_with(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

enum class MemberKind { Imlx, Aux, Other };

// Decided by the name's suffix alone. Members of kind Other are copied without a header check,
// though their length is still enforced.
MemberKind member_kind(std::string_view name) {
  if (ends_with(name, ".imlx")) return MemberKind::Imlx;
  if (ends_with(name, ".aux")) return MemberKind::Aux;
  return MemberKind::Other;
}

// Removes the staging folder with everything in it whichever way the extraction ends.
struct StagingRemover {
  fs::path path;
  ~StagingRemover() {
    // The error_code overload is used so that a failed removal is not thrown out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The header of a member of a checked kind: read in full, checked, and written before the rest.
// Answers the header's size, and the running IMLX v5 checksum when there is one.
struct MemberHead {
  std::size_t size = 0;
  std::optional<std::uint64_t> v5_checksum;
};

// Reads the v3-sized part first, because the version found there decides whether more header
// follows. The bytes stay at the front of head, where copy_member picks them up to write them out.
Result<MemberHead> check_imlx_head(MemberStream& stream, std::uint64_t declared, std::span<std::uint8_t> head) {
  if (declared < imlx_header_size(3)) return fail("IMLX 词库截断");
  if (auto read = stream.read_exact(head.first(imlx_header_size(3))); !read) return fail(std::move(read.error()));
  const std::uint32_t version = load_u32_le(head.data() + imlx_field::kVersion);
  if (std::memcmp(head.data(), "IMLX", 4) != 0 || (version != 3 && version != 5)) {
    return fail("需要明文 v3 或 v5 IMLX 词库");
  }
  if (version == 3) return MemberHead{imlx_header_size(3), std::nullopt};
  const std::uint64_t v5_size = imlx_header_size(5);
  if (declared < v5_size) return fail("v5 词库头截断");
  // Placed directly behind the first part, so the hash below sees one contiguous header.
  auto rest = head.subspan(imlx_header_size(3), v5_size - imlx_header_size(3));
  if (auto read = stream.read_exact(rest); !read) return fail(std::move(read.error()));
  // Every byte of the header but its checksum field; copy_member runs it on over the rest.
  return MemberHead{v5_size, pack_record_hash(head.data(), v5_size)};
}

Result<MemberHead> check_aux_head(MemberStream& stream, std::uint64_t declared, std::span<std::uint8_t> head) {
  constexpr std::size_t kAuxHeaderSize = 24;
  if (declared < kAuxHeaderSize) return fail("aux 截断");
  if (auto read = stream.read_exact(head.first(kAuxHeaderSize)); !read) return fail(std::move(read.error()));
  const std::uint32_t version = load_u32_le(head.data() + 4);
  std::uint64_t sections = 0;
  if (std::memcmp(head.data(), "VKAX", 4) == 0 && version == 3) sections = 15;
  if (std::memcmp(head.data(), "VKCX", 4) == 0 && version == 1) sections = 26;
  if (sections == 0) return fail("aux 类型或版本不符");
  // Each section takes 8 bytes after the 24-byte header, so 15 sections need a declared length of
  // at least 144 and 26 need 232. Only the length is tested here; the section table itself is
  // copied with the rest.
  if (declared < kAuxHeaderSize + 8 * sections) return fail("aux 段表截断");
  return MemberHead{kAuxHeaderSize, std::nullopt};
}

// Copies exactly the member's declared length from the stream into out, with the checks of its
// kind, then makes sure the stream holds nothing more.
Result<void> copy_member(MemberStream& stream, const PackMember& member, int out, std::span<std::uint8_t> buffer) {
  MemberHead head;
  if (MemberKind kind = member_kind(member.name); kind != MemberKind::Other) {
    auto checked = kind == MemberKind::Imlx ? check_imlx_head(stream, member.declared_length, buffer)
                                            : check_aux_head(stream, member.declared_length, buffer);
    if (!checked) return fail(std::move(checked.error()));
    head = *checked;
  }
  // Must be taken now: the copy loop reuses the buffer and overwrites the header.
  const std::uint64_t stored_checksum = head.v5_checksum ? load_u64_le(buffer.data() + imlx_field::kChecksum) : 0;
  if (auto written = write_all(out, buffer.first(head.size)); !written) return written;

  // Can't go below zero, because the header checks refuse a declared length shorter than the
  // header they read, and for other members head.size is 0.
  std::uint64_t left = member.declared_length - head.size;
  while (left > 0) {
    // Limited to what is left, so surplus output is never written and remains for the probe after
    // the loop.
    auto got = stream.read(buffer.first(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left))));
    if (!got) return fail(std::move(got.error()));
    if (*got == 0) return fail(std::string(kEndOfDataText));
    ByteSpan piece = buffer.first(*got);
    if (head.v5_checksum) head.v5_checksum = fnv1a64(piece, *head.v5_checksum);
    if (auto written = write_all(out, piece); !written) return written;
    left -= *got;
  }
  if (head.v5_checksum && *head.v5_checksum != stored_checksum) return fail("v5 词库完整性校验失败");

  // One more read tells a clean end from surplus output. It also catches a final frame that is cut
  // short after the declared bytes, since the stream returns 0 only between frames.
  std::array<std::uint8_t, 1> extra{};
  auto more = stream.read(extra);
  if (!more) return fail(std::move(more.error()));
  if (*more > 0) return fail("成员解压长度超过声明");
  return {};
}

}  // namespace

// Checks the lexicon through its path, then hashes the file through the descriptor, which it owns
// and closes. It uses its own buffer, so it can run on another thread while extraction continues.
Result<InstalledFile> verify_installed_file(UniqueFd file, const fs::path& path, std::string name) {
  if (ends_with(name, ".imlx")) {
    auto lexicon = open_imlx(path, /*verify_checksum=*/true);
    if (!lexicon) return fail(describe_lexicon_error(lexicon.error()));
  }
  Result<FileInfo> info = file_info(file.get());
  if (!info) return fail(std::move(info.error()));
  // The writes left the offset at the end of the file, and a duplicated descriptor shares that
  // offset, so hashing has to start with a rewind.
  if (auto rewound = seek_to(file.get(), 0); !rewound) return fail(std::move(rewound.error()));
  auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kVerifyReadSize);
  Sha256 hasher;
  for (;;) {
    Result<std::size_t> got = read_some(file.get(), {piece.get(), kVerifyReadSize});
    if (!got) return fail(std::move(got.error()));
    if (*got == 0) break;
    hasher.update(ByteSpan(piece.get(), *got));
  }
  file.reset();
  return InstalledFile{std::move(name), info->size, hex_lower(hasher.finish())};
}

// Extracts and verifies every member in a staging folder and moves them into the destination only
// once all have passed. An error before the moves leaves existing files in the destination as they
// were.
Result<PackExtraction> extract_distribution_pack(const fs::path& pack_path, const fs::path& destination) {
  auto opened = open_file(pack_path);
  if (!opened) return fail(fmt::format("读分发包失败:{}", os_text(opened.error())));
  UniqueFd pack_fd = std::move(*opened);

  auto pack = read_dictionary_pack(pack_fd.get());
  if (!pack) return fail(std::move(pack.error()));

  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return fail(ec.message());

  auto random_name = random_hex_name(16);
  if (!random_name) return fail(std::move(random_name.error()));
  // Staging lies inside the destination so that the final renames normally stay on one file
  // system; rename can't cross between two.
  const fs::path staging = destination / (std::string(kStagingPrefix) + *random_name);
  if (auto made = create_dir(staging, 0700); !made) return fail(std::move(made.error()));
  // Created only after create_dir succeeded, so it never removes a folder this call didn't make.
  StagingRemover remover{staging};

  PackExtraction result{pack->pack_language, pack->pack_version_text, pack->members, {}};
  result.files.reserve(pack->members.size());
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kCopyBufferSize);
  const std::span<std::uint8_t> copy_buffer(buffer.get(), kCopyBufferSize);

  {
    // Declared after the remover, so the verification thread is joined before staging goes.
    WorkerScope<InstalledFile> verifier;
    for (std::size_t k = 0; k < pack->members.size(); ++k) {
      const PackMember& member = pack->members[k];
      // Members are located by their own offsets, so the position left by the previous one can't
      // be relied on. The addition was checked for overflow when the table was read.
      if (auto moved = seek_to(pack_fd.get(), pack->data_start + member.offset); !moved) return fail(std::move(moved.error()));

      const fs::path staged = staging / member.name;
      // Opened for reading as well as writing because the same descriptor is read back for the
      // digest.
      auto created = open_file(staged, {.access = FileAccess::ReadWrite,
                                        .creation = FileCreation::CreateNew,
                                        .permissions = 0644,
                                        .follow_links = false});
      if (!created) return fail(os_text(created.error()));
      UniqueFd out = std::move(*created);

      auto stream = MemberStream::open(pack_fd.get(), member.stored_length);
      if (!stream) return fail(std::move(stream.error()));
      if (auto copied = copy_member(*stream, member, out.get(), copy_buffer); !copied) return fail(copied.error());
      // On disk before the installation that lists it can be taken as complete.
      if (auto flushed = flush_file(out.get()); !flushed) return fail(std::move(flushed.error()));

      // The main Chinese lexicon is the largest member: its checksum and digest passes overlap
      // the extraction of the rest.
      if (k == 0 && pack->pack_language == "zh" && member.name == "zh.imlx" && pack->members.size() >= 2) {
        // The thread needs a descriptor of its own, as out is closed at the end of this iteration.
        // If duplication fails, control falls through and the member is verified here instead.
        if (UniqueFd duplicate = duplicate_fd(out.get()); duplicate) {
          verifier.spawn(std::string(kPackVerifyThreadName),
                         [file = std::move(duplicate), staged, name = member.name]() mutable {
                           return verify_installed_file(std::move(file), staged, std::move(name));
                         });
          continue;
        }
      }
      auto verified = verify_installed_file(std::move(out), staged, member.name);
      if (!verified) return fail(std::move(verified.error()));
      result.files.push_back(std::move(*verified));
    }
    if (verifier.size() > 0) {
      auto joined = verifier.join_all([](std::string_view, std::string_view) { return std::string("主词库校验线程退出"); });
      if (!joined) return fail(std::move(joined.error()));
      // Only member 0 can go to the thread, so its single result belongs at the front. This puts
      // files back in the same order as members.
      result.files.insert(result.files.begin(), std::move(joined->front()));
    }
  }

  // Reached only when every member, including the one checked on the thread, has been verified. A
  // rename replaces an existing file of the same name.
  for (const PackMember& member : pack->members) {
    const fs::path from = staging / member.name;
    const fs::path to = destination / member.name;
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(os_text(errno));
  }
  return result;
}

}  // namespace tavn
