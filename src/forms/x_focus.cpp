#include "forms/x_focus.h"

#include <utility>

#include "forms/platform.h"
#include "forms/private_messages.h"
#include "forms/system_messages.h"

namespace forms {
namespace {

// Wine's X11 driver moves the X focus itself only to a window that no
// window manager manages, and only when the system's focus moves to it. A
// managed window waits for the manager, and a manager may never give it (it
// hands the focus only where the user clicked, or back to the window that
// had it). So the thread keeps a window of one pixel that Wine leaves
// unmanaged: a popup without caption or frame, never activated by a change
// of its position. Wine maps no window wholly off the screen, so it sits at
// the corner, with an empty shape: mapped, so that it can take the focus,
// and nothing of it shown. A compositing manager may draw it whatever its
// shape (mutter does), so it is also wholly transparent, which Wine tells
// the compositor through the window's opacity. The keys the X server sends
// to it go to the thread's focus, wherever that is by then.
constexpr char kCarrierClass[] = "ZimroKeyboardCarrier";

// Set while the carrier takes the focus on the way, and when the carrier
// became the active window otherwise (a window of ours hidden by someone
// else hands the activation to the next one the system finds, which can be
// the carrier).
bool taking = false;
bool activatedAside = false;

LRESULT CALLBACK CarrierProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
  if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !taking) activatedAside = true;
  return DefWindowProcA(window, msg, wParam, lParam);
}

// Made on the first use, by the thread of the forms, and kept until the
// process ends; null until then and where it could not be made.
HWND carrier = nullptr;
bool carrierTried = false;

// When the focus was last taken, and how long after it the next look takes
// it again; 0: not again. Each wait doubles, up to the last. Taken again
// sooner, the focus would come and go under the manager's hands while it
// still hands it to a window that opened: awesome then parks it on a
// window of its own for a moment, and a key typed then is lost.
DWORD takenAt = 0;
DWORD againAfterMs = 0;
constexpr DWORD kFirstAgainMs = 100, kLastAgainMs = 1600;

// Whether the takes that KeepXFocus makes are dated now (see Take): those
// that answer an offer to `keptThrough`.
bool againDated = false;
constexpr DWORD kAfterOfferMs = 10;

// The window that came up over another program's (KeepXFocusThroughOffers).
HWND keptThrough = nullptr;

// The window the manager last offered the X focus to, while it has it.
HWND offeredTo = nullptr;
// Whether a window manager ever offered the focus to a window of ours:
// without one, nobody passes the focus of a window that goes.
bool managerSeen = false;

HWND MakeCarrier() {
  WNDCLASSA cls{};
  cls.lpfnWndProc = &CarrierProc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = kCarrierClass;
  RegisterClassA(&cls);
  HWND made = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED, kCarrierClass,
                              "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, cls.hInstance, nullptr);
  if (made) {
    // The system owns the region once it is given.
    SetWindowRgn(made, CreateRectRgn(0, 0, 0, 0), FALSE);
    SetLayeredWindowAttributes(made, 0, 0, LWA_ALPHA);
    ShowWindow(made, SW_SHOWNOACTIVATE);
  }
  return made;
}

// Wine turns the thread's time into the X server's with an offset it only
// ever moves forward, whenever an event seems to come from the future by
// the tick count it reads then; that count is refreshed by Wine's server
// every 16 ms or so, later on a loaded machine, so the offset can end some
// milliseconds ahead (up to 8 were seen on two loaded cores). A request
// dated "now" is then later than the X server's time, and the server
// ignores it as it ignores one that is too old. A stamp posted this long
// before the request dates it so far in the past, which that error does not
// reach.
constexpr DWORD kStampAgeMs = 20;

void PostAgedStamp() {
  // Looked at once, or a wait for new input would end on it at once.
  MSG seen;
  if (carrier && PostMessageA(carrier, kFocusStamp, 0, 0))
    PeekMessageA(&seen, carrier, kFocusStamp, kFocusStamp, PM_NOREMOVE);
}

