#pragma once
// Data files: the 11,754-byte scrambled record of a data set (image, its
// reference copy, LCD keypad data, information text and a few texts), the
// older formats it converts from, the safe save with one backup, the test
// whether memory differs from the file, the scan of the data directory into
// PanelIdList and the re-scrambling of the data directory after a change of
// the main password. No widgets here.
#include "core/editor_services.h"
#include "platform/dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace zel {

// Current format, offsets in the record.
inline constexpr int kDataFileSize = 11754;
inline constexpr int kDfCheck = 0;
inline constexpr int kDfLcdData = 4;           // four KeypadImage blocks, 8192 bytes
inline constexpr int kDfLcdDataSize = 8192;
inline constexpr int kDfInfoText = 8196;       // 510 bytes
inline constexpr int kDfPanelData = 8706;      // 1024 bytes
inline constexpr int kDfPanelDataCopy = 9730;  // 1024 bytes
inline constexpr int kDfPhoneNumber = 10754;   // length byte + up to 16 characters
inline constexpr int kDfZolVersionText = 10771; // length byte + 4 characters
inline constexpr int kDfModuleTag = 10776;     // length byte + up to 7 characters
inline constexpr int kDfUnused = 10784;        // 970 bytes, kept as read

// Older formats, known by their size.
inline constexpr int kDosFileSize = 1536;
inline constexpr int kFormat3124Size = 3124;
inline constexpr int kFormat9730Size = 9730;
inline constexpr int kMaxDataFileBytes = 65535;
// Ten lines of 51-byte slots (length byte + up to 50 characters).
inline constexpr int kLineSlot = 51;
inline constexpr int kLineCount = 10;
inline constexpr int kLinesSize = kLineSlot * kLineCount; // 510
// Names of the 3124-byte format and of the names file: 26 slots of 61 bytes.
inline constexpr int kNameSlot = 61;
inline constexpr int kNameCount = 26;
inline constexpr int kNamesRecordSize = kNameSlot * kNameCount; // 1586
// Offsets of the 3124-byte and the DOS formats.
inline constexpr int kF3124Names = 4;
inline constexpr int kF3124Lines = 1590;
inline constexpr int kF3124Image = 2100;
inline constexpr int kDosLines = 2;
inline constexpr int kDosImage = 512;
// Offsets of the 9730-byte format (the same as the current one up to 9730).
inline constexpr int kF9730Lines = 8196;
inline constexpr int kF9730Image = 8706;

using DataFileBuffer = std::array<uint8_t, kDataFileSize>;

// The image of the open data file as the file commands build and read it.
extern DataFileBuffer DataFileImage;
// One entry per readable data file of a known type in the data directory:
// type (2 hex digits), 8 bytes from the panel-identifier offset (16 digits),
// 8 bytes from the computer-identifier offset (16 digits), the file name.
extern QStringList PanelIdList;
// The telephone number of the open data set (up to 16 characters).
extern QString PanelPhoneNumber;

