// SPDX-License-Identifier: Apache-2.0
// The thread manager's notifications: document stacks, the focus among documents with their
// windows, and the thread focus with the window system's foreground.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "sim/host.h"
#include "sim_recording_sinks.h"

namespace tavn::sim {
namespace {

using Heard = std::vector<std::string>;

// Records what the thread manager tells its sinks as documents are pushed, popped and focused, and
// compares it with the window system's own focus and foreground. One recording sink is advised for
// both kinds of notification, so a single list holds them in the order they came. A test gives its
// documents names, acts on the host, and then takes the list, which empties it for the next step.
// The host owns the document windows, so ending it early is part of some tests.
tsf::ITfDocumentMgr* as_document(SimContext& context) { return context.document(); }
// The cast selects the ITfContext base, so the address is the one that notifications carry and the
// sink can find the name for it.
tsf::ITfContext* as_context(SimContext& context) { return static_cast<tsf::ITfContext*>(&context); }

class SimFocusNotifications : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both sinks are advised through the thread manager's ITfSource. The assertions stop a test
    // whose list would otherwise stay empty for the wrong reason.
    const auto source = ComPtr<tsf::ITfThreadMgr>(host->thread_mgr()).query<tsf::ITfSource>(tsf::IID_ITfSource);
    ASSERT_EQ(source->AdviseSink(tsf::IID_ITfThreadMgrEventSink, sinks->unknown(), &event_cookie), com::S_OK);
    ASSERT_EQ(source->AdviseSink(tsf::IID_ITfThreadFocusSink, sinks->unknown(), &focus_cookie), com::S_OK);
  }
  // A document named name, focused.
  ComPtr<SimContext> document(const std::string& name, DocumentWindow window = {}) {
    ComPtr<SimContext> context = host->focus_new_document(u"text", window);
    sinks->call(as_document(*context), name);
    sinks->call(as_context(*context), name + ".context");
    return context;
  }
  // The reference is given back on return, so the result is only good for comparing with another
  // pointer.
  tsf::ITfDocumentMgr* thread_focus_document() {
    ComPtr<tsf::ITfDocumentMgr> focused;
    EXPECT_EQ(host->thread_mgr()->GetFocus(focused.put()), com::S_OK);
    return focused.get();
  }
  bool is_thread_focus() {
    tsf::BOOL focused = com::FALSE;
    EXPECT_EQ(host->thread_mgr()->IsThreadFocus(&focused), com::S_OK);
    return focused != com::FALSE;
  }
  // The window system's view of the focus: the focus, the foreground and GetGUIThreadInfo's focus.
  struct WindowFocus {
    std::optional<WindowHandle> focus;
    std::optional<WindowHandle> foreground;
    std::optional<WindowHandle> gui_focus;
    friend bool operator==(const WindowFocus&, const WindowFocus&) = default;
  };
  static WindowFocus window_focus() {
    const auto info = get_gui_thread_info();
    return {get_focus(), get_foreground_window(), info ? info->focus : std::nullopt};
  }
  static WindowFocus all_on(WindowHandle window) { return {window, window, window}; }

  // Optional, so that a test can end the host with reset() while its sinks and contexts are still
  // there to look at.
  std::optional<SimHost> host{std::in_place};
  ComPtr<fixtures::RecordingSinks> sinks = fixtures::RecordingSinks::make();
  DWORD event_cookie = 0;
  DWORD focus_cookie = 0;
};

TEST_F(SimFocusNotifications, PushesAndPopsAreToldAfterTheStackChangedWithTheManagersFirstAndLast) {
  const ComPtr<SimDocumentMgr> manager = host->create_document_mgr();
  const ComPtr<SimContext> base = manager->create_context(u"base");
  const ComPtr<SimContext> top = manager->create_context(u"top");
  // Named before the first push, so even the earliest notifications show these names.
  sinks->call(static_cast<tsf::ITfDocumentMgr*>(manager.get()), "dm");
  sinks->call(as_context(*base), "base");
  sinks->call(as_context(*top), "top");

  ASSERT_EQ(manager->Push(base.get()), com::S_OK);
  // Filling an empty stack first announces the document manager and then the push. The next push
  // brings no second init.
  EXPECT_EQ(sinks->take(), (Heard{"init dm", "push base"}));
  ASSERT_EQ(manager->Push(top.get()), com::S_OK);
  EXPECT_EQ(sinks->take(), (Heard{"push top"}));
  // A context that is on the stack already is refused.
  EXPECT_EQ(manager->Push(top.get()), com::E_INVALIDARG);
  EXPECT_EQ(manager->Pop(0x80), com::E_INVALIDARG);
  EXPECT_TRUE(sinks->take().empty()) << "a refused push or pop tells nobody";

  // Takes off only the top context. The base stays, so there is no uninit.
  ASSERT_EQ(manager->Pop(0), com::S_OK);
  EXPECT_EQ(sinks->take(), (Heard{"pop top"}));
  ASSERT_EQ(manager->Push(top.get()), com::S_OK);
  EXPECT_EQ(sinks->take(), (Heard{"push top"})) << "the manager was initialised already";

  ASSERT_EQ(manager->Pop(tsf::TF_POPF_ALL), com::S_OK);
  // The contexts leave from the top down, and the manager is announced as gone after the last of
  // them.
  EXPECT_EQ(sinks->take(), (Heard{"pop top", "pop base", "uninit dm"}));
  EXPECT_EQ(manager->Pop(0), com::E_FAIL);
  EXPECT_TRUE(sinks->take().empty());
}

