#pragma once
// Identifiers of a panel and of the computer that services it, as the data
// image keeps them; their text forms, the acceptance test against factory
// defaults and the directory list, and fresh random identifiers. Also the
// tests whether a Halk panel's monitoring stations use the Telim format.
#include <QString>
#include <array>
#include <cstdint>

namespace zel {

enum class IdentifierKind { Computer, Panel, RadioController };

// The larger families (Halk, Dax) keep 3-byte identifiers; every other
// PanelType is treated as the Zol family (8 bytes).
bool HasShortIdentifiers(int panelType);
// Location and length of an identifier in the image of the open PanelType.
int IdentifierLocation(IdentifierKind kind);
int IdentifierLength(IdentifierKind kind);

// The stored form: the identifier's bytes as hexadecimal digits. A location
// outside the image throws RangeError.
QString IdentifierText(const std::array<uint8_t, 1024>& image, IdentifierKind kind);
// The typed form: for the larger families the two digits of each byte exchanged.
QString IdentifierTextSwapped(const std::array<uint8_t, 1024>& image, IdentifierKind kind);
// Exchanges the two characters of each of the first three pairs (larger
// families); the text unchanged for the Zol family.
QString SwapIdentifierDigits(const QString& text);
// Stores an identifier given in stored form into PanelData: exactly its own
// bytes (3 or 8), nothing of its neighbour. Throws RangeError, writing
// nothing, when any of its bytes lies outside the image.
void WriteIdentifier(IdentifierKind kind, const QString& text);

// Factory defaults refused by the acceptance test (first six characters).
inline constexpr const char* kFactoryComputerIds[] = {"B2D4F1", "E7A9C5"};
inline constexpr const char* kFactoryPanelIds[] = {"F8B3D0", "C6E0A4", "D9F2B7"};

// Computer: not a factory default. Panel: not a factory default and not the
// identifier of another data file of the directory list.
bool IsIdentifierAllowed(const QString& text, IdentifierKind kind);
// A random identifier of 6 digits (length 6) or 16 (any other length) that
// the acceptance test takes both as computer and as panel identifier.
QString RandomIdentifier(int length);

bool UsesTelimFormat();
bool Station1UsesTelim();
bool Station2UsesTelim();

} // namespace zel
