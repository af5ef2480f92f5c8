#pragma once
// Definition files: the per-version adjustment of the parameter dictionary.
// A definition file is a panel memory listing whose every character is
// combined by exclusive-or with the format's key byte (line ends stay plain);
// its " ds " lines give the locations of the named fields.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace zel {

// Builds the dictionary of a panel type and applies its definition file.
// On success PanelType := type. On failure PanelType keeps its value,
// CommState := idle and the deferred error "Nie znaleziono pliku definicji
// centrali wersji " + HexText(type) is raised at once (for a type that has a
// file, followed by the file's path in quotes, the reason and a full stop).
bool LoadPanelDefinition(uint16_t type);

// Whether LoadPanelDefinition can take the type: a built-in table, or a
// definition file in the program's folder that reads through (*error: the
// system's reason when it does not; 0 for lines that are not a
// definition). Changes nothing.
bool PanelDefinitionAvailable(uint16_t type, int* error = nullptr);
// What LoadPanelDefinition raises for a type without a definition; error is
// the system's reason why its file did not read (0: none known; a file that
// is not there, or a folder, is told as such). CommState := idle, as a
// failed load leaves it.
void ReportMissingPanelDefinition(uint16_t type, int error = 0);
// The same message for a command refused before it changed anything, so
// that a connection or session it would have ended goes on: CommState is
// not touched.
void RefuseForMissingDefinition(uint16_t type, int error = 0);
// A command that is to load the type checks first: true when it can; false
// after RefuseForMissingDefinition has said why not.
bool PanelDefinitionReady(uint16_t type);

// Resets every dictionary entry to 1023, then sets the locations that the
// file names. False when the file cannot be opened or read (*error then
// holds the system's error number), or a location does not fit 16 bits
// (*error 0; the locations set so far stay).
bool ReadDefinitionFile(const QString& path, int* error = nullptr);

// The definition file of a panel type ("halk1.dfc" ...), empty when the type
// has none.
QString DefinitionFileName(uint16_t type);

// Developer tool: turns a plain memory listing into the source text of a
// built-in table, written to the listing's name + "#". False on a file error.
bool GenerateParamSource(const QString& listingFile);

// One stored line of a definition file from its plain text (no line end),
// and back. Each byte is combined with the profile's definition key byte.
QByteArray ScrambleDefinitionLine(const QByteArray& plainLine);
QByteArray UnscrambleDefinitionLine(const QByteArray& storedLine);

// After every load, successful or not, the shell is told
// (ShellHost::DefinitionLoaded): the session window, when it is showing,
// runs its show and activate handlers again so that its layout follows the
// new type.

} // namespace zel
