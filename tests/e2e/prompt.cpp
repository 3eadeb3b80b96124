#include "prompt.h"

#include <algorithm>
#include <map>
#include <vector>

namespace e2e {
namespace {

BOOL CALLBACK CountOne(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

}  // namespace

std::vector<HWND> Prompts(DWORD pid) {
  return TopLevel(pid, [](HWND w) {
    return IsWindowVisible(w) && ClassOf(w) == "ZimroForm" &&
           (GetWindowLongA(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
           GetWindowTextLengthA(w) == 0;
  });
}

HWND WaitForOne(const std::function<std::vector<HWND>()>& list, Millis timeout, Millis step) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        const auto all = list();
        found = all.size() == 1 ? all.front() : nullptr;
        return found != nullptr;
      },
      timeout, step);
  return found;
}

int WindowCount(DWORD pid) {
  int count = 0;
  for (HWND top : TopLevel(pid, [](HWND) { return true; })) {
    ++count;
    EnumChildWindows(top, &CountOne, reinterpret_cast<LPARAM>(&count));
  }
  return count;
}

int MaskCharacters(const Capture& line) {
  // In each column the line's most common colour is its background (plain
  // or selected); the caret, the full height of the line, leaves none.
  std::vector<std::vector<bool>> ink(static_cast<size_t>(line.width));
  std::vector<bool> inked(static_cast<size_t>(line.width), false);
  for (int x = 0; x < line.width; ++x) {
    std::map<std::uint32_t, int> colours;
    for (int y = 0; y < line.height; ++y) ++colours[line.At(x, y)];
    const auto background =
        std::max_element(colours.begin(), colours.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    for (int y = 0; y < line.height; ++y) ink[x].push_back(line.At(x, y) != background->first);
    inked[x] = colours.size() > 1;
  }
  // Where the mask characters stand apart, each is a run of columns with ink.
  int runs = 0, first = -1, last = -1;
  for (int x = 0; x < line.width; ++x) {
    if (!inked[x]) continue;
    if (x == 0 || !inked[x - 1]) ++runs;
    if (first < 0) first = x;
    last = x;
  }
  if (runs != 1) return runs;
  // In some faces one character's ink reaches the next one's: the run is
  // then the one glyph repeated, and its shortest repeat is the distance
  // from one character to the next.
  const int extent = last - first + 1;
  for (int step = 1; step <= extent / 2; ++step) {
    bool repeats = true;
    for (int x = first; x + step <= last && repeats; ++x) repeats = ink[x] == ink[x + step];
    if (repeats) return (extent + step / 2) / step;
  }
  return 1;
}

int TextLength(HWND box) {
  // The box tells another program nothing of where its caret or characters
  // are, so the length is read off the screen as the user sees it.
  RECT client{};
  if (!GetClientRect(box, &client)) return -1;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Without a caret, the client area less a frame the box may draw inside.
  RECT line{client.left, client.top + 2, client.right, client.bottom - 2};
  if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) && info.hwndCaret == box &&
      info.rcCaret.bottom > info.rcCaret.top) {
    line.top = std::max(info.rcCaret.top, client.top);
    line.bottom = std::min(info.rcCaret.bottom, client.bottom);
  }
  MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&line), 2);
  return MaskCharacters(CaptureRect(line));
}

bool Says(HWND box, const char* text) {
  for (HWND child : Children(box))
    if (TextOf(child) == text) return true;
  return false;
}

void Protect(const std::string& password, const char* flag) {
  SetUserString(kSettingsKey, "Password", StoredForm(password));
  SetUserString(kDesktopKey, "ScreenSaveUsePassword", flag);
}

HWND StartSaver(SaverProcess& saver) {
  EXPECT_TRUE(saver.Started());
  HWND window = WaitForWindow(kSaverTitle);
  EXPECT_NE(window, nullptr) << "no saver window";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }, 3000ms))
      << "the saver did not take the keyboard";
  // The window's first pointer event (no movement) is taken in before the
  // case's own input comes.
  SaverCaughtUp();
  // Under a window manager the X focus reaches the saver some time after
  // Wine's foreground does, and nothing in Wine shows when: the pause the
  // desktop cases always had.
  if (InputThroughX()) Sleep(100);
  return window;
}

