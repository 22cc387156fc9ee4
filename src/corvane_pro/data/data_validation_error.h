// The one error type of the morning intelligence providers. Its message is the text the main
// window shows on its error state screen. Any thread.
#pragma once

#include <stdexcept>

namespace corvane {

class DataValidationError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace corvane
