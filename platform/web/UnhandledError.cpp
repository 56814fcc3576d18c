// The platform's report of an error that nothing in the program handles.
//
// WebAssembly as built here has no exception handling: nothing can catch, so a throw is the end
// of the module. The C++ runtime's throw lands here instead: the page is told what happened, in
// one line, and the module stops with a trap, which ends the call that threw. The page then stops
// ticking. The one error the animation can raise is its counter's overflow.

#include "CheckedInt16.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

extern "C" {

/// The page's: shows `message` (UTF-8, `size` bytes) as the reason the animation stopped.
__attribute__((import_module("tuvralin"), import_name("unhandled_error"))) void tuvralin_unhandled_error(
    const char* message, std::size_t size);

} // extern "C"

namespace {

// The message of the thrown object, for the kinds this program's code and its libraries throw;
// a type_info names the thrown object's exact type, so each is matched exactly.
template <typename... Kinds>
const char* MessageOf(const std::type_info& type, void* thrown)
{
    const char* message = nullptr;
    ((message == nullptr && type == typeid(Kinds) ? (message = static_cast<Kinds*>(thrown)->what()) : nullptr), ...);
    return message;
}

} // namespace

extern "C" {

// The thrown object is made in memory of its own, as the C++ ABI asks; it is never freed, since
// the module ends right after.
void* __cxa_allocate_exception(std::size_t size) noexcept  // NOLINT(bugprone-reserved-identifier)
{
    void* object = std::malloc(size);
    if (object == nullptr)
        __builtin_trap();
    return object;
}

[[noreturn]] void __cxa_throw(void* thrown, std::type_info* type, void (*)(void*))  // NOLINT(bugprone-reserved-identifier)
{
    const char* message =
        MessageOf<tuvralin::OverflowError, std::overflow_error, std::underflow_error, std::range_error,
                  std::runtime_error, std::length_error, std::out_of_range, std::invalid_argument,
                  std::domain_error, std::logic_error, std::bad_array_new_length, std::bad_alloc, std::exception>(
            *type, thrown);
    const std::string_view text = message != nullptr ? message : "an error of a kind the page cannot name";
    tuvralin_unhandled_error(text.data(), text.size());
    __builtin_trap();
}

} // extern "C"