TEST_F(SimFocusNotifications, TheContextIsOnTheStackWhenItsPushIsToldAndOffItWhenItsPopIs) {
  const ComPtr<SimDocumentMgr> manager = host->create_document_mgr();
  const ComPtr<SimContext> context = manager->create_context(u"x");
  // Looks at the context while the notification is being delivered. The state after the call
  // returned could not show whether the stack changed before or after the sinks were told.
  class StackWatch final : public ComObject<tsf::ITfThreadMgrEventSink> {
   public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
      if (out == nullptr) return com::E_INVALIDARG;
      *out = nullptr;
      // The out pointer has been cleared by now, so an interface that is not offered leaves null
      // with the error.
      if (iid != com::IID_IUnknown && iid != tsf::IID_ITfThreadMgrEventSink) return com::E_NOINTERFACE;
      return hand_out(static_cast<tsf::ITfThreadMgrEventSink*>(this), out);
    }
    HRESULT OnInitDocumentMgr(tsf::ITfDocumentMgr*) override { return com::S_OK; }
    HRESULT OnUninitDocumentMgr(tsf::ITfDocumentMgr*) override { return com::S_OK; }
    HRESULT OnSetFocus(tsf::ITfDocumentMgr*, tsf::ITfDocumentMgr*) override { return com::S_OK; }
    HRESULT OnPushContext(tsf::ITfContext* pushed) override { return note(pushed); }
    HRESULT OnPopContext(tsf::ITfContext* popped) override { return note(popped); }
    std::vector<bool> on_stack;

   private:
    HRESULT note(tsf::ITfContext* context) {
      // The pointer is used unchecked, which holds as long as the contexts pushed in this test are
      // SimContext objects.
      on_stack.push_back(dynamic_cast<SimContext*>(context)->on_stack());
      return com::S_OK;
    }
  };
  // Adopting takes over the reference the new object starts with, so none is left over at the end.
  const auto watch = ComPtr<StackWatch>::adopt(new StackWatch);
  DWORD cookie = 0;
  ASSERT_EQ(host->thread_manager().AdviseSink(tsf::IID_ITfThreadMgrEventSink,
                                              static_cast<tsf::ITfThreadMgrEventSink*>(watch.get()), &cookie),
            com::S_OK);
  ASSERT_EQ(manager->Push(context.get()), com::S_OK);
  ASSERT_EQ(manager->Pop(tsf::TF_POPF_ALL), com::S_OK);
  EXPECT_EQ(watch->on_stack, (std::vector<bool>{true, false}));
}

TEST_F(SimFocusNotifications, ANewDocumentIsPushedShownInItsOwnWindowAndFocused) {
  const ComPtr<SimContext> first = document("first");
  // The test names a document once it has it: the log wrote its notifications before.
  EXPECT_EQ(sinks->take(), (Heard{"init unnamed", "push unnamed", "focus unnamed from null"}));
  const WindowHandle first_window = host->document_window(*first);
  ASSERT_NE(first_window.value, 0U);
  EXPECT_EQ(window_class_name(first_window), "TavnSimDocument");
  EXPECT_EQ(window_focus(), all_on(first_window));
  EXPECT_EQ(thread_focus_document(), as_document(*first));

  const ComPtr<SimContext> second = document("second");
  // The focus notification names the document that lost the focus as well, here the first.
  EXPECT_EQ(sinks->take(), (Heard{"init unnamed", "push unnamed", "focus unnamed from first"}));
  const WindowHandle second_window = host->document_window(*second);
  EXPECT_NE(second_window, first_window);
  EXPECT_EQ(window_focus(), all_on(second_window));
  EXPECT_EQ(thread_focus_document(), as_document(*second));
  // The window belongs to the thread running the test, as a document's window does in a real
  // program.
  EXPECT_EQ(window_thread_process(second_window)->thread, current_window_thread());
}

