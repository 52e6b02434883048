// The outcome of every operation of the program's core that can fail: success, or a failure with its
// reason, the file it concerns and a text that can be shown to the lecturer as it stands.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace os {

// A reason: an errno value (on every platform), a Windows error code (carried past the errno values by
// the Windows file), one of the program's own codes below, or 0 for success.
using Error = int;

// The program's own reasons, beyond the errno values; negative, so that they never clash with one.
constexpr Error notRegularFile = -1001;  // a folder, a named pipe or a device where a file belongs
constexpr Error symbolicLink = -1002;    // a link where a file is appended to
constexpr Error tooLarge = -1003;        // a file larger than the caller reads whole
constexpr Error lockedByAnother = -1004; // the appenders' lock, kept by another program past the wait
constexpr Error describedFailure = -1005;  // a failure that its own text tells (a file's contents, a change meanwhile)
constexpr Error cancelled = -1006;       // stopped by the lecturer before it was done

// A short text for a reason, in the platform's own words where it has them.
std::string errorText(Error error);

}  // namespace os

class [[nodiscard]] Status {
public:
    // Success.
    Status() = default;

    // A failure for the given reason, about file (a path or a file's name; empty when none is known).
    // The text, when given, is said instead of the reason's own.
    explicit Status(os::Error code, std::string file = {}, std::string text = {})
        : code_(code), file_(std::move(file)), text_(std::move(text)) {}

    // A failure that text tells, with no reason code of the operating system behind it.
    static Status described(std::string text, std::string file = {}) {
        return Status(os::describedFailure, std::move(file), std::move(text));
    }

    bool ok() const { return code_ == 0; }
    os::Error code() const { return code_; }
    const std::string& file() const { return file_; }

    // Why it failed, e.g. "Permission denied"; empty on success.
    std::string text() const { return ok() ? std::string() : !text_.empty() ? text_ : os::errorText(code_); }

    // The file and why, e.g. "studentList.txt: Permission denied", or the text alone when no file is known.
    std::string message() const { return file_.empty() ? text() : file_ + ": " + text(); }

    // The same failure said about file, for a caller that names the file otherwise than its callee did.
    Status about(std::string file) const& { return Status(code_, std::move(file), text_); }

    // Marks a failure that the caller deliberately lets pass (the next step reports it, or nothing
    // depends on it); the reason stands beside each call.
    void ignore() const {}

private:
    os::Error code_ = 0;
    std::string file_;
    std::string text_;
};

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) { assert(!status_.ok()); }

    bool ok() const { return status_.ok(); }
    const Status& status() const { return status_; }

    T& value() {
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

private:
    Status status_;
    std::optional<T> value_;
};
