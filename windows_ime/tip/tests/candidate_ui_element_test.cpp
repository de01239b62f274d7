// SPDX-License-Identifier: Apache-2.0
// The candidate list as the framework's UI element: the element an application reads, the host
// that begins, updates and ends it with the UI element manager, and the service told when the
// application draws the list itself.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "candidate_list_ui_element.h"
#include "candidate_ui_element_host.h"
#include "key_service_fixture.h"
#include "sim_test_session.h"

namespace tavn::sim {

// What a failing comparison shows.
inline void PrintTo(const CandidateListView& view, std::ostream* out) {
  *out << "{id " << view.id << ", " << tip::log_text(view.description) << ", [";
  // The texts are UTF-16, which a char stream cannot print as text, so each is converted to UTF-8
  // first.
  for (const std::u16string& text : view.candidates) *out << tip::log_text(text) << " ";
  *out << "], selection " << view.selection << ", shown " << view.shown << "}";
}

}  // namespace tavn::sim

namespace tavn::tip {
namespace {

using Texts = std::vector<std::u16string>;

// What emptying an element has to raise at once: document manager, count, selection and texts all
// change.
constexpr tsf::DWORD kEveryListFlag =
    tsf::TF_CLUIE_DOCUMENTMGR | tsf::TF_CLUIE_COUNT | tsf::TF_CLUIE_SELECTION | tsf::TF_CLUIE_STRING;

// A new element the test owns, released when it goes.
struct OwnedElement {
  // The constructor leaves the new element with one reference; adopt takes that one over instead
  // of adding another, so the element dies with this holder.
  explicit OwnedElement(tsf::ITfDocumentMgr* document_mgr = nullptr)
      : element(com::ComPtr<CCandidateListUIElement>::adopt(new CCandidateListUIElement(document_mgr))) {}
  com::ComPtr<CCandidateListUIElement> element;
  CCandidateListUIElement* operator->() const { return element.get(); }
};

tsf::DWORD take_flags(tsf::ITfCandidateListUIElement& element) {
  // A value the element would not return, so a call that succeeds without writing its result is
  // noticed. Reading also clears the flags in the element, so each call uses them up.
  tsf::DWORD flags = 0xDEAD;
  EXPECT_EQ(element.GetUpdatedFlags(&flags), com::S_OK);
  return flags;
}

// GetString's text, freed; none when it failed (the out pointer must then be null).
std::optional<std::u16string> string_at(tsf::ITfCandidateListUIElement& element, tsf::UINT index,
                                        com::HRESULT* status = nullptr) {
  com::BSTR text = reinterpret_cast<com::BSTR>(&element);  // not null, to see it cleared
  const com::HRESULT result = element.GetString(index, &text);
  if (status != nullptr) *status = result;
  if (com::failed(result)) {
    // COM asks that a failing call leave its out pointer null; the non-null start value makes a
    // forgotten clear visible.
    EXPECT_EQ(text, nullptr);
    return std::nullopt;
  }
  // The length comes from the BSTR and not from a terminator, so a text with a zero unit inside is
  // taken whole.
  std::u16string taken(text, com::SysStringLen(text));
  // The caller owns the string it was given and has to free it, on the successful path only.
  com::SysFreeString(text);
  return taken;
}

// --- The element ---

TEST(CandidateListUIElement, IsOneCountedObjectOfThreeInterfacesHoldingItsDocumentManager) {
  sim::SimHost host;
  const com::ComPtr<sim::SimDocumentMgr> document = host.create_document_mgr();
  // Taken before the element exists, because the simulated document manager already has references
  // of its own.
  const com::ULONG document_refs = document->reference_count();
  const int objects = live_object_count();
  auto* element = new CCandidateListUIElement(document.get());
  EXPECT_EQ(live_object_count(), objects + 1);
  EXPECT_EQ(document->reference_count(), document_refs + 1);

  for (const com::IID& iid : {com::IID_IUnknown, tsf::IID_ITfUIElement, tsf::IID_ITfCandidateListUIElement}) {
    void* out = nullptr;
    ASSERT_EQ(element->QueryInterface(iid, &out), com::S_OK) << com::guid_utf8(iid);
    // The three interfaces form one inheritance chain, so each query must give the same address,
    // which also keeps the IUnknown identity stable.
    EXPECT_EQ(out, static_cast<tsf::ITfCandidateListUIElement*>(element));
    // Gives back the reference the query added; otherwise the Release at the end would not destroy
    // the element.
    static_cast<com::IUnknown*>(out)->Release();
  }
  // Starts non-null to show that a refused query clears it.
  void* refused = element;
  EXPECT_EQ(element->QueryInterface(tsf::IID_ITfUIElementMgr, &refused), com::E_NOINTERFACE);
  EXPECT_EQ(refused, nullptr);

  tsf::ITfDocumentMgr* given = nullptr;
  ASSERT_EQ(element->GetDocumentMgr(&given), com::S_OK);
  EXPECT_EQ(given, static_cast<tsf::ITfDocumentMgr*>(document.get()));
  // One reference is held by the element since its construction and one belongs to the caller of
  // GetDocumentMgr.
  EXPECT_EQ(document->reference_count(), document_refs + 2) << "the caller's own reference";
  given->Release();

  // The element is held by a raw pointer here, so this gives up the last reference and must
  // destroy it at once.
  element->Release();
  EXPECT_EQ(live_object_count(), objects);
  EXPECT_EQ(document->reference_count(), document_refs) << "the element let go of its document manager";
}

TEST(CandidateListUIElement, RefusesEveryNullOutPointer) {
  OwnedElement owned;
  tsf::ITfCandidateListUIElement& e = *owned.element;
  // A valid page array, so that in the GetPageIndex case the missing page count is the only thing
  // wrong.
  tsf::UINT page = 0;
  const struct {
    const char* name;
    std::function<com::HRESULT()> call;
  } cases[] = {
      {"QueryInterface", [&] { return e.QueryInterface(com::IID_IUnknown, nullptr); }},
      {"GetDescription", [&] { return e.GetDescription(nullptr); }},
      {"GetGUID", [&] { return e.GetGUID(nullptr); }},
      {"IsShown", [&] { return e.IsShown(nullptr); }},
      {"GetUpdatedFlags", [&] { return e.GetUpdatedFlags(nullptr); }},
      {"GetDocumentMgr", [&] { return e.GetDocumentMgr(nullptr); }},
      {"GetCount", [&] { return e.GetCount(nullptr); }},
      {"GetSelection", [&] { return e.GetSelection(nullptr); }},
      {"GetString", [&] { return e.GetString(0, nullptr); }},
      {"GetPageIndex", [&] { return e.GetPageIndex(&page, 1, nullptr); }},
      {"GetCurrentPage", [&] { return e.GetCurrentPage(nullptr); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), com::E_INVALIDARG) << c.name;
}

TEST(CandidateListUIElement, NamesItselfAsTheTextServiceAndKeepsWhetherItIsShown) {
  OwnedElement owned;
  com::BSTR description = nullptr;
  ASSERT_EQ(owned->GetDescription(&description), com::S_OK);
  EXPECT_EQ(std::u16string(description, com::SysStringLen(description)), u"Tavn Type 候选列表");
  com::SysFreeString(description);
  // Left unset, since the call below has to fill it.
  com::GUID guid;
  ASSERT_EQ(owned->GetGUID(&guid), com::S_OK);
  EXPECT_EQ(guid, kTextServiceClsid);

  // The last step passes 2: whatever is not zero counts as shown, and IsShown answers with exactly
  // TRUE rather than the value it was given.
  const struct {
    tsf::BOOL show;
    tsf::BOOL shown;
  } steps[] = {{com::TRUE, com::TRUE}, {com::FALSE, com::FALSE}, {2, com::TRUE}};
  // Starts as TRUE, the opposite of what a new element must answer.
  tsf::BOOL shown = com::TRUE;
  ASSERT_EQ(owned->IsShown(&shown), com::S_OK);
  EXPECT_EQ(shown, com::FALSE) << "a new element is not shown";
  for (const auto& step : steps) {
    EXPECT_EQ(owned->Show(step.show), com::S_OK);
    ASSERT_EQ(owned->IsShown(&shown), com::S_OK);
    EXPECT_EQ(shown, step.shown) << "after Show(" << step.show << ")";
  }
}

// Each change adds its flags; the framework gets what gathered since it last asked, once.
TEST(CandidateListUIElement, UpdatedFlagsGatherEachChangeAndAreHandedOutOnce) {
  sim::SimHost host;
  const com::ComPtr<sim::SimDocumentMgr> first = host.create_document_mgr();
  const com::ComPtr<sim::SimDocumentMgr> second = host.create_document_mgr();
  OwnedElement owned(first.get());
  CCandidateListUIElement& e = *owned.element;
  // The steps run in order on one element, so each row is relative to what the row before left.
  // Setting equal values raises nothing, while replacing one text by another raises the count flag
  // too, although the number of texts is the same.
  const struct {
    const char* name;
    std::function<void()> change;
    tsf::DWORD flags;
  } steps[] = {
      {"a new element", [] {}, tsf::TF_CLUIE_DOCUMENTMGR},
      {"texts", [&] { e.SetCandidates({u"你好", u"你"}); }, tsf::TF_CLUIE_COUNT | tsf::TF_CLUIE_STRING},
      {"the same texts", [&] { e.SetCandidates({u"你好", u"你"}); }, 0},
      {"one text other, as many", [&] { e.SetCandidates({u"你好", u"呢"}); },
       tsf::TF_CLUIE_COUNT | tsf::TF_CLUIE_STRING},
      {"one text fewer", [&] { e.SetCandidates({u"你好"}); }, tsf::TF_CLUIE_COUNT | tsf::TF_CLUIE_STRING},
      {"a selection", [&] { e.SetSelection(1); }, tsf::TF_CLUIE_SELECTION},
      {"the same selection", [&] { e.SetSelection(1); }, 0},
      {"texts and selection together", [&] {
         // Two changes before one reading, whose flags must arrive joined together.
         e.SetCandidates({u"a", u"b"});
         e.SetSelection(0);
       },
       tsf::TF_CLUIE_COUNT | tsf::TF_CLUIE_STRING | tsf::TF_CLUIE_SELECTION},
      {"the same document manager", [&] { e.SetDocumentMgr(first.get()); }, 0},
      {"another document manager", [&] { e.SetDocumentMgr(second.get()); }, tsf::TF_CLUIE_DOCUMENTMGR},
      {"emptied", [&] { e.Empty(); }, kEveryListFlag},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(take_flags(e), step.flags);
    EXPECT_EQ(take_flags(e), 0U) << "handed out once";
  }
  // Start values the emptied element must overwrite: both numbers become 0 and the pointer null.
  tsf::UINT count = 9;
  tsf::UINT selection = 9;
  tsf::ITfDocumentMgr* document = reinterpret_cast<tsf::ITfDocumentMgr*>(&e);
  EXPECT_EQ(e.GetCount(&count), com::S_OK);
  EXPECT_EQ(e.GetSelection(&selection), com::S_OK);
  // Without a document manager the getter fails instead of succeeding with a null pointer.
  EXPECT_EQ(e.GetDocumentMgr(&document), com::E_FAIL);
  EXPECT_EQ(count, 0U);
  EXPECT_EQ(selection, 0U);
  EXPECT_EQ(document, nullptr);
}

TEST(CandidateListUIElement, GivesEachTextWholeAndRefusesAnIndexAtOrPastTheCount) {
  OwnedElement owned;
  // An empty text and one with a zero unit inside; the explicit length 3 is needed because the
  // string constructor would otherwise stop after the a.
  const Texts texts = {u"你好", u"", std::u16string(u"a\0b", 3)};
  owned->SetCandidates(texts);
  owned->SetSelection(2);
  tsf::UINT count = 0;
  tsf::UINT selection = 0;
  ASSERT_EQ(owned->GetCount(&count), com::S_OK);
  ASSERT_EQ(owned->GetSelection(&selection), com::S_OK);
  EXPECT_EQ(count, 3U);
  EXPECT_EQ(selection, 2U);
  for (tsf::UINT index = 0; index < texts.size(); ++index) {
    EXPECT_EQ(string_at(*owned.element, index), texts[index]) << index;
  }
  // 3 is the count itself, the first index refused; the largest value shows that the check does
  // not wrap round.
  for (const tsf::UINT past : {3U, 4U, 0xFFFFFFFFU}) {
    com::HRESULT status = com::S_OK;
    EXPECT_EQ(string_at(*owned.element, past, &status), std::nullopt) << past;
    EXPECT_EQ(status, com::E_INVALIDARG) << past;
  }
}

TEST(CandidateListUIElement, AllCandidatesAreOnePage) {
  OwnedElement owned;
  owned->SetCandidates({u"a", u"b", u"c"});
  // Fills the array and the page count before each call, so that an entry the element wrote can be
  // told from one it left alone.
  constexpr tsf::UINT kUntouched = 77;
  const struct {
    const char* name;
    bool array;
    tsf::UINT size;
    com::HRESULT status;
    tsf::UINT first;
  } cases[] = {
      {"no array: the number of pages alone", false, 0, com::S_OK, kUntouched},
      {"an array of none", true, 0, com::E_INVALIDARG, kUntouched},
      {"an array of one", true, 1, com::S_OK, 0},
      {"an array of more", true, 4, com::S_OK, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tsf::UINT index[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    tsf::UINT pages = kUntouched;
    // The element reports one page starting at index 0. A null array is a question for the number
    // only, while an array of size zero is refused.
    EXPECT_EQ(owned->GetPageIndex(c.array ? index : nullptr, c.size, &pages), c.status);
    // Expected in the refused case too: the number is written before the array is judged.
    EXPECT_EQ(pages, 1U);
    EXPECT_EQ(index[0], c.first);
    // Even with room for four entries only the first is filled, as there is one page.
    EXPECT_EQ(index[1], kUntouched);
  }
  tsf::UINT index[1] = {0};
  EXPECT_EQ(owned->SetPageIndex(index, 1), com::E_NOTIMPL);
  tsf::UINT page = kUntouched;
  EXPECT_EQ(owned->GetCurrentPage(&page), com::S_OK);
  EXPECT_EQ(page, 0U);
}

// --- The host of the element, with the simulated UI element manager ---

class CandidateUiElementHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the process-wide log at this test's own folder, so log() reads only lines written
    // here.
    init_log_file_over(log_folder_.path().string());
    objects_ = live_object_count();
  }
  void TearDown() override {
    // The order matters: the host ends its element, the simulated application drops what it still
    // holds, and only then can the object count be back at its start.
    ui_.End(host_.thread_mgr());
    host_.ui_elements().release_all();
    EXPECT_EQ(live_object_count(), objects_);
    // Switches logging off while the temporary folder still exists, so that later tests do not
    // write to a path that is gone.
    init_log_file_over(std::nullopt);
  }
  bool begin(const Texts& texts, std::uint32_t selection = 0, tsf::ITfDocumentMgr* document = nullptr) {
    // A null document stands for the fixture's own, which most tests mean.
    return ui_.Begin(host_.thread_mgr(), document != nullptr ? document : document_.get(), texts, selection);
  }
  sim::UiElements& elements() { return host_.ui_elements(); }
  std::vector<std::string> log() const { return testing::logged_messages(log_folder_.path()); }

  testdata::TempDir log_folder_;
  sim::SimHost host_;
  // Made from host_, so it has to be declared after it; members are built in this order and
  // destroyed in the reverse one.
  com::ComPtr<sim::SimDocumentMgr> document_ = host_.create_document_mgr();
  CandidateUiElementHost ui_;
  int objects_ = 0;
};

// Begin returns whether the application draws the list. That is asked when the element is begun
// and stays fixed until it ends, so a second Begin only puts the new texts into the element.
TEST_F(CandidateUiElementHostTest, BeginAsksOnceWhetherTheApplicationDrawsAndLogsTheAnswer) {
  const struct {
    bool application_draws;
    const char* logged;
  } cases[] = {{true, "UILess：宿主接管候选呈现"}, {false, "UILess：宿主不接管候选呈现"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    elements().set_host_draws_candidates(c.application_draws);
    const int begins = elements().begin_count();
    // The log keeps growing over both cases, hence the comparison with the number of lines before.
    const std::size_t lines = log().size();
    EXPECT_EQ(begin({u"你好", u"你"}, 1), c.application_draws);
    EXPECT_EQ(ui_.host_renders(), c.application_draws);
    EXPECT_EQ(elements().begin_count(), begins + 1);
    ASSERT_TRUE(elements().current().has_value());
    EXPECT_EQ(*elements().current(),
              (sim::CandidateListView{ui_.element_id(), u"Tavn Type 候选列表", {u"你好", u"你"}, 1, false,
                                      document_.get()}));
    const std::vector<std::string> logged = log();
    ASSERT_EQ(logged.size(), lines + 1);
    EXPECT_EQ(logged.back(), c.logged);

    // Begun already: the decision stands and the application is not told yet.
    elements().set_host_draws_candidates(!c.application_draws);
    EXPECT_EQ(begin({u"呢"}), c.application_draws);
    EXPECT_EQ(elements().begin_count(), begins + 1);
    // The element has the new text already, but only Update passes a change on to the manager, and
    // this test does not call it.
    EXPECT_EQ(elements().update_count(), 0);
    EXPECT_EQ(ui_.element()->candidates(), Texts{u"呢"});
    EXPECT_EQ(log().size(), lines + 1);
    // Ends the element so that the next case begins a new one and asks afresh.
    ui_.End(host_.thread_mgr());
  }
}

TEST_F(CandidateUiElementHostTest, WithoutAManagerOrAListNothingIsBegun) {
  const struct {
    const char* name;
    std::function<bool()> begin;
  } cases[] = {
      {"no UI element manager", [this] {
         elements().set_present(false);
         return begin({u"a"});
       }},
      {"no thread manager", [this] { return ui_.Begin(nullptr, document_.get(), {u"a"}, 0); }},
      {"no candidates", [this] { return begin({}); }},
  };
  // The application would draw if asked, so the false results below can only come from nothing
  // having been begun.
  elements().set_host_draws_candidates(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.begin());
    EXPECT_FALSE(ui_.host_renders());
    EXPECT_FALSE(ui_.begun());
    EXPECT_EQ(ui_.element(), nullptr);
    EXPECT_EQ(elements().begin_count(), 0);
    EXPECT_TRUE(log().empty());
    // Puts the manager back after the case that removes it, for the cases that follow.
    elements().set_present(true);
  }
  // A manager gone while an element is begun: the service draws again.
  ASSERT_TRUE(begin({u"a"}));
  elements().set_present(false);
  EXPECT_FALSE(begin({u"b"}));
  // The element still exists at this point, but with no manager to show it the earlier answer no
  // longer counts.
  EXPECT_FALSE(ui_.host_renders());
  elements().set_present(true);
  // Ended with the manager back in place, which makes this the first counted end; the emptied list
  // below makes the second.
  ui_.End(host_.thread_mgr());
  // A list that empties ends the element begun for it.
  ASSERT_TRUE(begin({u"a"}));
  EXPECT_FALSE(begin({}));
  EXPECT_EQ(elements().end_count(), 2);
  EXPECT_FALSE(ui_.begun());
  EXPECT_EQ(ui_.element(), nullptr);
}

// A refused begin must not leave a half-begun state behind: no id, no decision and no log line, so
// that the next list simply tries again.
TEST_F(CandidateUiElementHostTest, AFailedBeginLeavesTheDrawingToTheServiceUntilABeginSucceeds) {
  elements().set_host_draws_candidates(true);
  elements().fail_next_begin(com::E_FAIL);
  EXPECT_FALSE(begin({u"a"}));
  EXPECT_FALSE(ui_.host_renders());
  EXPECT_FALSE(ui_.begun());
  EXPECT_EQ(ui_.element_id(), kNoUiElementId);
  EXPECT_EQ(elements().begin_count(), 0);
  EXPECT_TRUE(log().empty()) << "nothing is logged for a failed begin";
  EXPECT_TRUE(begin({u"b"}));
  EXPECT_TRUE(ui_.begun());
  EXPECT_EQ(elements().current()->candidates, Texts{u"b"});
}

TEST_F(CandidateUiElementHostTest, UpdateTellsTheManagerOfAChangeOnly) {
  // Called before any Begin: an update must not create an element by itself.
  ui_.Update(host_.thread_mgr(), {u"a"}, 0);
  EXPECT_EQ(ui_.element(), nullptr) << "nothing without a begun element";
  ASSERT_FALSE(begin({u"a", u"b"}, 0));
  // The steps build on one another. A changed text and a changed selection in one call make a
  // single update, and a list equal to the last one makes none.
  const struct {
    const char* name;
    Texts texts;
    std::uint32_t selection;
    int updates;
  } steps[] = {
      {"the same list", {u"a", u"b"}, 0, 0},
      {"the selection moves", {u"a", u"b"}, 1, 1},
      {"a text changes", {u"a", u"c"}, 1, 1},
      {"both change", {u"d"}, 0, 1},
      {"the same again", {u"d"}, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const int updates = elements().update_count();
    ui_.Update(host_.thread_mgr(), step.texts, step.selection);
    EXPECT_EQ(elements().update_count(), updates + step.updates);
    // The application reads the element at the begin and at each update, so a step without an
    // update still finds the same contents here.
    ASSERT_TRUE(elements().last_read().has_value());
    EXPECT_EQ(elements().last_read()->candidates, step.texts) << "what the application read last";
    EXPECT_EQ(elements().last_read()->selection, step.selection);
  }
  EXPECT_EQ(elements().begin_count(), 1);
}

TEST_F(CandidateUiElementHostTest, EndLetsTheElementGoEmptiedForAnApplicationStillHoldingIt) {
  elements().set_host_draws_candidates(true);
  ASSERT_TRUE(begin({u"a", u"b"}, 1));
  const std::uint32_t id = ui_.element_id();
  // Plays an application that keeps the element beyond its end; the query for the list interface
  // adds a second such reference.
  com::ComPtr<tsf::ITfUIElement> held;
  ASSERT_EQ(elements().get(id, held.put()), com::S_OK);
  auto list = held.query<tsf::ITfCandidateListUIElement>(tsf::IID_ITfCandidateListUIElement);
  ASSERT_TRUE(list);
  (void)take_flags(*list);
  // Includes the reference the element holds, which is why one less is expected once End has
  // emptied it.
  const com::ULONG document_refs = document_->reference_count();

  ui_.End(host_.thread_mgr());
  EXPECT_EQ(elements().end_count(), 1);
  EXPECT_EQ(elements().current(), std::nullopt);
  com::ComPtr<tsf::ITfUIElement> after;
  EXPECT_EQ(elements().get(id, after.put()), com::E_INVALIDARG) << "the manager let it go";
  EXPECT_EQ(elements().begun_count(), 0U);
  EXPECT_FALSE(ui_.begun());
  EXPECT_FALSE(ui_.host_renders());
  EXPECT_EQ(ui_.element(), nullptr);
  // The held element is still usable but empty: all its flags are raised, index 0 is refused and
  // the selection is 0.
  EXPECT_EQ(take_flags(*list), kEveryListFlag);
  EXPECT_EQ(string_at(*list, 0), std::nullopt);
  tsf::UINT selection = 9;
  ASSERT_EQ(list->GetSelection(&selection), com::S_OK);
  EXPECT_EQ(selection, 0U);
  EXPECT_EQ(document_->reference_count(), document_refs - 1);
  EXPECT_EQ(live_object_count(), objects_ + 1) << "only the application's references keep it";
  // With both of the application's references gone the object must go too.
  held.reset();
  list.reset();
  EXPECT_EQ(live_object_count(), objects_);

  // Without a thread manager the element cannot be ended with the manager, but it goes all the same.
  ASSERT_TRUE(begin({u"c"}));
  ui_.End(nullptr);
  EXPECT_FALSE(ui_.host_renders());
  // Still 1 from the end above: with no thread manager the UI element manager cannot be reached,
  // yet the host forgets its element.
  EXPECT_EQ(elements().end_count(), 1);
  EXPECT_FALSE(ui_.begun());
  EXPECT_EQ(ui_.element(), nullptr);
}

TEST_F(CandidateUiElementHostTest, ABegunElementTakesTheDocumentManagerOfTheNextList) {
  const com::ComPtr<sim::SimDocumentMgr> other = host_.create_document_mgr();
  const com::ULONG first_refs = document_->reference_count();
  ASSERT_FALSE(begin({u"a"}));
  EXPECT_EQ(document_->reference_count(), first_refs + 1);
  (void)take_flags(*ui_.element());
  ASSERT_FALSE(begin({u"a"}, 0, other.get()));
  EXPECT_EQ(ui_.element()->document_mgr(), static_cast<tsf::ITfDocumentMgr*>(other.get()));
  // Text and selection are the same as before, so they must not raise their flags.
  EXPECT_EQ(take_flags(*ui_.element()), tsf::TF_CLUIE_DOCUMENTMGR);
  EXPECT_EQ(document_->reference_count(), first_refs) << "the old one is let go";
  // The element was moved to the other document, not ended and begun again.
  EXPECT_EQ(elements().begin_count(), 1);
}

// --- The text service: each reply's list, and the service told who draws it ---

Response list_reply(std::vector<std::string> texts, std::uint32_t selected = 0,
                    const std::function<void(response::KeyResponse&)>& fill = {}) {
  response::KeyResponse reply;
  reply.eaten = true;
  reply.candidates_visible = true;
  std::vector<Cand> candidates;
  // The texts came in by value, so they can be moved into the candidates without touching the
  // caller's.
  for (std::string& text : texts) candidates.push_back(Cand{std::move(text)});
  reply.candidates = std::move(candidates);
  reply.selected = selected;
  // Runs last, so a caller can override whatever was set above, such as the visibility.
  if (fill) fill(reply);
  return Response{reply};
}

// Adds a whole text service to the simulated manager: a reply is scripted, N is typed, and the
// list has to travel from the reply to the element.
class CandidateUiTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    start();
    document_ = &open(u"");
  }
  void press(Response reply) {
    // Scripts the reply before the key that fetches it.
    answer_real(std::move(reply));
    (void)host_.stroke(sim::KeyStroke{'N'});
  }
  std::vector<bool> ui_modes(std::size_t from) const {
    std::vector<bool> modes;
    // Keeps the order and repetitions of what was sent, so a message sent twice shows as two
    // entries.
    for (const request::SetUiMode& mode : sent_of<request::SetUiMode>(from)) modes.push_back(mode.host_rendered);
    return modes;
  }
  sim::UiElements& elements() { return host_.ui_elements(); }
  std::optional<Texts> shown() const {
    const std::optional<sim::CandidateListView> view = host_.ui_elements().current();
    // No element at all is kept apart from an element with an empty list.
    if (!view) return std::nullopt;
    return view->candidates;
  }

  sim::SimContext* document_ = nullptr;
};

// One key's reply after another, and after each what the manager and the service were told.
struct UiStep {
  const char* name;
  Response reply;
  // Optional; runs before the step's key, to change how the manager behaves.
  std::function<void(sim::UiElements&)> arrange;
  // The three counts run on over the whole scenario, unlike ui_modes, which holds what this step
  // alone sent.
  int begins;
  int updates;
  int ends;
  std::vector<bool> ui_modes;  // sent with this step
  bool host_rendered;
  std::optional<Texts> shown;
};

struct UiScenario {
  // Also becomes the name of the test, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool application_draws;
  std::vector<UiStep> steps;
};

const Response kNoList = list_reply({}, 0, [](response::KeyResponse& r) {
  r.candidates_visible = false;
  // Takes the list away altogether, which differs from the empty list of the "visible but empty"
  // step. This constant has to stand before the scenarios, as they copy it while being
  // initialised.
  r.candidates.reset();
});

// The numbers in a row are begins, updates and ends so far. In the first scenario they go from 1,
// 0, 0 to 1, 2, 1 when the list disappears and to 2, 2, 1 when another comes; the mode is sent
// only in the steps where the drawer changes.
const UiScenario kScenarios[] = {
    {"TheApplicationDrawsItAndTheServiceIsToldOnce", true,
     {
         {"a list", list_reply({"你好", "你"}), {}, 1, 0, 0, {true}, true, Texts{u"你好", u"你"}},
         {"other texts", list_reply({"呢", "你"}), {}, 1, 1, 0, {}, true, Texts{u"呢", u"你"}},
         {"the selection moves", list_reply({"呢", "你"}, 1), {}, 1, 2, 0, {}, true, Texts{u"呢", u"你"}},
         {"the same list", list_reply({"呢", "你"}, 1), {}, 1, 2, 0, {}, true, Texts{u"呢", u"你"}},
         {"no list visible", kNoList, {}, 1, 2, 1, {false}, false, std::nullopt},
         {"a list again", list_reply({"好"}), {}, 2, 2, 1, {true}, true, Texts{u"好"}},
     }},
    {"TheServiceDrawsItAndHearsNothing", false,
     {
         {"a list", list_reply({"你好"}), {}, 1, 0, 0, {}, false, Texts{u"你好"}},
         {"other texts", list_reply({"你"}), {}, 1, 1, 0, {}, false, Texts{u"你"}},
         {"no list visible", kNoList, {}, 1, 1, 1, {}, false, std::nullopt},
     }},
    {"AListStillComingLeavesTheElementAsItIs", true,
     {
         {"a list", list_reply({"你好"}), {}, 1, 0, 0, {true}, true, Texts{u"你好"}},
         {"pending, nothing visible", list_reply({}, 0, [](response::KeyResponse& r) {
            // Pending outweighs visibility: the element would end here if the missing list were
            // taken as final.
            r.candidates_pending = true;
            r.candidates_visible = false;
          }), {}, 1, 0, 0, {}, true, Texts{u"你好"}},
         {"pending, another list", list_reply({"呢"}, 0, [](response::KeyResponse& r) { r.candidates_pending = true; }),
          {}, 1, 0, 0, {}, true, Texts{u"你好"}},
     }},
    {"AnEmptyVisibleListEndsTheElement", true,
     {
         {"a list", list_reply({"你好"}), {}, 1, 0, 0, {true}, true, Texts{u"你好"}},
         {"visible but empty", list_reply({}), {}, 1, 0, 1, {false}, false, std::nullopt},
     }},
    {"WithoutAManagerTheServiceKeepsDrawing", true,
     {
         {"a list", list_reply({"你好"}), [](sim::UiElements& e) { e.set_present(false); }, 0, 0, 0, {}, false,
          std::nullopt},
         {"a manager again", list_reply({"你"}), [](sim::UiElements& e) { e.set_present(true); }, 1, 0, 0, {true},
          true, Texts{u"你"}},
     }},
    {"AFailedBeginKeepsTheServiceDrawingUntilOneSucceeds", true,
     {
         {"refused", list_reply({"你好"}), [](sim::UiElements& e) { e.fail_next_begin(com::E_FAIL); }, 0, 0, 0, {},
          false, std::nullopt},
         {"the next list", list_reply({"你"}), {}, 1, 0, 0, {true}, true, Texts{u"你"}},
     }},
};

// Joins the service fixture with the parameter interface, so the plain tests above and below can
// use the fixture without a scenario.
class CandidateUiScenarioTest : public CandidateUiTest, public ::testing::WithParamInterface<UiScenario> {};

TEST_P(CandidateUiScenarioTest, EachKeysListReachesTheManagerAndTheServiceHearsWhoDrawsIt) {
  const UiScenario& scenario = GetParam();
  // Set before the first key, because the application is asked as soon as an element is begun.
  elements().set_host_draws_candidates(scenario.application_draws);
  for (const UiStep& step : scenario.steps) {
    SCOPED_TRACE(step.name);
    if (step.arrange) step.arrange(elements());
    // Taken anew for each step, after its arrangement, so the modes found are those sent for this
    // key.
    const std::size_t mark = request_count();
    press(step.reply);
    EXPECT_EQ(elements().begin_count(), step.begins);
    EXPECT_EQ(elements().update_count(), step.updates);
    EXPECT_EQ(elements().end_count(), step.ends);
    EXPECT_EQ(ui_modes(mark), step.ui_modes);
    EXPECT_EQ(service_->host_rendered(), step.host_rendered);
    EXPECT_EQ(shown(), step.shown);
  }
}

// Runs each scenario as a test of its own with a fresh fixture, which is why the counts can start
// from zero.
INSTANTIATE_TEST_SUITE_P(Lists, CandidateUiScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<UiScenario>& info) { return info.param.name; });

TEST_F(CandidateUiTest, AReleaseLeavesTheListThePressLeft) {
  const Response pressed = list_reply({"你好"});
  const Response released = list_reply({"呢"});
  answer([&](const request::KeyEvent& key) {
    // The pre-test only claims the key and carries no list, so it cannot be the source of what is
    // shown.
    if (key.test_only) return testing::eaten_reply();
    // The release answers with another list on purpose; if it were applied, the shown text would
    // change and an update would be counted.
    return key.key_up ? released : pressed;
  });
  (void)host_.stroke(sim::KeyStroke{'N'});
  EXPECT_EQ(shown(), Texts{u"你好"});
  EXPECT_EQ(elements().update_count(), 0);
}

TEST_F(CandidateUiTest, ALateAnswerPublishesItsList) {
  elements().set_host_draws_candidates(true);
  const std::size_t mark = request_count();
  // Sessions are not queued in this fixture, so the answer is applied before the call returns and
  // its effects can be checked at once.
  EXPECT_EQ(service_->RequestAndApplyResponseAsync(document_,
                                                   [](KeyResponse& reply) {
                                                     reply.candidates_visible = true;
                                                     reply.candidates = {u"晚", u"到"};
                                                     reply.selected = 1;
                                                     return true;
                                                   }),
            com::S_OK);
  ASSERT_TRUE(elements().current().has_value());
  EXPECT_EQ(elements().current()->candidates, (Texts{u"晚", u"到"}));
  EXPECT_EQ(elements().current()->selection, 1U);
  // Exactly one message: the late list goes the same way as a key's list and tells the service
  // that the application draws.
  EXPECT_EQ(ui_modes(mark), std::vector<bool>{true});
}

// What makes the list meaningless ends the element; the service hears who draws at the next list.
TEST_F(CandidateUiTest, TheElementEndsWhenItsListCannotStay) {
  const struct {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"the language switches", [this] { ASSERT_TRUE(service_->SetLanguage("mvf")); }},
      {"native input is switched off", [this] { host_.open_close_compartment().write_as_holder(0); }},
      {"the application ends the composition", [this] { ASSERT_EQ(document_->terminate_all_compositions(), 1U); }},
      {"the focus leaves the thread", [this] { (void)host_.set_thread_focus(false); }},
      {"an answer applied after its focus went stale", [this] {
         // Marks the focus as awaiting a new report, which makes the answer applied below out of
         // date.
         service_->RequestResync();
         // Opens the session by hand, since ApplyResponse needs a cookie and a normal request
         // would be refused before reaching it.
         sim::fixtures::run_session(*document_, host_.client_id(), tsf::TF_ES_READWRITE,
                                    [this](tsf::TfEditCookie cookie) {
                                      KeyResponse list_gone;
                                      list_gone.candidates_visible = true;
                                      // S_FALSE says the answer was not applied, and yet the
                                      // element of the outdated focus must end.
                                      EXPECT_EQ(service_->ApplyResponse(document_, cookie, list_gone), com::S_FALSE);
                                    });
       }},
  };
  elements().set_host_draws_candidates(true);
  // Counted before any element exists and used for all the cases, so an element left behind by one
  // would show in the next.
  const int objects = live_object_count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case from the same start: native input on, Chinese, the focus here, a composition.
    host_.open_close_compartment().write_as_holder(1);
    (void)service_->SetLanguage("zh");
    (void)host_.set_thread_focus(true);
    (void)host_.focus_document(*document_);
    // Reports the focus again; the case before may have left it away or out of date, and the key
    // would then not reach a list.
    service_->UpdateInputScope(document_);
    press(list_reply({"你好"}, 0, [](response::KeyResponse& r) { r.composing = "ni"; }));
    // Both must hold before the event, or the ending checked below would prove nothing.
    ASSERT_TRUE(service_->candidate_ui().begun());
    ASSERT_TRUE(service_->composition().active());
    ASSERT_EQ(live_object_count(), objects + 1) << "the element";
    const int ends = elements().end_count();
    // Taken after the key, whose list has already told the service that the application draws.
    const std::size_t mark = request_count();

