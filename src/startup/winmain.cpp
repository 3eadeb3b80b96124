// The entry point only hands over to the forms layer, which runs Main.
#include <windows.h>

#include "forms/app.h"
#include "startup/main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return forms::App::Run(instance, zimro::kAppTitle, &zimro::Main);
}