TEST_F(SimFocusNotifications, FocusingADocumentMovesBothFocusesAndTellsEvenWhenItHadTheFocus) {
  const ComPtr<SimContext> first = document("first");
  const ComPtr<SimContext> second = document("second");
  (void)sinks->take();

  // Returns how many sinks were told, which is one with this fixture.
  EXPECT_EQ(host->focus_document(*first), 1U);
  EXPECT_EQ(sinks->take(), (Heard{"focus first from second"}));
  EXPECT_EQ(window_focus(), all_on(host->document_window(*first)));
  EXPECT_EQ(thread_focus_document(), as_document(*first));

  // Focusing the focused document is not skipped: the sink hears the same document as new and as
  // previous.
  EXPECT_EQ(host->focus_document(*first), 1U);
  EXPECT_EQ(sinks->take(), (Heard{"focus first from first"}));

  EXPECT_EQ(host->focus_no_document(), 1U);
  EXPECT_EQ(sinks->take(), (Heard{"focus null from first"}));
  EXPECT_EQ(thread_focus_document(), nullptr);
  EXPECT_EQ(window_focus(), all_on(host->document_window(*first))) << "the windows stay as they were";

  // The previous document is null although the first one's window still had the window focus. The
  // two kinds of focus are tracked apart.
  EXPECT_EQ(host->focus_document(*second), 1U);
  EXPECT_EQ(sinks->take(), (Heard{"focus second from null"}));
}

TEST_F(SimFocusNotifications, TheWindowIsOfTheTestsClassAndATransitoryDocumentSaysSo) {
  // Registered by the test and not by the host, so the test has to unregister it too.
  ASSERT_TRUE(register_class(WindowClass{"SimFocusTestField", {}, 0}));
  struct Case {
    DocumentWindow window;
    std::string class_name;
    DWORD static_flags;
  };
  // The class name and the transitory mark are independent: only the mark sets TF_SS_TRANSITORY,
  // whatever the class.
  const Case cases[] = {
      {{}, "TavnSimDocument", 0},
      {{"SimFocusTestField", false}, "SimFocusTestField", 0},
      {{"SimFocusTestField", true}, "SimFocusTestField", tsf::TF_SS_TRANSITORY},
      {{"", true}, "TavnSimDocument", tsf::TF_SS_TRANSITORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.class_name + (c.window.transitory ? " transitory" : ""));
    const ComPtr<SimContext> context = host->focus_new_document(u"x", c.window);
    EXPECT_EQ(window_class_name(host->document_window(*context)), c.class_name);
    EXPECT_EQ(context->status().dwStaticFlags, c.static_flags);
  }
  // The failed window does not stop the document from being made or from taking the framework's
  // focus.
  const ComPtr<SimContext> unshown = host->focus_new_document(u"x", {"NoSuchClass"});
  EXPECT_EQ(host->document_window(*unshown).value, 0U) << "a class nobody registered gives no window";
  EXPECT_EQ(thread_focus_document(), as_document(*unshown));
  // A class cannot be unregistered while windows of it exist, so the host has to go first.
  host.reset();
  EXPECT_TRUE(unregister_class("SimFocusTestField")) << "the host's windows went with it";
}

TEST_F(SimFocusNotifications, ASubclassOfTheFocusedWindowHearsItsMessagesAndItsDestruction) {
  const ComPtr<SimContext> first = document("first");
  const WindowHandle window = host->document_window(*first);
  std::vector<std::uint32_t> heard;
  ASSERT_TRUE(set_window_subclass(
      window,
      [&heard](WindowHandle w, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam, std::uintptr_t,
               std::uintptr_t) {
        heard.push_back(message);
        // Passes the message on, so that listening does not change what the window does with it.
        return def_subclass_proc(w, message, wparam, lparam);
      },
      1, 0));
  constexpr std::uint32_t kWmUser = 0x0400;
  (void)send_message(window, kWmUser, 0, 0);
  const ComPtr<SimContext> second = document("second");
  // The user message was sent by the test. The other two come from the second document's window
  // taking over: the first window is deactivated and then loses the focus.
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{kWmUser, kWmActivate, kWmKillFocus}));

  heard.clear();
  EXPECT_TRUE(host->destroy_document_window(*first));
  EXPECT_FALSE(is_window(window));
  EXPECT_EQ(host->document_window(*first).value, 0U);
  EXPECT_FALSE(host->destroy_document_window(*first));
  // back() needs at least one entry.
  ASSERT_FALSE(heard.empty());
  // WM_NCDESTROY is the last message a window gets, so the subclass stayed attached to the end.
  EXPECT_EQ(heard.back(), kWmNcDestroy);
  EXPECT_EQ(host->focus_document(*first), 1U) << "a document without its window still takes the framework's focus";
  // With no window of its own to show, focusing the first document leaves the window focus on the
  // second one's.
  EXPECT_EQ(window_focus(), all_on(host->document_window(*second)));
}

