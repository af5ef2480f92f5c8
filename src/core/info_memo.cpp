/*
 * Moves the information text between the InfoText bytes and the memo, which uses "\n" line ends.
 * Lengths are counted on the CR LF form, so InfoMemoLength, FitInfoMemoEdit and StoreInfoMemo
 * agree on the limit. FitInfoMemoEdit trims an edit while typing, and StoreInfoMemo cuts once more
 * when saving.
 */
#include "core/info_memo.h"

#include "core/globals.h"
#include "core/my_tools.h"

#include <QStringList>

namespace zel {

namespace {

constexpr int kOldLineCount = 10;
constexpr int kOldLineSlot = 51;
constexpr int kOldLineLength = 50;

QString WithCrLf(const QString& memoText)
{
    QString t = memoText;
    // Existing CR LF pairs are reduced first; otherwise their "\n" would turn into CR CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

// The first 500 characters of a CR LF text, never half a line end.
QString CutCrLf(const QString& crlf)
{
    QString t = crlf.left(kInfoMemoLength);
    // If character 500 is the CR of a pair, it is dropped and 499 characters remain.
    if (t.endsWith(u'\r') && crlf.size() > t.size() && crlf[t.size()] == u'\n') t.chop(1);
    return t;
}

} // namespace

QString InfoMemoText(const QString& dataFileName)
{
    if (dataFileName.toUpper().contains(QStringLiteral(".VDF"))) {
        QStringList lines;
        for (int k = 0; k < kOldLineCount; ++k) {
            const int at = kOldLineSlot * k;
            // The stored length is capped so that a larger value cannot read into the next slot.
            const int n = std::min<int>(InfoText[size_t(at)], kOldLineLength);
            lines << Cp1250ToUnicode(QByteArray(reinterpret_cast<const char*>(InfoText.data()) + at + 1, n));
        }
        return lines.join(u'\n');
    }
    QByteArray bytes;
    for (int i = 1; i <= kInfoMemoLength && InfoText[size_t(i)] != 0; ++i) bytes += char(InfoText[size_t(i)]);
    QString text = Cp1250ToUnicode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

int InfoMemoLength(const QString& memoText) { return int(WithCrLf(memoText).size()); }

QString FitInfoMemoEdit(const QString& before, const QString& after)
{
    // The inserted part lies between the common start and the common end.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    qsizetype suffix = 0;
    // The suffix may not overlap the prefix: from "aa" to "aaa" the prefix is 2, the suffix 0 and
    // the insertion one "a".
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    // InfoText is Windows-1250: an insertion with a character it cannot
    // hold is refused whole.
    if (!TextHeld(inserted, Cp1250Holds)) return before;
    const int length = InfoMemoLength(after);
    // An edit that does not lengthen the text passes even above the limit, so an overlong text can
    // be shortened step by step.
    if (length <= kInfoMemoLength || length <= InfoMemoLength(before)) return after;
    const QString head = after.left(prefix), tail = after.right(suffix);
    // A first cut by plain characters, refined below because line ends count double. With 495
    // used, "ab\ncd" has five characters but counts six, so "d" goes too.
    inserted = inserted.left(std::max(0, kInfoMemoLength - InfoMemoLength(head + tail)));
    while (!inserted.isEmpty() && InfoMemoLength(head + inserted + tail) > kInfoMemoLength) inserted.chop(1);
    return head + inserted + tail;
}

void StoreInfoMemo(const QString& memoText)
{
    InfoText.fill(0);
    const QByteArray bytes = UnicodeToCp1250(CutCrLf(WithCrLf(memoText)));
    for (int i = 0; i < bytes.size() && i < kInfoMemoLength; ++i) InfoText[size_t(i + 1)] = uint8_t(bytes[i]);
}

} // namespace zel
