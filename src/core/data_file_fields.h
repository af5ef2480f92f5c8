#pragma once
// Short text fields of the data-file image (length byte + characters in
// Windows-1250): the Zol version text, the module tag, the telephone number.
#include <QString>
#include <cstdint>

namespace zel {

QString ImageZolVersionText(const uint8_t* image);
void SetImageZolVersionText(uint8_t* image, const QString& text);
QString ImageModuleTag(const uint8_t* image);
void SetImageModuleTag(uint8_t* image, const QString& tag);
QString ImagePhoneNumber(const uint8_t* image);
void SetImagePhoneNumber(uint8_t* image, const QString& number);

} // namespace zel
