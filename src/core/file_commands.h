#pragma once
// The "Plik" menu of the main window without its widgets: a new data set
// from a template, opening a data file (OpenDataFile), Save, Save as, the
// recent files and the import of old DOS data files. The main window's
// handlers call these; dialogs and the windows that are not editors are
// reached through CommandShell(), the editors and module windows through
// editor_services.h.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace zel {

// Name of the open data file without folder; empty for a new data set.
extern QString DataFileName;
// Folder (with a final "/") of a data set opened or saved outside the data
// directory; empty when it lives in the data directory.
extern QString ExternalDataFolder;
// Event file of the open data set: name + ".E" + PanelType in two hex digits.
extern QString EventFileName;
// The folder (with a final "/") the open data set is read from and written
// to: ExternalDataFolder when set, else the data directory. Its event file
// lives there too.
QString OpenDataSetFolder();

// What the command logic asks of the main window, of the dialogs and of the
// windows that are not editors. The main window fills it; a missing entry
// does nothing (a missing dialog counts as cancelled).
struct CommandShellTable {
    // File dialogs. The filter is "description|mask|description|mask...".
    // They return the chosen full path, empty on cancel.
    std::function<QString(const QString& title, const QString& filter, const QString& folder)> GetOpenFileName;
    std::function<QString(const QString& title, const QString& filter, const QString& folder,
                          const QString& proposedName)>
        GetSaveFileName;
    std::function<QString(const QString& title)> BrowseForFolder;

    // Event list window (created on first use, only hidden when closed).
    std::function<void()> ShowEventList;
    std::function<void()> CloseEventList;
    std::function<bool()> EventListShowing;
    std::function<void()> ReloadEventList;

    // Status bar, panel 1: the version text of the open data.
    std::function<void(const QString&)> SetStatusVersionText;
    std::function<QString()> StatusVersionText;

    // Hex view: refresh of the parameter-name column (and of the visible
    // rows when it shows).
    std::function<void()> RefreshHexView;
};
CommandShellTable& CommandShell();

// The three panel families for the display names of an edition.
enum class PanelFamily { Smallest, Middle, Largest };
// Display name of a family in this edition ("Zol", "Dax", "Halk" in "PL").
QString FamilyDisplayName(PanelFamily family);

// Fields of the data-file image the commands use.
QString ImageZolVersionText(const uint8_t* image);
void SetImageZolVersionText(uint8_t* image, const QString& text);
QString ImageModuleTag(const uint8_t* image);
void SetImageModuleTag(uint8_t* image, const QString& tag);
QString ImagePhoneNumber(const uint8_t* image);
void SetImagePhoneNumber(uint8_t* image, const QString& number);

// Data file and event file names of a data set of a type.
QString DataFileNameFor(const QString& name, int panelType);
QString EventFileNameFor(const QString& name, int panelType);

// The template of a new data set of a type ("halkv4.wzr" ...); empty for a
// type no template serves.
QString TemplateFileName(int panelType);
// The six header characters New writes before the template is read; empty
// for a type New does not make.
QString NewDataSetHeader(int tag);

// New data set (HalkV4plus1Click): tag is the menu item's type. False when
// nothing was made (save question cancelled, unknown type).
bool NewDataSet(int tag);

// Loads a data file and makes it the open data set; true on success. On
// failure the open data set stays as it was.
bool OpenDataFile(const QString& path);

// Open (Otwrz1Click): the open dialog, then OpenDataFile.
void OpenCommand();

// Save (Zapisz1Click): writes the open data set to its file. False when it
// has no name or the write failed (the failure has been shown).
bool SaveCommand();

// Save as (Zapiszjako1Click). True when the data set (or the receiver file)
// was written.
bool SaveAsCommand();

// What the "Plik" menu shows when it opens (Plik1Click): the editors' memos
// are committed first.
struct FileMenuState {
    bool saveEnabled = false;
    QStringList recentCaptions; // "&1 : name" ..
    QStringList recentHints;    // full paths
    bool separatorVisible = false;
};
FileMenuState FileMenuOpens();

// Commits the information memo of every panel editor that exists.
void CommitEditorMemos();
// Clears the information memo of every panel editor that exists.
void ClearEditorMemos();

// Recent file (f1Click): index 0..5 in RecentFiles.
void OpenRecentFile(int index);

// DOS import (ImportujdaneDOS1Click): asks for the folder, converts every
// "*.vdf" there, reports the count.
void ImportDosCommand();
// The conversion of one folder; returns the number of files written.
int ImportDosFolder(const QString& folder);
// The data-set name a DOS file's first information line gives; empty when
// nothing usable is left of it.
QString DosDataSetName(const QByteArray& firstLine);

// Whether two folders are the same (both as absolute paths, final "/" ignored).
bool SameFolder(const QString& a, const QString& b);

// Registers the file commands with the data-file unit (open file name and
// folder, the save and memo-commit steps of the save question). Called at
// start-up.
void RegisterFileCommands();

// Back to a fresh start (tests).
void ResetFileCommands();

} // namespace zel
