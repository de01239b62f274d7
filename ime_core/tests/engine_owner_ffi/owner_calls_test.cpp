// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/owner_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <cmath>
#include <regex>

#include "ime_core/engine_owner_ffi/choice_calls.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/engine_owner_ffi/writer_calls.h"
#include "owner_fixture.h"

namespace tavn {
namespace {

using testdata::create_volatile_owner;
using testdata::EngineSlot;
using testdata::last_error_text;
using testdata::OwnerSlot;
using testdata::retire_owner;

// Follows an owner through the call surface, from creation over queued jobs to the final free, and
// reads its fields directly to see what each call changed. Creation moves the engine handle into
// the owner, and job calls then stamp each queued job with a sequence and a revision. A queued
// close stops new jobs; a published close also stops reads. Refusals return -1 for arguments, -2
// for a closed owner, -4 for storage or overflow and -5 for a free that comes too early. No writer
// runs here, so tests set its states by hand.
const std::string kClosedText = "engine owner: Closed";

// A call that could throw would carry an exception into a caller of another language.
static_assert(noexcept(create_owner(nullptr, nullptr, nullptr)) && noexcept(close_owner_final(nullptr)) &&
              noexcept(text_list_call(nullptr, nullptr, 0, nullptr)) &&
              noexcept(word_lists_call(nullptr, nullptr, 0, nullptr, 0, nullptr)) &&
              noexcept(query_page_call(nullptr, nullptr, 0, 0, 0, nullptr, 0, 0, nullptr, nullptr, nullptr)) &&
              noexcept(publish_choice_rows(nullptr, nullptr, nullptr, nullptr, 0, nullptr)) &&
              noexcept(take_writer_work(nullptr, nullptr)) && noexcept(acknowledge_writer_work(nullptr, nullptr, nullptr)));

// Each refusal must leave both slots as they were, so the caller still owns the engine and can try
// again. The output slot is checked before the engine: the first case has both wrong and gets the
// output's message.
TEST(CreateOwner, ChecksInOrderLeaveTheHandleInItsSlot) {
  EngineOwner placeholder;
  struct Case {
    const char* name;
    bool engine_present;
    bool null_engine_slot;
    const char* path;
    bool output_full;
    bool null_output;
    const char* text;
  };
  const Case cases[] = {
      {"full output, no engine", false, false, nullptr, true, false, "output must point to an empty handle slot"},
      {"null output", true, false, nullptr, false, true, "output must point to an empty handle slot"},
      {"null engine slot", true, true, nullptr, false, false, "null engine"},
      {"empty engine slot", false, false, nullptr, false, false, "null engine"},
      {"path not UTF-8", true, false, "\xC3", false, false, "invalid UTF-8 string"},
      {"empty path", true, false, "", false, false, "empty installation path"},
  };
  for (const Case& c : cases) {
    EngineSlot engine;
    // EngineSlot always starts filled, so the case of an empty slot frees the handle first.
    // Nulling the pointer keeps the slot's destructor from freeing it twice.
    if (!c.engine_present) {
      delete engine.handle;
      engine.handle = nullptr;
    }
    EngineHandle* const held = engine.handle;
    EngineOwner* out = c.output_full ? &placeholder : nullptr;
    const std::int32_t status =
        create_owner(c.null_engine_slot ? nullptr : &engine.handle, c.path, c.null_output ? nullptr : &out);
    EXPECT_EQ(status, -1) << c.name;
    EXPECT_EQ(last_error_text(), c.text) << c.name;
    EXPECT_EQ(engine.handle, held) << c.name;
    EXPECT_EQ(out, c.output_full ? &placeholder : nullptr) << c.name;
  }
}

// Without a model file the owner's authority is the word volatile joined to its random identity,
// and all its counters start at 1. Success empties the engine slot, because the owner now holds
// the handle.
TEST(CreateOwner, AVolatileOwnerStartsAtOneWithItsOwnIdentity) {
  EngineSlot engine;
  OwnerSlot first;
  // A path is not needed, and not looked at, without a model file.
  ASSERT_EQ(create_owner(&engine.handle, "/nonexistent/identity", &first.owner), 0) << last_error_text();
  EXPECT_EQ(engine.handle, nullptr);
  const EngineOwner& owner = *first.owner;
  EXPECT_TRUE(std::regex_match(owner.identity->text, std::regex("[0-9a-f]{32}"))) << owner.identity->text;
  EXPECT_EQ(owner.authority, "volatile:" + owner.identity->text);
  EXPECT_FALSE(owner.attachment.has_value());
  EXPECT_FALSE(owner.writer_records.has_value());
  EXPECT_EQ(owner.next_sequence, 1u);
  EXPECT_EQ(owner.job_revision, 1u);
  EXPECT_EQ(owner.published_revision, 1u);
  EXPECT_EQ(owner.view_revision, 1u);
  EXPECT_EQ(owner.privacy, 0);
  EXPECT_EQ(owner.closing, 0);
  EXPECT_TRUE(owner.queue.empty());

  // A second owner over the same engine must get another identity, otherwise the two authorities
  // could not be told apart.
  OwnerSlot second;
  create_volatile_owner(second);
  EXPECT_NE(second.owner->identity->text, owner.identity->text);
}

// A model without an attachment still gives a volatile owner. Its incognito flag becomes privacy
// 1, and the owner shares the same model object.
TEST(CreateOwner, AnInMemoryModelMakesAVolatileOwnerWithItsPrivacyFlag) {
  auto model = std::make_shared<UserModel>();
  model->language = "zh";
  model->incognito = true;
  EngineHandle handle = make_engine_handle(testdata::two_word_engine());
  handle.user_model = model;
  EngineSlot engine(handle);
  OwnerSlot slot;
  ASSERT_EQ(create_owner(&engine.handle, nullptr, &slot.owner), 0) << last_error_text();
  EXPECT_TRUE(slot.owner->authority.starts_with("volatile:"));
  EXPECT_EQ(slot.owner->privacy, 1);
  EXPECT_EQ(slot.owner->engine.user_model, model);
}

// The attachment is what makes an owner persistent, and a persistent owner needs an installation
// path. The null path is accepted for volatile owners, so here the failure is reported as storage,
// -4, not as a bad argument.
TEST(CreateOwner, APersistentOwnerWithoutAnInstallationPathIsAStorageError) {
  auto model = std::make_shared<UserModel>();
  model->language = "zh";
  model->attachment = ModelAttachment{"/tmp/never-opened/zh_user.json", 0};
  EngineHandle handle = make_engine_handle(testdata::two_word_engine());
  handle.user_model = model;
  EngineSlot engine(handle);
  EngineHandle* const held = engine.handle;
  OwnerSlot slot;
  EXPECT_EQ(create_owner(&engine.handle, nullptr, &slot.owner), -4);
  EXPECT_EQ(last_error_text(),
            "engine owner: Storage(StorageError { kind: InvalidInput, message: \"persistent owner requires a local "
            "installation identity\" })");
  // The handle and its model stay in the caller's slot after the failure, which is also why
  // reading through the slot is valid here.
  EXPECT_EQ(engine.handle, held);
  EXPECT_EQ(engine.handle->user_model, model);
  EXPECT_EQ(slot.owner, nullptr);
}

// The random source is passed in, so the test can make it fail with a chosen code or return known
// bytes. The code must survive into the rendered error text.
TEST(CreateOwner, NoRandomSourceIsAStorageErrorWithTheOsCode) {
  const RandomSource failing = [](std::span<std::uint8_t>) -> std::expected<void, int> { return std::unexpected(38); };
  EXPECT_EQ(random_owner_identity(failing).error(), (ModelError{ModelErrorKind::Platform, "OS Error: 38"}));
  auto owner = open_owner_attachment(make_engine_handle(testdata::two_word_engine()), std::nullopt, failing);
  ASSERT_FALSE(owner.has_value());
  EXPECT_EQ(render_owner_error(owner.error()), R"(Storage(StorageError { kind: Platform, message: "OS Error: 38" }))");

  // Byte i gets the value i times 17, so the sixteen bytes run 00, 11, 22 up to 15 * 17 = 255, or
  // ff. The expected text shows that bytes are written in order as two lowercase hex digits.
  const RandomSource counting = [](std::span<std::uint8_t> out) -> std::expected<void, int> {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 17);
    return {};
  };
  EXPECT_EQ(random_owner_identity(counting), "00112233445566778899aabbccddeeff");
}

// Flush, clear, flush get sequences 1, 2, 3 but revisions 1, 2, 2. A raising job carries the
// revision it has just raised, and a flush carries the one already reached.
TEST(OwnerJobs, SequencesCountUpAndOnlyRaisingJobsMoveTheRevision) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  std::uint64_t sequence = 0;
  ASSERT_EQ(flush_owner_call(&owner, &sequence), 0);
  EXPECT_EQ(sequence, 1u);
  EXPECT_EQ(owner.job_revision, 1u);
  ASSERT_EQ(clear_owner_call(&owner, &sequence), 0);
  EXPECT_EQ(sequence, 2u);
  EXPECT_EQ(owner.job_revision, 2u);
  ASSERT_EQ(flush_owner_call(&owner, &sequence), 0);
  EXPECT_EQ(sequence, 3u);
  EXPECT_EQ(owner.job_revision, 2u);

