#pragma once
// The "Plik" menu of the main window without its widgets: a new data set
// from a template, opening a data file (OpenDataFile), Save, Save as, the
// recent files and the import of old DOS data files. The main window's
// handlers call these; the editors and module windows are reached through
// core/editor_services.h. The open data set's names are core/globals.h.
#include "core/data_file_fields.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace zel {

// The three panel families for the display names of an edition.
enum class PanelFamily { Smallest, Middle, Largest };
// Display name of a family in this edition ("Zol", "Dax", "Halk" in "PL").
QString FamilyDisplayName(PanelFamily family);

// The mask of the save dialog: the data files, "<name>.C" + two hex digits
// (matched regardless of case), and not their backups ("<name>.C04.BAK").
inline constexpr const char* kDataFileMask = "*.c[0-9a-f][0-9a-f]";

// Data file and event file names of a data set of a type.
QString DataFileNameFor(const QString& name, int panelType);
QString EventFileNameFor(const QString& name, int panelType);

// The template of a new data set of a type ("halkv4.wzr" ...); empty for a
// type no template serves.
QString TemplateFileName(int panelType);
// The six header characters New writes before the template is read; empty
// for a type New does not make.
QString NewDataSetHeader(int tag);

// The receiver window's list before a command closes the window or opens a
// file over the list: its changes asked about once (AskBeforeListGoes of
// core/editor_services.h). True when there is no receiver window, or its
// list may go; a command asks this before it asks about the open data set,
// and closes the window with CloseReceiverAfterAsking once both let it go.
bool ReceiverListMayGo();
void CloseReceiverAfterAsking();
// Before a command replaces the open data set: the receiver window's list,
// then the data set (AskSaveChanges), asked about in that order; true when
// both may go (the command then closes the receiver window with
// CloseReceiverAfterAsking).
bool ReceiverListAndDataSetMayGo();

// A session with a panel runs on the open data set: its frames carry that
// data set's computer identifier. Before a command replaces the data set (or
// takes the session's line), the user is asked to end the session, and it is
// ended as he ends it (comm/engines.h, EndRunningSession); a dialled
// session's end is waited for (AwaitSessionEnd), so that the data set
// changes only once the session is over. True when no session runs or it has
// been ended; false when the user keeps it: the command is then not done.
bool SessionMayEndForNewData();

// New data set (HalkV4plus1Click): tag is the menu item's type. False when
// nothing was made (save question cancelled, a session kept, unknown type).
bool NewDataSet(int tag);

// Loads a data file and makes it the open data set; true on success. On
// failure the open data set stays as it was. A session running on the open
// data set is ended first, after asking (SessionMayEndForNewData); kept, the
// file is not opened.
bool OpenDataFile(const QString& path);

// A file to open, asked with the main window's open dialog OpenDialog1;
// empty when cancelled.
QString AskOpenFileName(const QString& title, const QString& filter, const QString& folder);

// Open (Otwrz1Click): the open dialog, then OpenDataFile.
void OpenCommand();
// The data set a file stands for: a backup's data file (".BAK" removed),
// otherwise the file itself. The recent-file list holds these.
QString DataSetPathOf(const QString& path);

// Save (Zapisz1Click): writes the open data set to its file. False when it
// has no name or the write failed (the failure has been shown).
bool SaveCommand();

// Save as (Zapiszjako1Click). True when the data set (or the receiver file)
// was written.
bool SaveAsCommand();
// Save as of the open data set, whether or not the receiver window shows
// (the save question's Yes for a data set without a file).
bool SaveDataSetAs();

// What the "Plik" menu shows when it opens (Plik1Click): the editors' memos
// are committed first.
struct FileMenuState {
    bool saveEnabled = false;
    QStringList recentCaptions; // "&1 : name" ..
    QStringList recentHints;    // full paths
    bool separatorVisible = false;
};
FileMenuState FileMenuOpens();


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

// Back to a fresh start (tests).
void ResetFileCommands();

} // namespace zel
