/*
 * Gathers panel bytes in a private buffer with one flag per byte, then copies the flagged ones
 * into the data set in one go.
 */
#include "comm/panel_read_image.h"

namespace zel {

void PanelReadImage::Begin()
{
    bytes_.fill(0);
    got_.reset();
}

void PanelReadImage::Store(int at, const uint8_t* data, int n)
{
    for (int i = 0; i < n; ++i) {
        const int p = at + i;
        if (p < 0 || p >= kPanelDataSize) continue;
        bytes_[size_t(p)] = data[i];
        got_.set(size_t(p));
    }
}

void PanelReadImage::Apply(const std::function<bool(int)>& keepInData)
{
    for (int p = 0; p < kPanelDataSize; ++p) {
        if (!got_[size_t(p)]) continue;
        PanelDataCopy[size_t(p)] = bytes_[size_t(p)];
        if (!keepInData || !keepInData(p)) PanelData[size_t(p)] = bytes_[size_t(p)];
    }
    // Without this, the next Apply would write these bytes again.
    Begin();
}

} // namespace zel