  ASSERT_EQ(owner.queue.size(), 3u);
  const std::uint64_t revisions[] = {1, 2, 2};
  const OwnerJobKind kinds[] = {OwnerJobKind::Flush, OwnerJobKind::Clear, OwnerJobKind::Flush};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(owner.queue[i].sequence, i + 1);
    EXPECT_EQ(owner.queue[i].revision, revisions[i]);
    EXPECT_EQ(owner.queue[i].job->kind(), kinds[i]);
  }
}

// Every call that queues a job, with arguments it accepts.
const std::vector<std::pair<const char*, std::function<std::int32_t(EngineOwner*, std::uint64_t*)>>>& job_calls() {
  // Static storage lets the lambdas use the array without capturing it, and keeps it alive when
  // they run after this function has returned.
  static const char* texts[] = {"x", "y"};
  // Close stays last because it makes the owner refuse whatever follows. The payload test also
  // reads the queue by position, so the order of this table and the indexes there must change
  // together.
  static const std::vector<std::pair<const char*, std::function<std::int32_t(EngineOwner*, std::uint64_t*)>>> calls = {
      {"clear", [](EngineOwner* o, std::uint64_t* s) { return clear_owner_call(o, s); }},
      {"import", [](EngineOwner* o, std::uint64_t* s) { return import_user_model_call(o, "{}", 1, s); }},
      {"text list", [](EngineOwner* o, std::uint64_t* s) { return text_list_call(o, texts, 2, s); }},
      {"switch a", [](EngineOwner* o, std::uint64_t* s) { return set_owner_switch_a(o, 1, s); }},
      {"integer", [](EngineOwner* o, std::uint64_t* s) { return set_owner_integer(o, 0xFFFFFFFF, s); }},
      {"switch b", [](EngineOwner* o, std::uint64_t* s) { return set_owner_switch_b(o, 0, s); }},
      {"gamma", [](EngineOwner* o, std::uint64_t* s) { return set_cache_gamma(o, 0.15, s); }},
      {"overlay", [](EngineOwner* o, std::uint64_t* s) { return put_overlay_text(o, "a", "", s); }},
      {"word pack", [](EngineOwner* o, std::uint64_t* s) { return put_word_pack(o, "p", s); }},
      {"flush", [](EngineOwner* o, std::uint64_t* s) { return flush_owner_call(o, s); }},
      {"close", [](EngineOwner* o, std::uint64_t* s) { return close_owner_call(o, s); }},
  };
  return calls;
}

