#pragma once
// A failed bound (an index outside PanelData, a value that does not fit):
// it ends the current operation; the application's event handler shows it
// in an error box. Never used for ordinary control flow.
#include <stdexcept>
#include <string>

namespace zel {

class RangeError : public std::runtime_error {
public:
    explicit RangeError(const std::string& what) : std::runtime_error(what) {}
};

// A field of a parameter the open version does not define: a control or
// grid cell that shows it is absent for that version (no error box).
class UndefinedFieldError : public RangeError {
public:
    explicit UndefinedFieldError(const std::string& what) : RangeError(what) {}
};

[[noreturn]] inline void ThrowRange(const char* what) { throw RangeError(what); }

} // namespace zel
