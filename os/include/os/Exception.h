// The error the OS services and the platform raise; its text is what the error report shows. The
// system's reason (for example "No space left on device"), when there is one, is kept beside the
// text for the log.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}

    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};