TEST(OwnerJobs, EachCallQueuesItsJobWithItsPayload) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  // The calls share one owner, so queue position i holds the job of table entry i.
  for (const auto& [name, call] : job_calls()) {
    std::uint64_t sequence = 0;
    ASSERT_EQ(call(&owner, &sequence), 0) << name << ": " << last_error_text();
    EXPECT_EQ(sequence, owner.queue.back().sequence) << name;
  }
  const auto job = [&](std::size_t i) -> const OwnerJob& { return *owner.queue.at(i).job; };
  // The settings change is returned by value. std::get throws when the variant holds another type,
  // so a job with the wrong payload type fails the test too.
  const auto settings = [&](std::size_t i) { return std::get<SettingsJob>(job(i).payload).change; };
  EXPECT_EQ(job(0).kind(), OwnerJobKind::Clear);
  EXPECT_EQ(std::get<ImportJob>(job(1).payload).model_text, "{}");
  EXPECT_EQ(std::get<ImportJob>(job(1).payload).merge, 1);
  EXPECT_EQ(std::get<LearningBatchJob>(job(2).payload).texts, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(std::get<SwitchAChange>(settings(3)).value, 1);
  EXPECT_EQ(std::get<OptionMaskChange>(settings(4)).mask, 0xFFFFFFFFu);
  EXPECT_EQ(std::get<SwitchBChange>(settings(5)).value, 0);
  EXPECT_EQ(std::get<CacheGammaChange>(settings(6)).value, 0.15);
  EXPECT_EQ(std::get<OverlayTextChange>(settings(7)).first, "a");
  EXPECT_EQ(std::get<OverlayTextChange>(settings(7)).second, "");
  EXPECT_EQ(std::get<WordPackChange>(settings(8)).text, "p");
  EXPECT_EQ(job(9).kind(), OwnerJobKind::Flush);
  EXPECT_EQ(job(10).kind(), OwnerJobKind::Close);
  // Everything but the flush raised the revision.
  EXPECT_EQ(owner.job_revision, 1u + 10u);
  // The flag is set when the close is queued, before any writer has seen it.
  EXPECT_EQ(owner.closing, 1);
}

