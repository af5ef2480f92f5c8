#pragma once
// The pager block of the larger families: the six identification bytes of
// the paging operator the panel sends its pager messages through, at the
// parameter ee_spgr, and the operators whose parameters are known.
// Widget-free; the pager dialog shows it.
#include "core/param_dictionary.h"

#include <QString>
#include <span>

namespace zel {

inline constexpr int kPagerBlockBytes = 6;

struct PagerOperator {
    const char* name;       // 11 characters, padded with blanks
    const char* parameters; // 12 upper-case hexadecimal digits
};
// The known operators, entries 1..5 of the dialog's list (entry 0 is the
// user's own parameters).
std::span<const PagerOperator> KnownPagerOperators();
// The name of entry 0.
QString UserPagerName();
// The user's parameters before the dialog was ever filled.
inline constexpr const char* kDefaultUserPagerParameters = "00FF00FF00FF";

// The block as 12 upper-case hexadecimal digits.
QString PagerBlockText(const ParamDef& block);
// Stores 12 hexadecimal digits; a text of 11 characters or fewer stores
// nothing (false). Throws RangeError, before any byte is written, when the
// block lies outside the image.
bool WritePagerBlock(const ParamDef& block, const QString& digits);
// The list entry (1..5, the last that matches) whose parameters equal the
// text, else 0.
int PagerOperatorOf(const QString& parameters);

} // namespace zel