// Takes the oldest stamp posted, if it is old enough; the thread's time is
// then the stamp's.
bool TakeAgedStamp() {
  MSG stamp;
  if (!PeekMessageA(&stamp, carrier, kFocusStamp, kFocusStamp, PM_NOREMOVE)) return false;
  if (static_cast<LONG>(GetTickCount() - stamp.time) < static_cast<LONG>(kStampAgeMs)) return false;
  return PeekMessageA(&stamp, carrier, kFocusStamp, kFocusStamp, PM_REMOVE);
}

void DropAgedStamps() {
  MSG stamp;
  while (carrier && PeekMessageA(&stamp, carrier, kFocusStamp, kFocusStamp, PM_REMOVE)) {
  }
}

// `dateNow`: with a message of the thread's own taken first (below).
// `giveBack`: the activation and the focus go back where they were.
// `agedToo`: first dated with a stamp posted a moment before (above), where
// there is one, then as asked: whichever date the X server honours wins.
void Take(bool dateNow = false, bool giveBack = true, bool agedToo = false) {
  if (!std::exchange(carrierTried, true)) carrier = MakeCarrier();
  if (!carrier || GetWindowThreadProcessId(carrier, nullptr) != GetCurrentThreadId()) return;
  // Only the way to a window that has the activation: the carrier must not
  // keep it.
  HWND active = GetActiveWindow(), focus = GetFocus();
  if (!active || active == carrier || !IsWindowEnabled(active) || !IsWindowVisible(active)) return;
  // Another program may have hidden or disabled it.
  if (!IsWindowEnabled(carrier)) EnableWindow(carrier, TRUE);
  if (!IsWindowVisible(carrier)) ShowWindow(carrier, SW_SHOWNOACTIVATE);
  // Wine tells the X server only of a change of the focus.
  offeredTo = nullptr;
  taking = true;
  if (agedToo && TakeAgedStamp()) {
    if (GetFocus() == carrier) SetFocus(nullptr);
    SetFocus(carrier);
  }
  // Wine dates its request to the X server with the time of the thread's
  // last message, and the server ignores a request older than the focus's
  // last change, such as a window manager's handing it to another program
  // a moment ago: a message of its own, taken at once, makes it the time
  // of now. Only where a window went: dated so elsewhere, the take also
  // wins over the manager's own offer to a window that opened, and the
  // manager no longer sees where the keys go (under Wine 10, openbox's
  // Alt+F4 on the prompt then closed nothing).
  MSG stamp;
  if (dateNow && PostMessageA(carrier, WM_NULL, 0, 0))
    PeekMessageA(&stamp, carrier, WM_NULL, WM_NULL, PM_REMOVE);
  if (GetFocus() == carrier) SetFocus(nullptr);
  SetFocus(carrier);
  if (!giveBack) {
    taking = false;
    return;
  }
  // The activation goes back, and the focus to the control that had it.
  SetActiveWindow(active);
  if (GetActiveWindow() == carrier) SetForegroundWindow(active);
  if (focus && focus != carrier && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
  taking = false;
}

}  // namespace

void TakeXFocus(bool windowWent) {
  if (!RunningOnWine()) return;
  // Taking it from there would hide from the manager where the keys go
  // (openbox's Alt+F4 would close nothing), and from Wine when they go.
  if (offeredTo && offeredTo == GetActiveWindow() && IsWindowVisible(offeredTo)) return;
  Take(windowWent);
  takenAt = GetTickCount();
  againAfterMs = kFirstAgainMs;
  againDated = false;
}

void KeepXFocusThroughOffers(HWND window) {
  if (RunningOnWine()) keptThrough = window;
}