// Cases with two faults show the order: a bad value or text is reported ahead of a null owner. For
// the overlay, the first text is judged before the second.
TEST(OwnerJobs, ArgumentChecksComeInTheirOrder) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner* owner = slot.owner;
  std::uint64_t sequence = 0;
  const char* with_empty[] = {"a", ""};
  struct Case {
    const char* name;
    std::function<std::int32_t()> call;
    const char* text;  // null: accepted
  };
  // The gamma cases sit right at the edges of the range 0 to 1. 1.0000000000000002 is the next
  // double above 1 and -5e-324 is the negative double closest to zero; both are refused, while 0,
  // -0 and 1 are accepted.
  const Case cases[] = {
      {"merge 2 before a null owner", [&] { return import_user_model_call(nullptr, "{}", 2, &sequence); },
       "merge must be 0 or 1"},
      {"model text before a null owner", [&] { return import_user_model_call(nullptr, nullptr, 0, &sequence); },
       "null UTF-8 string"},
      {"import, null sequence", [&] { return import_user_model_call(owner, "{}", 0, nullptr); },
       "null owner or sequence"},
      {"gamma 1", [&] { return set_cache_gamma(owner, 1.0, &sequence); }, nullptr},
      {"gamma -0", [&] { return set_cache_gamma(owner, -0.0, &sequence); }, nullptr},
      {"gamma 0", [&] { return set_cache_gamma(owner, 0.0, &sequence); }, nullptr},
      {"gamma above 1", [&] { return set_cache_gamma(owner, 1.0000000000000002, &sequence); }, "invalid cache gamma"},
      {"gamma below 0", [&] { return set_cache_gamma(owner, -5e-324, &sequence); }, "invalid cache gamma"},
      {"gamma NaN", [&] { return set_cache_gamma(nullptr, std::nan(""), &sequence); }, "invalid cache gamma"},
      {"gamma infinite", [&] { return set_cache_gamma(owner, HUGE_VAL, &sequence); }, "invalid cache gamma"},
      {"gamma, null owner", [&] { return set_cache_gamma(nullptr, 0.5, &sequence); }, "null owner or sequence"},
      {"switch a 2 before a null owner", [&] { return set_owner_switch_a(nullptr, 2, &sequence); },
       "enabled must be 0 or 1"},
      {"switch b 2", [&] { return set_owner_switch_b(owner, 2, &sequence); }, "enabled must be 0 or 1"},
      {"switch b, null sequence", [&] { return set_owner_switch_b(owner, 1, nullptr); }, "null owner or sequence"},
      {"integer, null owner", [&] { return set_owner_integer(nullptr, 1, &sequence); }, "null owner or sequence"},
      {"text list with an empty text", [&] { return text_list_call(owner, with_empty, 2, &sequence); },
       "invalid token"},
      {"text list, null array", [&] { return text_list_call(nullptr, nullptr, 1, &sequence); }, "invalid token array"},
      {"empty text list", [&] { return text_list_call(owner, nullptr, 0, &sequence); }, nullptr},
      {"overlay, first text first", [&] { return put_overlay_text(nullptr, "\xFF", nullptr, &sequence); },
       "invalid UTF-8 string"},
      {"overlay, second text", [&] { return put_overlay_text(nullptr, "a", nullptr, &sequence); },
       "null UTF-8 string"},
      {"word pack, null text", [&] { return put_word_pack(owner, nullptr, &sequence); }, "null UTF-8 string"},
      {"flush, null owner", [&] { return flush_owner_call(nullptr, &sequence); }, "null owner or sequence"},
      {"clear, null sequence", [&] { return clear_owner_call(owner, nullptr); }, "null owner or sequence"},
      {"close, null owner", [&] { return close_owner_call(nullptr, &sequence); }, "null owner or sequence"},
  };
  for (const Case& c : cases) {
    // Accepted cases add to the same queue, so each case compares with the length just before it:
    // one more job when accepted, none when refused.
    const std::size_t queued = owner->queue.size();
    set_engine_last_error("untouched");
    EXPECT_EQ(c.call(), c.text ? -1 : 0) << c.name;
    EXPECT_EQ(last_error_text(), c.text ? c.text : "untouched") << c.name;
    EXPECT_EQ(owner->queue.size(), queued + (c.text ? 0 : 1)) << c.name;
  }
}