// Reads a data file of any known size into destination (11,754 bytes) in the
// current layout. On False the destination is unchanged; with showMessages
// the reason is shown in an error box.
bool ReadDataFile(const QString& path, uint8_t* destination, const QString& key, bool showMessages);
// Packs a copy of the image under key and replaces the file safely: a
// temporary file in the same folder, flushed to disk, the old file kept as
// path + ".BAK", then renamed into place. The caller's image stays plain.
// False without the save right (silently) or when the write fails (with an
// error box); then the file and its backup are as they were.
bool WriteDataFile(const QString& path, const uint8_t* image, const QString& key);
// True when the file cannot be read or differs from the data in memory.
bool IsDataModified(const QString& path);
// Asks whether to save a changed data set (file name without folder, looked
// for in the open data set's folder); Yes when nothing had to be asked. A
// data set without a file (an empty name) is asked about when data were read
// into it from a panel or a keypad ("Zapisać odczytane dane na dysku?") or
// it differs from what "Nowy" made ("Zapisać zmiany do pliku?"): one
// question, whose Yes saves it as a file. A Yes whose save fails (the write
// error shown) or whose Save as is given up returns Cancel: the command that
// asked goes no further, and the data set and its changes stay.
MsgResult AskSaveChanges(const QString& fileName);
// Memory -> a data-file image: both panel images, the keypad data, the
// information text and the telephone number (all that Save writes but the
// header fields and the module tag).
void MemoryToImage(uint8_t* image);
// The data set "Nowy" (or a module's new data set) has just made, kept as
// it is: while the data set has no file, the save question compares memory
// with it. Forgotten by ResetGlobals.
void KeepNewDataSetImage();
// True when memory differs from the data set kept by KeepNewDataSetImage
// (false while none is kept).
bool IsNewDataSetModified();
void ForgetNewDataSetImage();
// Rebuilds the list (in practice PanelIdList) from the data directory.
void ScanDataDirectory(QStringList& list);
// Appends the entry of one data file (nothing when it cannot be read or is
// of a type that is not listed).
void BuildIdListEntry(QStringList& list, const QString& path);
// Re-packs every data file and monitoring-code file of the data directory
// (backups included) that opens under the old key or a built-in key, under
// the new key. All or nothing: when one of them cannot be rewritten (or
// cannot even be opened) the files already done get their former contents
// back, ok is false and why names the file and the reason. A file that no
// key opens is left as it is. On success recoded lists the files rewritten
// with their former contents, for UndoRescramble.
struct RescrambleResult {
    struct Done {
        QString path;
        QByteArray previous;
    };
    bool ok = true;
    QString why;
    std::vector<Done> recoded;
};
RescrambleResult RescrambleDataFiles(const QString& oldKey, const QString& newKey);
// Puts the former contents of the files of a re-coding back; false with the
// first file that could not be put back (in why) when any failed.
bool UndoRescramble(RescrambleResult& done, QString* why = nullptr);

// Conversion steps of the older formats.
void ConvertFormat3124(const uint8_t* record3124, uint8_t* layout9730);
void ConvertFormat9730(const uint8_t* layout9730, uint8_t* destination);
// The 26 name slots of a DOS data file's names file (cleared when absent).
void ReadNamesFile(const QString& dataFilePath, uint8_t* nameSlots);
void DecodeNamesRecord(const uint8_t* record, uint8_t* nameSlots);
// Path of the names file of a DOS data file: the file's extension replaced
// by "etk" (found whatever the case of its letters).
QString NamesFilePath(const QString& dataFilePath);

// The type a data-file image declares for the directory list: "VER." + two
// hexadecimal digits, "Zolv" (0x50 + the digit in byte 5), module tag
// "RBZ1.01" (225); 0 otherwise.
int ListedImageType(const uint8_t* image);
// The data-file name patterns: "*.C??" and, for the re-scrambling, its
// backups and the monitoring-code files ("*.prd" and their backups).
bool IsDataFileName(const QString& fileName);
bool IsDataFileBackupName(const QString& fileName);
bool IsMonitoringCodesFileName(const QString& fileName);
// Removes from the folder the temporaries that saves cut off by a crash or
// a kill left there for the program's own files (data files, backups,
// monitoring codes, event files); see platform/private_files.h.
int RemoveStaleDataTemporaries(const QString& folder);

// The data directory with its final "/" (DataDirectory, or the default data
// folder before the configuration has been read).
QString DataDirectoryPath();

// The folder (with a final "/") the open data set is read from and written
// to: ExternalDataFolder when set, else the data directory. Its event file
// lives there too.
QString OpenDataSetFolder();
// The open data set stops being its file's (a panel read that is not that
// file's panel): the file's name and folder go, and with them what only the
// file brought, cleared as New clears it: the information text, the LCD
// keypad data (the names of inputs, zones and outputs), the telephone number
// and the file's other fields, and the editors' information memos. An
// unnamed data set keeps what the user gave it.
void DetachDataSetFromFile();

// Tests: makes the next safe saves fail at one step, as a full disk or a
// refused rename would.
// With a file name only the saves of that file (name without folder) fail;
// with an error number the failing step gives that one (ENOSPC: the disk
// is full), else its own.
enum class SaveFault { None, TemporaryFile, Backup, Rename };
void SetSaveFaultForTests(SaveFault fault, const QString& onlyFileName = QString(), int error = 0);



} // namespace zel
