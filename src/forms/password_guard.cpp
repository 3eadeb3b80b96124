#include "forms/password_guard.h"

namespace forms {
namespace {

// Marks a guarded box for the thread's queue hook.
constexpr char kGuardedProp[] = "ZimroPasswordBox";

// A posted message looks like the thread's own send to a window procedure
// (ISMEX_NOSEND for both), so posts are stopped as the one user-interface
// thread takes them from its queue, in every message loop.
struct QueueHook {
  HHOOK hook = nullptr;
  int boxes = 0;
};
QueueHook queueHook;

LRESULT CALLBACK OnGetMessage(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->hwnd && PasswordGuard::Guarded(msg->message) && GetPropA(msg->hwnd, kGuardedProp))
      msg->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

void HoldQueueHook() {
  if (queueHook.boxes++ == 0)
    queueHook.hook = SetWindowsHookExA(WH_GETMESSAGE, &OnGetMessage, nullptr, GetCurrentThreadId());
}

void ReleaseQueueHook() {
  if (--queueHook.boxes == 0 && queueHook.hook) {
    UnhookWindowsHookEx(queueHook.hook);
    queueHook.hook = nullptr;
  }
}

}  // namespace

bool PasswordGuard::Guarded(UINT message) {
  switch (message) {
    // The text, its length, or where it lives.
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETLINE:
    case EM_LINELENGTH:
    case EM_GETHANDLE:
    // The mask.
    case EM_SETPASSWORDCHAR:
    // Where the caret and the characters are, which tells the length.
    case EM_GETSEL:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
    // The clipboard.
    case WM_COPY:
    case WM_CUT:
    // Changes to what the user typed. A paste another program asks for is
    // not the user's; the user's own Ctrl+V is the box's own request.
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case EM_SETHANDLE:
    case WM_CLEAR:
    case WM_PASTE:
    case WM_UNDO:
    case EM_UNDO:
      return true;
    default:
      return false;
  }
}

PasswordGuard::~PasswordGuard() { Detach(); }

void PasswordGuard::Attach(HWND box) {
  Detach();
  if (!box || forms::Window::Of(box, WindowRole::PasswordBox) || !Join(box)) return;
  held_.Adopt(box);
  SetPropA(box, kGuardedProp, box);
  HoldQueueHook();
}

void PasswordGuard::Detach() {
  HWND box = Window();
  if (!box) return;
  Leave();
  WindowGone(box);
}

void PasswordGuard::WindowGone(HWND box) {
  held_.Release();
  ReleaseQueueHook();
  if (IsWindow(box)) RemovePropA(box, kGuardedProp);
}

bool PasswordGuard::FromOutside() const {
  if (ownRequests_ > 0) return false;
  // Sent by another thread or program, in any of the ways of sending.
  return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}

bool PasswordGuard::Refuses(UINT message) const {
  return message == WM_COPY || message == WM_CUT || FromOutside();
}

// The edit control copies on Ctrl+Insert and cuts on Shift+Delete inside
// its own key handling, mask or not, and it reads the modifiers again after
// any look of ours: a thread attached to this one can change them in
// between. So it never gets either key. Delete is done here with the
// clipboard left alone, Shift+Delete as Delete; Shift+Insert still pastes,
// and Ctrl+Insert does nothing. A key that another thread sends is
// not the user's: real keys come through the queue.
void PasswordGuard::EditKey(HWND box, WPARAM key) {
  if (FromOutside() || GetKeyState(VK_MENU) < 0) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (key == VK_INSERT) {
    // A paste asked for from the queue is the user's own, as with Ctrl+V.
    if (shift) SendMessageA(box, WM_PASTE, 0, 0);
    return;
  }
  if (shift && control) return;
  const OwnRequest own(*this);
  DWORD start = 0, end = 0;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == end) {
    const auto length = static_cast<DWORD>(SendMessageA(box, WM_GETTEXTLENGTH, 0, 0));
    if (start >= length) return;
    // Ctrl+Delete takes the rest of the line, Delete the next character.
    SendMessageA(box, EM_SETSEL, start, control ? length : start + 1);
  }
  SendMessageA(box, WM_CLEAR, 0, 0);
}

bool PasswordGuard::Handle(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                           LRESULT& result) {
  if (message == WM_KEYDOWN && (wParam == VK_INSERT || wParam == VK_DELETE)) {
    EditKey(box, wParam);
    result = 0;
    return true;
  }
  if (!Guarded(message) || !Refuses(message)) return false;
  result = 0;
  // The answers of an empty box, rather than whatever the asker's buffers
  // held.
  switch (message) {
    case WM_GETTEXT:
      if (wParam > 0 && lParam) {
        if (IsWindowUnicode(box)) {
          reinterpret_cast<WCHAR*>(lParam)[0] = L'\0';
        } else {
          reinterpret_cast<char*>(lParam)[0] = '\0';
        }
      }
      break;
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = 0;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = 0;
      break;
    case EM_POSFROMCHAR:
      result = -1;  // no character at any index
      break;
    case EM_CHARFROMPOS: {
      // The one place there is, inside the box; nothing outside it.
      RECT client{};
      GetClientRect(box, &client);
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      result = PtInRect(&client, at) ? 0 : -1;
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace forms