// Flush and close take sequences 1 and 2. After that every job call returns -2, the queue stays at
// two entries and the next sequence stays 3, so a refused job uses up no number.
TEST(OwnerJobs, AClosingOwnerRefusesEveryJobAndToken) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  std::uint64_t sequence = 0;
  ASSERT_EQ(flush_owner_call(&owner, &sequence), 0);
  ASSERT_EQ(close_owner_call(&owner, &sequence), 0);
  EXPECT_EQ(sequence, 2u);
  EXPECT_EQ(owner.job_revision, 2u);
  for (const auto& [name, call] : job_calls()) {
    // Resetting to 0 shows that a refused call does not write the sequence, since real sequences
    // start at 1.
    sequence = 0;
    EXPECT_EQ(call(&owner, &sequence), -2) << name;
    EXPECT_EQ(last_error_text(), kClosedText) << name;
    EXPECT_EQ(sequence, 0u) << name;
  }
  EXPECT_EQ(owner.queue.size(), 2u);
  EXPECT_EQ(owner.next_sequence, 3u);

  // A commit token queues nothing, yet a closing owner refuses it as well.
  CommitToken* token = nullptr;
  const char* words[] = {"w"};
  EXPECT_EQ(word_lists_call(&owner, words, 1, nullptr, 0, &token), -2);
  EXPECT_EQ(last_error_text(), kClosedText);
  EXPECT_EQ(token, nullptr);

  // The view stays readable until the close is published.
  std::uint64_t revision = 0;
  EXPECT_EQ(owner_view_revision_call(&owner, &revision), 0);
  EXPECT_EQ(revision, 1u);
  // From here the view is closed too. Null arguments are still reported as -1, even with an owner
  // that is already retired.
  retire_owner(owner);
  EXPECT_EQ(owner_view_revision_call(&owner, &revision), -2);
  EXPECT_EQ(last_error_text(), kClosedText);
  EXPECT_EQ(owner_view_revision_call(nullptr, &revision), -1);
  EXPECT_EQ(last_error_text(), "null owner or revision");
  EXPECT_EQ(owner_view_revision_call(&owner, nullptr), -1);
}

