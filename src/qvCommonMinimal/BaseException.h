#pragma once
// Root of the program's own exceptions. Making one logs its text and the call stack
// where it was made, and flushes the log, whether or not anybody catches it.

#include <exception>
#include <string>

namespace qv {

class BaseException : public std::exception {
public:
    explicit BaseException(std::string message);
    BaseException(const BaseException& other);  // copies log nothing
    BaseException& operator=(const BaseException& other) = default;
    ~BaseException() override;

    const char* what() const noexcept override;

private:
    std::string message_;
};

}  // namespace qv

// Declares an exception of the family that behaves exactly as its base.
#define QV_DECLARE_EXCEPTION(Name, Base)                                     \
    class Name : public Base {                                               \
    public:                                                                  \
        explicit Name(const std::string& message) : Base(message) {}         \
        explicit Name(const char* message) : Base(std::string(message)) {}   \
    }