    c.end();
    EXPECT_EQ(elements().end_count(), ends + 1);
    EXPECT_EQ(elements().current(), std::nullopt);
    EXPECT_FALSE(service_->candidate_ui().begun());
    // The end must also drop the service's own reference; the object count below shows that nobody
    // else kept one.
    EXPECT_EQ(service_->candidate_ui().element(), nullptr);
    EXPECT_EQ(live_object_count(), objects) << "the element is gone";
    EXPECT_TRUE(ui_modes(mark).empty()) << "ending alone tells the service nothing";
    (void)document_->terminate_all_compositions();
  }
}

// Deactivation has to end the element while the thread manager is still at hand, and this shows in
// the manager's end count.
TEST_F(CandidateUiTest, DeactivationEndsABegunElement) {
  elements().set_host_draws_candidates(true);
  press(list_reply({"你好"}, 0, [](response::KeyResponse& r) { r.composing = "ni"; }));
  ASSERT_TRUE(service_->candidate_ui().begun());
  // Read after the key, so that the difference belongs to Deactivate alone.
  const int ends = elements().end_count();
  ASSERT_EQ(service_->Deactivate(), com::S_OK);
  EXPECT_EQ(elements().end_count(), ends + 1);
  EXPECT_FALSE(service_->candidate_ui().begun());
  EXPECT_EQ(service_->candidate_ui().element(), nullptr);
}

// A list belongs to the document it was made in: the next document's list is an element of its own.
TEST_F(CandidateUiTest, AListLeftInAnotherDocumentEndsAndTheNextBelongsToTheFocusedOne) {
  press(list_reply({"你好"}, 0, [](response::KeyResponse& r) { r.composing = "ni"; }));
  ASSERT_TRUE(service_->candidate_ui().begun());
  // Ties the first element to the document it was made in, so the comparison after the switch
  // means something.
  ASSERT_EQ(elements().current()->document, document_->document());
  const int ends = elements().end_count();
  // Opening moves the focus, and that alone must end the old element, before any key is typed in
  // the new document.
  sim::SimContext& other = open(u"");
  EXPECT_EQ(elements().end_count(), ends + 1);
  EXPECT_FALSE(service_->candidate_ui().begun());
  press(list_reply({"好"}, 0, [](response::KeyResponse& r) { r.composing = "h"; }));
  ASSERT_TRUE(elements().current().has_value());
  // The second list has to carry the new document; an element kept from before would still name
  // the old one.
  EXPECT_EQ(elements().current()->document, other.document());
  EXPECT_EQ(elements().current()->candidates, std::vector<std::u16string>{u"好"});
}

}  // namespace
}  // namespace tavn::tip