// Changes are pending from their queueing until the writer has given back the last one it took.
TEST(OwnerJobs, ChangesArePendingWhileQueuedOrInTheWritersHands) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  // The start value 9 is neither answer, so reading 0 afterwards proves that the call wrote it.
  std::uint32_t pending = 9;
  ASSERT_EQ(owner_changes_pending_call(&owner, &pending), 0);
  EXPECT_EQ(pending, 0u);
  std::uint64_t sequence = 0;
  ASSERT_EQ(flush_owner_call(&owner, &sequence), 0);
  ASSERT_EQ(owner_changes_pending_call(&owner, &pending), 0);
  EXPECT_EQ(pending, 1u) << "queued";
  // Emptying the queue by hand leaves the flight state as the only reason for pending changes;
  // each state is then tried alone.
  owner.queue.clear();
  owner.flight = WriterFlight::Taken;
  ASSERT_EQ(owner_changes_pending_call(&owner, &pending), 0);
  EXPECT_EQ(pending, 1u) << "taken by the writer";
  owner.flight = WriterFlight::Published;
  ASSERT_EQ(owner_changes_pending_call(&owner, &pending), 0);
  EXPECT_EQ(pending, 1u) << "published, not yet acknowledged";
  owner.flight = WriterFlight::Idle;
  ASSERT_EQ(owner_changes_pending_call(&owner, &pending), 0);
  EXPECT_EQ(pending, 0u);
  EXPECT_EQ(owner_changes_pending_call(nullptr, &pending), -1);
  EXPECT_EQ(last_error_text(), "null owner or pending flag");
  EXPECT_EQ(owner_changes_pending_call(&owner, nullptr), -1);
  // A retired owner answers -2 and not 0, so a caller can tell a closed owner from one with no
  // work left.
  retire_owner(owner);
  EXPECT_EQ(owner_changes_pending_call(&owner, &pending), -2);
  EXPECT_EQ(last_error_text(), kClosedText);
}

