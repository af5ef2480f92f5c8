#pragma once
// The slot of one upward interface: a lower layer owns the interface, a
// higher one implements it, and the program's wiring routine (app/wiring.cpp)
// binds it once at start-up. A call through a slot that is not bound is a
// programming error: it asserts in a debug build and writes a trace line
// ("<name> is not bound") otherwise, and the call is not made.
namespace zel {

void ReportUnbound(const char* interfaceName);

template <class T>
class HostSlot {
public:
    explicit constexpr HostSlot(const char* name) : name_(name) {}
    void Bind(T* host) { host_ = host; }
    bool Bound() const { return host_ != nullptr; }
    // The bound implementation; nullptr, reported, while none is bound.
    T* Get() const
    {
        if (!host_) ReportUnbound(name_);
        return host_;
    }

private:
    const char* name_;
    T* host_ = nullptr;
};

} // namespace zel