void TakeXFocusBeforeGoing(HWND window) {
  if (!RunningOnWine() || !window || GetActiveWindow() != window) return;
  Take(true);
  if (!managerSeen) return;
  // A manager that passes the focus of the window that goes (xfwm4 does,
  // to another program's window) dates its request with the last event it
  // read, and the X server ignores a request dated before the focus's last
  // change. The take above made the manager see the window lose the focus,
  // and its answer (the properties it changes then) moved its time on: the
  // focus is taken again once it has answered and the thread's own time has
  // caught up with it, so that the last change is dated after anything the
  // manager read before the window goes, and its passing the focus on is
  // ignored. Wine dates with a clock of its own, some milliseconds behind
  // the server's, and reads the manager's answer as the thread waits. The
  // window then goes without the activation: given back to it, Wine put the
  // X focus on the window's own X window again under fvwm3, and fvwm3,
  // seeing the focused window go, handed the focus to another program
  // (dated now, which no take of ours can outdate). Whoever opened the
  // window takes the activation from the carrier once it went.
  // The take once more is dated a moment after the manager's answer as
  // well as now: where Wine's time runs ahead of the server's, the take
  // dated now is ignored, and the window would go with the X focus.
  constexpr DWORD kAnswerMs = 40;
  const DWORD start = GetTickCount(), end = start + kAnswerMs;
  bool stamped = false;
  for (DWORD now = start; static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
    if (!stamped && now - start >= kAnswerMs - kStampAgeMs) {
      PostAgedStamp();
      stamped = true;
    }
    const DWORD wait = stamped ? end - now : start + kAnswerMs - kStampAgeMs - now;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
  Take(true, false, true);
  DropAgedStamps();
}

void HoldXFocusAWhile() {
  if (!RunningOnWine() || !managerSeen) return;
  // Wine reads the X server's events, and answers messages sent, as the
  // thread waits; the keys typed meanwhile wait in the queue, in order.
  // Each take is also dated a moment before (Take), where Wine's time runs
  // ahead of the server's: the hold lasts that much longer, so that those
  // cover it whole.
  constexpr DWORD kHoldMs = 60, kEveryMs = 2;
  const DWORD end = GetTickCount() + kHoldMs;
  for (DWORD now = GetTickCount(); static_cast<LONG>(end + kStampAgeMs - now) > 0;
       now = GetTickCount()) {
    if (static_cast<LONG>(end - now) > 0) PostAgedStamp();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kEveryMs, QS_ALLINPUT);
    Take(true, true, true);
  }
  DropAgedStamps();
  takenAt = GetTickCount();
  againAfterMs = kFirstAgainMs;
  againDated = false;
}

void KeepXFocus() {
  if (!againAfterMs || GetTickCount() - takenAt < againAfterMs) return;
  againAfterMs = againAfterMs < kLastAgainMs ? againAfterMs * 2 : 0;
  Take(againDated);
}

void NoteXFocusMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // Wine asks the window as if its menu bar were clicked; no window of
      // ours has one, so no click of the user's looks the same. Another
      // program can send the same; only the thread's own sending counts
      // (posting it is dropped before it is dispatched).
      if (LOWORD(lParam) != HTMENU || HIWORD(lParam) != WM_LBUTTONDOWN) return;
      if (SentByAnotherThread() || window == carrier) return;
      managerSeen = true;
      if (keptThrough && GetAncestor(window, GA_ROOT) == keptThrough &&
          keptThrough == GetActiveWindow()) {
        // Wine answers the offer with a request dated with the offer's
        // time, which the X server ignores where the focus changed since:
        // the manager may have handed it back to the other program's window
        // just after it dated its offer. The focus is taken again a moment
        // later, dated now, and then as after any take.
        offeredTo = nullptr;
        takenAt = GetTickCount();
        againAfterMs = kAfterOfferMs;
        againDated = true;
        return;
      }
      offeredTo = GetAncestor(window, GA_ROOT);
      againAfterMs = 0;
      return;
    case WM_ACTIVATEAPP:
      // Whoever sent it, the X focus is taken again at the next chance.
      if (!wParam) offeredTo = nullptr;
      return;
    case WM_ACTIVATE:
      // Another window of ours is active now, and Wine would not say when
      // the X focus left the one that has it.
      if (LOWORD(wParam) == WA_INACTIVE && window == offeredTo) offeredTo = nullptr;
      return;
    default:
      return;
  }
}

void RouteCarrierKey(MSG& msg) {
  if (!carrier || msg.hwnd != carrier || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST)
    return;
  HWND focus = GetFocus();
  if (focus && focus != carrier) msg.hwnd = focus;
}

bool CarrierActivatedAside() { return std::exchange(activatedAside, false); }

bool IsKeyboardCarrier(HWND window) { return window && window == carrier; }

}  // namespace forms
