#pragma once
// The program's own exit codes (the forms layer's are in forms/app.h), in a
// header of their own that every subsystem may include.

namespace zimro {

// The exit code of "/c", "/a" and "/p" started while a full-screen saver
// runs: they show nothing (ERROR_BUSY).
inline constexpr unsigned kExitSaverRunning = 170;
// The exit code of a run whose form could not be made: a saver that could
// not cover the screen (its window, its timer, its picture or a cover over
// another monitor), a dialog or a preview that could not be shown.
inline constexpr int kExitFormNotMade = 7;

}  // namespace zimro
