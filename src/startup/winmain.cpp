// The entry point only hands over to the forms layer, which runs Main.
#include <windows.h>
#include <imm.h>

#include "forms/app.h"
#include "startup/main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Every text this program takes is a password, which no input method
  // composes (the system's own password boxes turn theirs off). Turned off
  // for the thread, it makes no input-method window, and the saver's first
  // activation starts none: under Wine that was about 10 ms of the start
  // before the saver's window reached the screen.
  ImmDisableIME(0);
  return forms::App::Run(instance, zimro::kAppTitle, &zimro::Main);
}
