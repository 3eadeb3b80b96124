// The program's own ends for what the C++ runtime would otherwise report by
// throwing: running out of memory and a library precondition broken. Nothing
// in the program catches, so each would end the process anyway; ending it
// here keeps the unwinder, the exception classes and the demangler out of it.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "forms/command_line.h"
#include "startup/switches.h"

namespace {

// Exit codes: the system's own for memory that ran out, and for any other
// failure the one the C runtime's abort() gives.
constexpr UINT kOutOfMemory = 0xC0000017;  // STATUS_NO_MEMORY
constexpr UINT kRuntimeFailure = 3;

// Nothing here allocates. The full-screen run switched the system's saver
// activation off; it is switched back on as the saver's own close does, and
// the rest (windows, the hidden cursor) ends with the process.
[[noreturn]] void Fail(UINT code = kRuntimeFailure) {
  if (zimro::ParseSwitch(forms::ArgumentPart(GetCommandLineA())) == zimro::Mode::Saver)
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(-1), nullptr, 0);
  ExitProcess(code);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  Fail(kOutOfMemory);
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// The library's containers and strings call these on a size beyond their
// limit or a bad index; std::function on a call of an empty one.
namespace std {
void __throw_bad_alloc() { Fail(kOutOfMemory); }
void __throw_bad_array_new_length() { Fail(kOutOfMemory); }
void __throw_length_error(const char*) { Fail(); }
void __throw_logic_error(const char*) { Fail(); }
void __throw_out_of_range(const char*) { Fail(); }
void __throw_out_of_range_fmt(const char*, ...) { Fail(); }
void __throw_invalid_argument(const char*) { Fail(); }
void __throw_bad_function_call() { Fail(); }
void terminate() noexcept { Fail(); }
}  // namespace std

extern "C" void __cxa_pure_virtual() { Fail(); }
