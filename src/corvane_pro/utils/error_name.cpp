#include "corvane_pro/utils/error_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace corvane {

std::string error_class_name(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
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
