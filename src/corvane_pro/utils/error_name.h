// Readable class names of errors, for crash boxes and log tracebacks. Any thread.
#pragma once

#include <exception>
#include <string>

namespace corvane {

// "LiveScanError" for corvane::LiveScanError, "runtime_error" for std::runtime_error.
std::string error_class_name(const std::exception& error);

// What a box says about an error: its message, or its class name when the message is empty.
std::string error_message_or_class(const std::exception& error);

// The traceback line of an error: "{class name}: {message}".
std::string error_traceback(const std::exception& error);

}  // namespace corvane
