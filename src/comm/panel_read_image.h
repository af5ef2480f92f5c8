#pragma once
// The configuration bytes a read of the panel's memory gathers. The data set
// in memory takes them only when the read is whole: a read that fails, is
// cancelled, runs out of time or loses its port leaves PanelData and
// PanelDataCopy as they were, never half the panel's and half the old data
// set's.
#include "core/globals.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>

namespace zel {

class PanelReadImage {
public:
    // A new read: nothing gathered.
    void Begin();
    // n bytes of the panel's image from `at` (what lies outside the image is
    // dropped).
    void Store(int at, const uint8_t* data, int n);
    // The gathered bytes into PanelDataCopy and PanelData; where keepInData
    // says so, PanelData keeps its own byte. Nothing stays gathered.
    void Apply(const std::function<bool(int)>& keepInData = {});

private:
    std::array<uint8_t, kPanelDataSize> bytes_{};
    std::bitset<kPanelDataSize> got_;
};

} // namespace zel