TEST_F(SimFocusNotifications, LosingTheThreadFocusGivesTheForegroundToAnotherProgram) {
  const ComPtr<SimContext> context = document("doc");
  const WindowHandle window = host->document_window(*context);
  std::vector<std::uint32_t> heard;
  ASSERT_TRUE(set_window_subclass(
      window,
      [&heard](WindowHandle w, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam, std::uintptr_t,
               std::uintptr_t) {
        // Keeps the two focus messages only, so activation messages do not get into the comparison
        // below.
        if (message == kWmSetFocus || message == kWmKillFocus) heard.push_back(message);
        return def_subclass_proc(w, message, wparam, lparam);
      },
      1, 0));
  (void)sinks->take();

  EXPECT_EQ(host->set_thread_focus(false), 1U);
  EXPECT_EQ(sinks->take(), (Heard{"thread focus lost"}));
  EXPECT_FALSE(is_thread_focus());
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{kWmKillFocus}));
  // The thread has no focus window at all now, and the foreground has gone to a window of another
  // process.
  EXPECT_EQ(get_focus(), std::nullopt);
  const auto foreign = foreign_foreground();
  ASSERT_TRUE(foreign);
  EXPECT_NE(foreign->process_id, window_owner_process(window).value_or(0));
  EXPECT_EQ(get_foreground_window(), WindowHandle{foreign->window});
  const auto info = get_gui_thread_info();
  EXPECT_TRUE(!info || info->focus != window) << "the foreground thread is the other program's";
  // Only a real change is told, unlike document focus, where a repeated call is told again.
  EXPECT_EQ(host->set_thread_focus(false), 0U) << "lost already: nothing happens";
  EXPECT_TRUE(sinks->take().empty());

  heard.clear();
  EXPECT_EQ(host->set_thread_focus(true), 1U);
  EXPECT_EQ(sinks->take(), (Heard{"thread focus"}));
  EXPECT_TRUE(is_thread_focus());
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{kWmSetFocus}));
  EXPECT_EQ(foreign_foreground(), std::nullopt);
  // The document's window gets everything back without being focused anew by the test.
  EXPECT_EQ(window_focus(), all_on(window));
  EXPECT_EQ(get_active_window(), window);
}

TEST_F(SimFocusNotifications, InTheBackgroundTheFocusMovesAmongDocumentsAndItsWindowComesForwardLater) {
  const ComPtr<SimContext> first = document("first");
  (void)host->set_thread_focus(false);
  // Kept from before the second document is made, to show that making it does not take the
  // foreground away.
  const auto foreground = get_foreground_window();
  const ComPtr<SimContext> second = document("second");
  EXPECT_EQ(thread_focus_document(), as_document(*second));
  EXPECT_EQ(get_foreground_window(), foreground) << "the other program keeps the foreground";
  EXPECT_EQ(get_focus(), std::nullopt);
  (void)host->set_thread_focus(true);
  // It is the second document's window that comes forward, though the first one's had the focus
  // when the thread lost it.
  EXPECT_EQ(window_focus(), all_on(host->document_window(*second)));
}

TEST_F(SimFocusNotifications, TheHostsTeardownIsToldToNobodyAndEndsTheForeignForeground) {
  const ComPtr<SimContext> first = document("first");
  (void)host->set_thread_focus(false);
  (void)sinks->take();
  host.reset();
  // The sink is still advised and alive when the host goes, so an empty list means that teardown
  // told it nothing.
  EXPECT_TRUE(sinks->take().empty());
  // This state can be read without a host, so if it stayed set it would carry over into whatever
  // runs next.
  EXPECT_EQ(foreign_foreground(), std::nullopt);
}

}  // namespace
}  // namespace tavn::sim
