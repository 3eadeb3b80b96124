#pragma once
// The full-screen window of a "/s" run.
#include <memory>
#include <vector>

#include "forms/sprite.h"
#include "forms/timer.h"
#include "forms/form.h"
#include "forms/message_hook.h"
#include "forms/sprite.h"
#include "saver/pointer_rule.h"
#include "startup/pixel_rect.h"

namespace zimro {

// The saver window's title, which a second start looks for.
inline constexpr char kSaverTitle[] = "Screen Saver Main Form";

class MonitorCover;
class PassCheck;

class FrmSaver : public forms::Form {
 public:
  FrmSaver();
  ~FrmSaver() override;

  forms::Sprite picSaver;
  forms::Timer tmrSaver;

  // A pointer event at x, y (twips, virtual screen): records it or asks to
  // unload, by the rule that tells real movement from echoes.
  void PointerMovedTo(float x, float y);
  // Puts a black cover over every monitor but the one this window covers,
  // replacing the covers there were; none on a single-monitor desktop.
  // False when one could not be made (the look at the windows tries again).
  bool CoverOtherMonitors();
  // Puts a black cover over every strip that a panel reserves on any
  // monitor (none without panels), replacing those there were; and takes
  // them away.
  void CoverPanels();
  void UncoverPanels();
  // Loads the window and covers the screen with it: topmost, maximised and
  // shown, then set over the primary monitor whatever a window manager made
  // of that, with covers over the other monitors and the keyboard. False
  // when the window, its timer, its picture or a cover could not be made.
  [[nodiscard]] bool Cover();
  // True while the password prompt is up.
  bool PromptUp() const;
  // The one place that decides where the keyboard goes: the prompt or its
  // message box while they are up, the saver's window otherwise.
  void RetakeKeyboard();
  // RetakeKeyboard once the message being handled is done with; for a window
  // of the saver that was activated while the prompt is up. Taken back this
  // way at most every kKeyboardRetakeMs: two programs that each take the
  // keyboard back must not spin the machine; the look at the windows takes
  // it back at its own pace meanwhile.
  void RetakeKeyboardSoon();
  // The pointer over the saver or a cover while the cursor is hidden: no
  // shape is set; true when it is so.
  bool KeepCursorBare() const;

 protected:
  void Form_Load() override;
  forms::UnloadDecision Form_QueryUnload(forms::UnloadMode mode) override;
  void Form_Unload() override;
  // Someone else destroyed the window: the screen is covered again.
  void Form_Vanished() override;
  void Form_DblClick(const forms::MouseEvent&) override;
  void Form_Click() override;
  void Form_KeyDown(int keyCode, int shift) override;
  void Form_KeyPress(int keyAscii) override;
  void Form_MouseDown(const forms::MouseEvent&) override;
  void Form_MouseMove(const forms::MouseEvent& mouse) override;
  void Form_ActivateApp(bool active, DWORD otherThread) override;
  void Form_Activate(bool active) override;
  bool Form_DisplayChange() override;
  bool Form_QueryEndSession() override;
  bool Form_EndSession() override;
  bool Form_SetCursor() override;
  // The keyboard taken back, asked for by RetakeKeyboardSoon, and the
  // window that has it put on top.
  void Form_OwnRequest() override;
  bool Form_Filter(const forms::WindowMessage& message, LRESULT& result) override;
  void tmrSaver_Timer();
  // Puts back what another program changed of the window and the covers.
  void LookAfterCover();
  // Closes like any input once another program is in front after the
  // activation went; takes the keyboard back if nobody came.
  void SettleLostActivation();
  // The window the user answers while the prompt is up: the prompt's
  // message box while it is open, else the prompt; null with no prompt.
  HWND AnsweringWindow() const;
  // Keeps that window shown, on the screen, enabled and with the keyboard.
  void KeepAnswerable(HWND answering);
  // Puts the saver, its covers and then the answering window at the top of
  // the topmost band, when another program's window is above them or the
  // answering window is not on top; `always`, whether or not they are.
  void KeepOnTop(HWND answering, bool always = false);
  // Watches a window that waits for the user, from before it shows, for the
  // window manager's offer of the focus.
  void WatchForOffer(HWND window);
  // Puts the answering window into the topmost band again, once, when the
  // window manager has not offered it the focus a moment after it came up.
  void ReenterUnoffered(HWND answering, unsigned long now);

 private:
  PointerRecord lastMouse_;  // LastMouseX, LastMouseY
  // True while the closing gate waits for its password prompt.
  bool asking_ = false;
  PassCheck* prompt_ = nullptr;  // while the gate's prompt exists
  bool settingsRead_ = false;
  bool covering_ = false;        // set up over the screen, and guarded
  unsigned long lastRetake_ = 0;  // GetTickCount of the last take-back on a message
  // The activation went while nobody was in front yet, at that tick count.
  bool activationLost_ = false;
  unsigned long activationLostAt_ = 0;
  unsigned long lastRepair_ = 0;  // GetTickCount of the last look at the windows
  unsigned long lastRegionLook_ = 0;  // and of the last look at their regions
  unsigned long lastOrderLook_ = 0;   // and at their order
  PixelRect monitor_{};
  std::vector<std::unique_ptr<MonitorCover>> covers_;
  std::vector<std::unique_ptr<MonitorCover>> strips_;  // while the prompt is up
  // The window that waits for the user, watched for the window manager's
  // offer of the focus (Wine asks the window whether it wants it as for a
  // click on its menu bar); the prompt, watched for its box, which disables
  // it just before it shows; since when, whether it was offered the focus,
  // and whether it was put into the topmost band again.
  forms::MessageHook offerWatch_;
  forms::MessageHook boxWatch_;
  unsigned long watchedSince_ = 0;
  bool offered_ = false;
  bool reentered_ = false;
};

// What every end of a saver run undoes: the cursor back, the activation
// back on.
void RestoreAfterRun();
// The finishing step: RestoreAfterRun (given to the forms layer as its end
// step), and the end.
[[noreturn]] void Done();
// The end of a saver that could not cover the screen, or cover it again:
// RestoreAfterRun, and the end with kExitFormNotMade. No window of the
// saver is left (they go with the process), and nothing was behind a gate:
// a screen it could not cover was never closed.
[[noreturn]] void FailedToCover();

}  // namespace zimro
