#pragma once
// A "/s" run behind a stored password: finding its prompt and message box,
// and the checks that the tests of its closing gate end with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

// The prompt: a visible captioned form of the saver's process with an empty
// title (the saver's own window has a title and no caption).
std::vector<HWND> Prompts(DWORD pid);
// The only window `list` gives, once it gives exactly one.
HWND WaitForOne(const std::function<std::vector<HWND>()>& list, Millis timeout = 5000ms,
                Millis step = 10ms);
// Top-level windows of the process and all their children.
int WindowCount(DWORD pid);
// How many characters have been typed into a box, as its line shows them
// on the screen: a password box gives no other program its text or length.
int TextLength(HWND box);
// How many mask characters a captured line of a box shows: one glyph,
// repeated at the same distance, after the box's margin.
int MaskCharacters(const Capture& line);
// Whether a message box has a line that reads `text`.
bool Says(HWND box, const char* text);

// The stored form of `password` and the system's flag.
void Protect(const std::string& password, const char* flag = "1");
// Starts "/s" and waits for its window to have the keyboard.
HWND StartSaver(SaverProcess& saver);
// Waits for the one prompt and for the caret in its box.
HWND WaitForPrompt(const SaverProcess& saver);
// A key for the running saver, and the prompt it opens (null for none).
HWND AskForPassword(const SaverProcess& saver);
// StartSaver, then AskForPassword.
HWND StartAndAsk(SaverProcess& saver);
// The prompt that is up, or else the one a key opens.
HWND PromptUpOrAsk(const SaverProcess& saver);
// The right password, typed into PromptUpOrAsk, ends the saver with code 0.
void CloseWithPassword(SaverProcess& saver, const std::string& password);
// No prompt is up once the saver has taken in all that it was given.
bool NoPromptAfterAll(const SaverProcess& saver);
// The one message box, once it has the keyboard.
HWND WaitForMessageBox(const SaverProcess& saver);
// After a prompt that did not accept: the saver runs on, its cursor hidden
// again, nothing of the prompt is left, and the saver has the keyboard back.
void ExpectStillRunning(SaverProcess& saver);

// The end of every attack: a prompt (the one still up, or one that the next
// key opens) refuses a wrong password and the saver runs on; `password` then
// closes it as usual.
void ExpectPasswordStillRequired(SaverProcess& saver, const std::string& password);

class PasswordRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSaverSettings();
    ParkCursor();
  }
  void TearDown() override { ResetSaverSettings(); }

  // A wrong answer: its message box, closed with Enter.
  static void AnswerWrong(const SaverProcess& saver, HWND prompt, const char* typed = "wrong");
};

}  // namespace e2e
