// The device identifier the acceptance record carries: a stable identifier of this computer.
// It is derived from the operating system's machine identifier through a one-way hash, so the
// record never holds the raw machine ID. Any thread.
#pragma once

#include <string>

namespace corvane {

// The identifier of this computer, 36 characters in the UUID layout
// ("3f0c8a52-9d1e-4b7a-8c25-6e2f0d4b91a7"); the same on every call and every run.
std::string device_identifier();

// The identifier derived from a given machine identifier (empty when there is none).
std::string device_identifier_from(const std::string& machine_id);

}  // namespace corvane
