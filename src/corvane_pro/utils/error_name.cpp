#include "corvane_pro/utils/error_name.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

// The Itanium C++ ABI's demangler: GCC and Clang have it, MSVC has neither it nor the need.
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define CORVANE_HAS_CXXABI 1
#endif

namespace corvane {

namespace {

// The type's name as written in the source: GCC and Clang give a mangled name; MSVC gives
// "class corvane::LiveScanError".
std::string readable_type_name(const char* raw) {
#ifdef CORVANE_HAS_CXXABI
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                           std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(raw);
#else
    std::string name = raw;
    for (const char* prefix : {"class ", "struct "}) {
        if (name.rfind(prefix, 0) == 0) return name.substr(std::char_traits<char>::length(prefix));
    }
    return name;
#endif
}

}  // namespace

std::string error_class_name(const std::exception& error) {
    std::string name = readable_type_name(typeid(error).name());
    // Drop namespace qualifiers, but only outside template arguments.
    const auto angle = name.find('<');
    const auto scope = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (scope != std::string::npos) name = name.substr(scope + 2);
    return name;
}

std::string error_message_or_class(const std::exception& error) {
    const std::string message = error.what();
    return message.empty() ? error_class_name(error) : message;
}

std::string error_traceback(const std::exception& error) { return error_class_name(error) + ": " + error.what(); }

}  // namespace corvane