HWND WaitForPrompt(const SaverProcess& saver) {
  HWND prompt = WaitForOne([&] { return Prompts(saver.Id()); });
  if (!prompt) return nullptr;
  HWND box = ChildOfClass(prompt, "Edit");
  WaitFor([&] { return box && FocusOf(prompt) == box; }, 3000ms);
  return prompt;
}

HWND AskForPassword(const SaverProcess& saver) {
  PressKey(VK_SPACE);
  return WaitForPrompt(saver);
}

HWND StartAndAsk(SaverProcess& saver) {
  return StartSaver(saver) ? AskForPassword(saver) : nullptr;
}

HWND PromptUpOrAsk(const SaverProcess& saver) {
  return Prompts(saver.Id()).empty() ? AskForPassword(saver) : WaitForPrompt(saver);
}

void CloseWithPassword(SaverProcess& saver, const std::string& password) {
  HWND prompt = PromptUpOrAsk(saver);
  ASSERT_NE(prompt, nullptr) << "no prompt to type the password into";
  TypeText(password);
  PressKey(VK_RETURN);
  EXPECT_EQ(saver.WaitExit(5000ms), 0u) << "the right password did not close the saver";
}

bool NoPromptAfterAll(const SaverProcess& saver) {
  // Everything given to the saver is taken in once its picture has moved.
  // The span after that is the program's own: under Wine it takes the X
  // focus again through its carrier window about 100 ms after it took the
  // keyboard, and a key that comes in that moment reaches no window (seen
  // with the next case's key); nothing outside shows when that is over,
  // and the span keeps the next key clear of it. Under a window manager it
  // is also the time the X focus takes to come back.
  SaverCaughtUp();
  return !WaitFor([&] { return !Prompts(saver.Id()).empty(); }, 300ms);
}

HWND WaitForMessageBox(const SaverProcess& saver) {
  HWND box = WaitForOne([&] { return MessageBoxes(saver.Id()); });
  if (!box) return nullptr;
  WaitFor([&] { return IsChild(box, FocusOf(box)); }, 3000ms);
  return box;
}

void ExpectStillRunning(SaverProcess& saver) {
  EXPECT_TRUE(WaitFor([&] { return Prompts(saver.Id()).empty(); }, 3000ms)) << "prompt stays";
  EXPECT_TRUE(WaitFor([] { return !CursorShowing(); }, 3000ms)) << "cursor not hidden again";
  EXPECT_TRUE(WaitFor([&] { return MessageBoxes(saver.Id()).empty(); }, 3000ms))
      << "the message box stays";
  HWND window = FindVisibleWindow(kSaverTitle);
  // The prompt's loop is over once the saver's window takes input again:
  // until then a key for the saver is the prompt's to drop.
  EXPECT_TRUE(WaitFor([&] { return window && IsWindowEnabled(window); }, 3000ms))
      << "the saver's window stays disabled";
  EXPECT_TRUE(NoPromptAfterAll(saver)) << "a prompt came back without input";
  EXPECT_FALSE(saver.WaitExit(0ms)) << "the saver closed";
  EXPECT_FALSE(ScreenSaverActive());
  EXPECT_TRUE(WaitFor([&] { return window && GetForegroundWindow() == window; }, 3000ms))
      << "the saver did not get the keyboard back";
}

void ExpectPasswordStillRequired(SaverProcess& saver, const std::string& password) {
  HWND prompt = PromptUpOrAsk(saver);
  ASSERT_NE(prompt, nullptr) << "no prompt";
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == prompt; }, 3000ms))
      << "the prompt does not have the keyboard";
  TypeText("wrong");
  PressKey(VK_RETURN);
  ASSERT_NE(WaitForMessageBox(saver), nullptr) << "no message box after a wrong password";
  PressKey(VK_RETURN);
  ExpectStillRunning(saver);
  CloseWithPassword(saver, password);
  EXPECT_TRUE(ScreenSaverActive());
}

void PasswordRun::AnswerWrong(const SaverProcess& saver, HWND prompt, const char* typed) {
  TypeText(typed);
  PressKey(VK_RETURN);
  HWND box = WaitForMessageBox(saver);
  ASSERT_NE(box, nullptr) << "no message box after a wrong password";
  EXPECT_EQ(GetWindow(box, GW_OWNER), prompt);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return MessageBoxes(saver.Id()).empty(); }, 3000ms));
}

}  // namespace e2e