// Each counter is taken to its limit separately. Running out must be an error that changes
// nothing, since a wrapped counter would break the order of jobs.
TEST(OwnerJobs, CountersNeverWrap) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  std::uint64_t sequence = 0;

  // The last sequence that can be given out is the limit minus 1. Afterwards even a flush fails,
  // because every job needs a sequence.
  owner.next_sequence = kCounterLimit - 1;
  ASSERT_EQ(flush_owner_call(&owner, &sequence), 0);
  EXPECT_EQ(sequence, kCounterLimit - 1);
  for (const auto& [name, call] : job_calls()) {
    EXPECT_EQ(call(&owner, &sequence), -4) << name;
    EXPECT_EQ(last_error_text(), "engine owner: Overflow") << name;
  }
  EXPECT_EQ(owner.queue.size(), 1u);
  // The failed close must not mark the owner as closing, or it would refuse jobs with no close in
  // its queue.
  EXPECT_EQ(owner.closing, 0);

  // Now sequences are free but the revision is at its limit. The clear fails without using
  // sequence 5, which the later flush then receives.
  owner.next_sequence = 5;
  owner.job_revision = kCounterLimit;
  EXPECT_EQ(clear_owner_call(&owner, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Overflow");
  EXPECT_EQ(owner.next_sequence, 5u);
  EXPECT_EQ(close_owner_call(&owner, &sequence), -4);
  EXPECT_EQ(owner.closing, 0);
  // A job that leaves the revision alone still has room.
  ASSERT_EQ(flush_owner_call(&owner, &sequence), 0);
  EXPECT_EQ(sequence, 5u);
  EXPECT_EQ(owner.queue.back().revision, kCounterLimit);
}

// A null slot address is an error, while a slot holding null is a success with nothing to free.
// For a real owner three things are needed together: a published close, no work in flight and an
// empty queue.
TEST(CloseOwnerFinal, FreesOnlyARetiredOwnerWithNothingLeft) {
  EXPECT_EQ(close_owner_final(nullptr), -1);
  EXPECT_EQ(last_error_text(), "null owner slot");
  EngineOwner* empty = nullptr;
  set_engine_last_error("untouched");
  EXPECT_EQ(close_owner_final(&empty), 0);
  EXPECT_EQ(last_error_text(), "untouched");

  OwnerSlot slot;
  create_volatile_owner(slot);
  // The extra pointer lets the test change the owner and confirm that refused frees leave the slot
  // pointing at it.
  EngineOwner* owner = slot.owner;
  const std::string too_early = "owner must complete close and all writer acknowledgements before free";
  std::uint64_t sequence = 0;
  EXPECT_EQ(close_owner_final(&slot.owner), -5);
  EXPECT_EQ(last_error_text(), too_early);
  ASSERT_EQ(close_owner_call(owner, &sequence), 0);
  EXPECT_EQ(close_owner_final(&slot.owner), -5) << "the close is queued, not published";

  // With the close published, the two remaining conditions are broken one at a time.
  retire_owner(*owner);
  owner->flight = WriterFlight::Taken;
  EXPECT_EQ(close_owner_final(&slot.owner), -5) << "work in flight";
  owner->flight = WriterFlight::Idle;
  // The job is pushed straight into the queue because the closing owner would refuse a flush call.
  owner->queue.push_back(QueuedJob{9, std::make_shared<const OwnerJob>(OwnerJob{FlushJob{}}), 1});
  EXPECT_EQ(close_owner_final(&slot.owner), -5) << "a queued job";
  EXPECT_EQ(slot.owner, owner);
  owner->queue.clear();

  EXPECT_EQ(close_owner_final(&slot.owner), 0);
  // The call clears the slot after freeing, so the destructor of OwnerSlot deletes null and not
  // the same owner again.
  EXPECT_EQ(slot.owner, nullptr);
}

TEST(WordLists, ATokenCarriesTheOwnersStateAndNeedsAnEmptySlot) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  // The job and view revisions are still 1, so a token with revision 7 can only have taken the
  // published one.
  owner.published_revision = 7;
  const char* words[] = {"我们", "一起"};
  const char* context[] = {"今天"};
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  const char* bad[] = {"a\x1F" "b"};

  CommitToken placeholder;
  CommitToken* full = &placeholder;
  // The owner is null here as well, so this shows that the output slot is checked first.
  EXPECT_EQ(word_lists_call(nullptr, words, 2, context, 1, &full), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  EXPECT_EQ(full, &placeholder);

  CommitToken* token = nullptr;
  EXPECT_EQ(word_lists_call(nullptr, words, 2, context, 1, &token), -1);
  EXPECT_EQ(last_error_text(), "null owner");
  // Both lists are bad: the word holds a separator and the context is null with count 1. The words
  // are reported, so they are read first.
  EXPECT_EQ(word_lists_call(&owner, bad, 1, nullptr, 1, &token), -1);
  EXPECT_EQ(last_error_text(), "invalid token");
  EXPECT_EQ(word_lists_call(&owner, words, 2, nullptr, 1, &token), -1);
  EXPECT_EQ(last_error_text(), "invalid token array");
  EXPECT_EQ(token, nullptr);

  ASSERT_EQ(word_lists_call(&owner, words, 2, context, 1, &token), 0) << last_error_text();
  // The raw pointer is handed to a unique_ptr at once, so the token is freed however the test
  // ends.
  const std::unique_ptr<CommitToken> made(token);
  EXPECT_EQ(token->authority, owner.authority);
  EXPECT_EQ(token->words, (std::vector<std::string>{"我们", "一起"}));
  EXPECT_EQ(token->context, (std::vector<std::string>{"今天"}));
  EXPECT_EQ(token->identity, owner.identity);
  EXPECT_EQ(token->revision, 7u);
  EXPECT_EQ(token->accepted, 0);
  // Making a token leaves the queue and the sequence counter alone; it only records the owner's
  // state.
  EXPECT_TRUE(owner.queue.empty());
  EXPECT_EQ(owner.next_sequence, 1u);
}

// The stamp takes its revision from the argument: 4 is asked for while the owner's own counters
// are still 1. Options 0 and 9 become bits 1 and 512, together 0x201.
TEST(AuthorityStamp, NamesTheOwnerItsOptionsAndTheRevisionAsked) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& owner = *slot.owner;
  owner.engine.options = {};
  owner.engine.options[0] = true;
  owner.engine.options[9] = true;
  auto layer = std::make_shared<UserLayer>();
  layer->choice.model_revision = 12;
  owner.engine.layer = layer;

  auto stamp = owner_flags_record(owner, 4);
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(stamp->text, owner.identity->text + ":volatile:" + owner.identity->text);
  EXPECT_EQ(stamp->constant, 1u);
  EXPECT_EQ(stamp->choice_revision, 12u);
  EXPECT_EQ(stamp->revision, 4u);
  EXPECT_EQ(stamp->option_bits, 0x201u);

  // The model's choice revision wins over the layer's once a model is attached.
  auto model = std::make_shared<UserModel>();
  model->choice.model_revision = 30;
  owner.engine.user_model = model;
  EXPECT_EQ(owner_flags_record(owner, 4)->choice_revision, 30u);

  // Once the close is published the stamp is an error of kind Closed, so no record can name a
  // retired owner.
  retire_owner(owner);
  EXPECT_EQ(owner_flags_record(owner, 4).error().kind, OwnerErrorKind::Closed);
}

}  // namespace
}  // namespace tavn
