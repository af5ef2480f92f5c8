#pragma once
// The information text of a data set as the editors' memo shows it. The
// text lives in InfoText from byte 1 (byte 0 stays zero) up to the first
// zero byte, at most 500 characters in Windows-1250 with CR LF line ends;
// data from the oldest whole-data format (a ".VDF" file) hold ten
// length-prefixed lines of up to 50 characters, 51 bytes apart.
// Widget-free.
#include <QString>

namespace zel {

inline constexpr int kInfoMemoLength = 500;

// The memo's text (lines joined by "\n") for the open data file's name.
QString InfoMemoText(const QString& dataFileName);
// InfoText := the memo's text ("\n" or CR LF line ends), at most 500
// characters counting each line end as two.
void StoreInfoMemo(const QString& memoText);
// The memo's length as InfoText counts it (line ends as two).
int InfoMemoLength(const QString& memoText);
// An edit of the memo from `before` to `after`: an inserted part with a
// character Windows-1250 cannot hold is refused (`before`); when `after` is
// longer than InfoText keeps and longer than `before`, the inserted part is
// cut to what fits; otherwise `after` unchanged.
QString FitInfoMemoEdit(const QString& before, const QString& after);

} // namespace zel
