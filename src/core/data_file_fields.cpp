/*
 * Gives access to three short texts in a caller's data-file image; each getter and setter only
 * picks an offset and a limit for one shared reader or writer.
 */
#include "core/data_file_fields.h"

#include "core/data_files.h"
#include "core/my_tools.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace zel {

namespace {

// The limits leave out the length byte, so the fields take 17, 5 and 8 bytes.
constexpr int kPhoneNumberMax = 16;
constexpr int kZolVersionTextMax = 4;
constexpr int kModuleTagMax = 7;

QString ShortText(const uint8_t* field, int maxLength)
{
    // A length byte above the limit, say 200 in a 16-character field, is cut to 16, so a damaged
    // image cannot make the read run into neighbouring data.
    const int n = std::min<int>(field[0], maxLength);
    return Cp1250ToUnicode(QByteArray(reinterpret_cast<const char*>(field + 1), n));
}

void SetShortText(uint8_t* field, int maxLength, const QString& text)
{
    const QByteArray bytes = UnicodeToCp1250(text).left(maxLength);
    // Clears the length byte and the whole field, so a shorter text leaves no tail of the old one.
    std::memset(field, 0, size_t(maxLength) + 1);
    field[0] = uint8_t(bytes.size());
    std::memcpy(field + 1, bytes.constData(), size_t(bytes.size()));
}

} // namespace

QString ImageZolVersionText(const uint8_t* image) { return ShortText(image + kDfZolVersionText, kZolVersionTextMax); }
void SetImageZolVersionText(uint8_t* image, const QString& text)
{
    SetShortText(image + kDfZolVersionText, kZolVersionTextMax, text);
}
QString ImageModuleTag(const uint8_t* image) { return ShortText(image + kDfModuleTag, kModuleTagMax); }
void SetImageModuleTag(uint8_t* image, const QString& tag) { SetShortText(image + kDfModuleTag, kModuleTagMax, tag); }
QString ImagePhoneNumber(const uint8_t* image) { return ShortText(image + kDfPhoneNumber, kPhoneNumberMax); }
void SetImagePhoneNumber(uint8_t* image, const QString& number)
{
    SetShortText(image + kDfPhoneNumber, kPhoneNumberMax, number);
}

} // namespace zel
