// SPDX-License-Identifier: Apache-2.0
#include "offline/package_descriptor.h"

#include <algorithm>
#include <array>
#include <span>

#include "ime_core/json/json_build.h"
#include "ime_core/json/json_record.h"
#include "net/api_client.h"
#include "store/account_state.h"

namespace tavn {
namespace {

// Gets the descriptor of the offline package by asking the service again until the package is
// built. request_package_url posts the languages and the dialect, lets package_build_wait choose
// between waiting and reading, and hands a finished reply to read_package_descriptor, which checks
// the fields through the small readers. Those readers return faults as plain text, and the request
// loop wraps them into the PackageTaskOutcome its caller passes on. The runtime is touched just to
// show the building phase, in a short locked block outside the requests and the sleeps.
PackageTaskOutcome failure(std::string text) {
  return PackageTaskOutcome{PackageTaskOutcome::Kind::Failure, std::move(text)};
}

PackageTaskOutcome cancelled() { return PackageTaskOutcome{PackageTaskOutcome::Kind::Cancelled, {}}; }

using Fault = std::unexpected<std::string>;

// The field readers share one contract: a null value means the field was absent, which succeeds
// and leaves out at its default, and a fault text starts with the key so that the message names
// the field.
std::expected<void, std::string> read_text(const JsonValue* value, std::string_view key, std::string& out) {
  if (value == nullptr) return {};
  if (!value->is_string()) return Fault(std::string(key) + ": " + json_type_fault(*value, "a string"));
  out = value->text;
  return {};
}

std::expected<void, std::string> read_count(const JsonValue* value, std::string_view key, std::uint64_t& out) {
  if (value == nullptr) return {};
  // A quoted number such as "12" is refused, because the type is tested before as_u64 is asked; a
  // number that as_u64 gives nothing for ends in the same fault.
  std::optional<std::uint64_t> number = value->is_number() ? value->as_u64() : std::nullopt;
  if (!number) return Fault(std::string(key) + ": " + json_type_fault(*value, "a non-negative integer"));
  out = *number;
  return {};
}

std::expected<void, std::string> read_texts(const JsonValue* value, std::string_view key,
                                            std::vector<std::string>& out) {
  if (value == nullptr) return {};
  if (!value->is_array()) return Fault(std::string(key) + ": " + json_type_fault(*value, "a list of strings"));
  out.clear();
  for (const JsonValue& item : value->items) {
    if (!item.is_string()) return Fault(std::string(key) + ": " + json_type_fault(item, "a string"));
    out.push_back(item.text);
  }
  return {};
}

std::expected<void, std::string> read_unsupported(const JsonValue* value,
                                                  std::vector<std::pair<std::string, std::vector<std::string>>>& out) {
  if (value == nullptr) return {};
  if (!value->is_object()) return Fault("unsupported: " + json_type_fault(*value, "an object"));
  for (const JsonMember& member : value->members) {
    std::vector<std::string> texts;
    // The member's key joins the prefix so that the fault names the exact list: a wrong value
    // under "mvf" is reported as "unsupported.mvf: ...".
    if (auto read = read_texts(&member.value, "unsupported." + member.key, texts); !read) return read;
    out.emplace_back(member.key, std::move(texts));
  }
  return {};
}

bool still_building(long status, const JsonValue& reply) {
  if (status == 202) return true;
  const JsonValue* state = reply.find("status");
  return state != nullptr && state->is_string() && state->text == "building";
}

std::string_view dialect_code(std::uint8_t dialect) {
  switch (dialect) {
    case 1: return "ad";
    case 2: return "kb";
    default: return "wz";
  }
}

}  // namespace

JsonValue package_request_body(const std::vector<std::string>& languages, std::uint8_t dialect) {
  std::vector<JsonValue> codes;
  codes.reserve(languages.size());
  for (const std::string& code : languages) codes.push_back(json_string(code));
  return json_object({
      {"languages", json_array(std::move(codes))},
      {"platform", json_string(std::string(kPackagePlatform))},
      {"tibetanDialect", json_string(std::string(dialect_code(dialect)))},
  });
}

std::expected<PackageDescriptor, std::string> read_package_descriptor(const JsonValue& reply) {
  // The order here is the order of field[0] to field[10] below, so an entry that is moved or
  // inserted needs the indexes below changed with it. An absent field leaves its slot null, which
  // the readers accept.
  static constexpr std::array<JsonRecordField, 11> kFields{{
      {"downloadUrl", false}, {"sha256", false}, {"sizeBytes", false}, {"fileName", false},
      {"version", false}, {"expiresAt", false}, {"ttlSeconds", false}, {"features", false},
      {"languages", false}, {"requestedLanguages", false}, {"unsupported", false},
  }};
  if (!reply.is_object()) return Fault(json_type_fault(reply, "a package descriptor object"));
  std::array<const JsonValue*, kFields.size()> field{};
  if (auto read = read_json_record(reply, kFields, "PackageDescriptor", field); !read) {
    return Fault(read.error().message);
  }
  PackageDescriptor descriptor;
  std::expected<void, std::string> read;
  if (read = read_text(field[0], "downloadUrl", descriptor.download_url); !read) return Fault(read.error());
  if (read = read_text(field[1], "sha256", descriptor.sha256); !read) return Fault(read.error());
  if (read = read_count(field[2], "sizeBytes", descriptor.size_bytes); !read) return Fault(read.error());
  if (read = read_text(field[3], "fileName", descriptor.file_name); !read) return Fault(read.error());
  if (read = read_text(field[4], "version", descriptor.version); !read) return Fault(read.error());
  if (read = read_text(field[5], "expiresAt", descriptor.expires_at); !read) return Fault(read.error());
  if (read = read_count(field[6], "ttlSeconds", descriptor.ttl_seconds); !read) return Fault(read.error());
  if (read = read_texts(field[7], "features", descriptor.features); !read) return Fault(read.error());
  if (read = read_texts(field[8], "languages", descriptor.languages); !read) return Fault(read.error());
  if (read = read_texts(field[9], "requestedLanguages", descriptor.requested_languages); !read) {
    return Fault(read.error());
  }
  if (read = read_unsupported(field[10], descriptor.unsupported); !read) return Fault(read.error());
  return descriptor;
}

std::chrono::seconds package_build_wait(long status, const JsonValue& reply) {
  if (!still_building(status, reply)) return std::chrono::seconds{0};
  const JsonValue* after = reply.find("retryAfterSeconds");
  std::optional<std::uint64_t> asked = after != nullptr && after->is_number() ? after->as_u64() : std::nullopt;
  // A reply without a usable number still has to wait, so it gets the default of 10 seconds
  // instead of 0, which the caller would take for a finished package.
  if (!asked) return kPackageDefaultWait;
  const auto shortest = static_cast<std::uint64_t>(kPackageShortestWait.count());
  const auto longest = static_cast<std::uint64_t>(kPackageLongestWait.count());
  // Clamping comes before the cast, so a huge number cannot turn negative, and the result is never
  // 0: 1 becomes 3, 30 stays 30 and 5000 becomes 120.
  return std::chrono::seconds{static_cast<std::int64_t>(std::clamp(*asked, shortest, longest))};
}

PackageDescriptorResult request_package_url(const PackageRequestContext& context, OfflineRuntime& runtime,
                                            const AccountIdentity& account, const std::vector<std::string>& languages,
                                            std::uint8_t dialect, const DownloadControl& control) {
  const auto started = context.clock.now();
  if (control.cancel.load()) return std::unexpected(cancelled());
  // Built once before the loop, so each request of this call sends the token that account held at
  // the start.
  const ApiClient client = join_api_url(context.api_base, account.access_token, context.agent);
  while (true) {
    std::expected<ApiAnswer, ApiError> answer =
        post_json_answer(client, kPackageUrlPath, package_request_body(languages, dialect));

    std::chrono::seconds wait{0};
    // A placeholder with no text. It is replaced whenever a reply arrives with no wait, and the
    // error branch below returns before it could be handed out.
    std::expected<PackageDescriptor, PackageTaskOutcome> ready = std::unexpected(failure({}));
    if (answer) {
      wait = package_build_wait(answer->status, answer->value);
      if (wait.count() == 0) {
        std::expected<PackageDescriptor, std::string> read = read_package_descriptor(answer->value);
        if (!read) {
          ready = std::unexpected(failure(std::string(kPackageReplyUnreadable) + read.error()));
        } else if (read->download_url.empty() || read->sha256.empty()) {
          // The parser lets every field be absent, so the two that the download cannot do without
          // are checked here.
          ready = std::unexpected(failure(std::string(kPackageReplyIncomplete)));
        } else {
          ready = std::move(*read);
        }
      }
    }

    // A reply meant for the account that asked must not reach one who signed in meanwhile.
    std::optional<AccountIdentity> now = current_account_identity(*context.store);
    // This also comes before the error branch, so a failed request of the earlier account ends as
    // a switch and does not reach the sign-out below. Having no account signed in counts as a
    // switch too.
    if (!now || *now != account) return std::unexpected(failure(std::string(kAccountSwitched)));

    // Must stay ahead of the test for a zero wait: a failed request leaves wait at 0 as well and
    // would otherwise return the empty placeholder.
    if (!answer) {
      if (answer.error().kind == ApiError::Kind::SignedOut) {
        sign_out_rejected_token(*context.store, account);
        return std::unexpected(failure(std::string(kPackageSignInAgain)));
      }
      return std::unexpected(failure(net_error_text(answer.error())));
    }
    if (wait.count() == 0) return ready;

    // Tested only after a reply that says building, so a finished package is accepted however late
    // it comes. With instant replies and waits of 10 seconds, the reply at 600 is not yet over the
    // limit, so one more request goes out at 610 and the job gives up if that one is still
    // building.
    if (context.clock.now() - started > kPackageBuildLimit) {
      return std::unexpected(failure(std::string(kPackageBuildTimedOut)));
    }
    {
      // The lock ends with this block, before the sleep, so a snapshot is not held up for a wait
      // of up to 120 seconds.
      auto held = lock_offline_state(runtime);
      if (runtime.progress) runtime.progress->phase = "building";
    }
    // One second at a time, so that a cancel ends the wait within a second.
    for (std::int64_t step = 0; step < wait.count(); ++step) {
      if (control.cancel.load()) return std::unexpected(cancelled());
      context.clock.sleep(std::chrono::seconds{1});
    }
    // The loop looks at the flag before each sleep, so a cancel during the last second is seen
    // only here; without this check one more request would be sent.
    if (control.cancel.load()) return std::unexpected(cancelled());
  }
}

}  // namespace tavn
