#include "core/data_files.h"

#include "core/command_rights.h"
#include "core/config.h"
#include "core/data_file_fields.h"
#include "core/file_errors.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/panel_families.h"
#include "core/record_scrambler.h"
#include "core/runtime_text_ids.h"
#include "core/shell_host.h"
#include "core/string_table.h"
#include "platform/folders.h"
#include "platform/private_files.h"
#include "platform/screen.h"
#include "platform/sounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

DataFileBuffer DataFileImage{};
QStringList PanelIdList;
QString PanelPhoneNumber;

namespace {

SaveFault g_saveFault = SaveFault::None;
QString g_saveFaultFile; // only saves of this file name fail; empty: every save
int g_saveFaultError = 0; // the error number the failing step gives; 0: its own

// With an error number its reason follows the text.
void FileError(bool show, const QString& text, const QString& path, int error = 0)
{
    if (show) ShowMessage(MsgKind::Error, FileErrorText(text, path, error, FileOperation::Read));
}

// Unpacks a copy of the file's bytes under one key into work; a key the
// record format cannot take simply does not fit.
bool TryUnpack(const QByteArray& bytes, uint8_t* work, const QString& key)
{
    const QByteArray k = UnicodeToCp1250(key);
    if (k.size() < kMinKeyLength || k.size() > kMaxKeyLength) return false;
    std::memcpy(work, bytes.constData(), size_t(bytes.size()));
    return UnpackRecordBytes(work, int(bytes.size()), k);
}

// The keys a file of this size may be packed under, in the order they are tried.
QStringList KeysForSize(int size, const QString& key)
{
    QStringList keys{key, Profile().defaultMainPassword};
    if (size == kDataFileSize) keys << Profile().dataFileFallbackKey;
    return keys;
}

// Replaces the file at path by the bytes without a moment in which neither
// the old nor the new contents exist. With keepBackup the old file becomes
// path + ".BAK" (the one backup) before the new one takes its name. With
// sweep, the temporaries an interrupted save of this file left are removed
// first (a walk over the whole folder has swept them already).
// On failure *error (when given) holds the errno of the step that failed,
// and *atBackup whether it was the backup's (its name, not the file's).
enum class Sweep { No, Yes };
bool SafeReplaceFile(const QString& path, const uint8_t* data, int n, bool keepBackup, Sweep sweep, int* error = nullptr,
                     bool* atBackup = nullptr)
{
    if (atBackup) *atBackup = false;
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    const QString name = info.fileName();
    const SaveFault fault = g_saveFaultFile.isEmpty() || g_saveFaultFile == name ? g_saveFault : SaveFault::None;
    int ignored = 0;
    int& err = error ? *error : ignored;
    err = 0;
    if (sweep == Sweep::Yes) {
        RemoveStaleTemporaries(dir, [&](const QString& owner) {
            return owner == name || owner == name + QStringLiteral(".BAK");
        });
    }
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    if (fault == SaveFault::TemporaryFile) {
        err = g_saveFaultError ? g_saveFaultError : EACCES; // as a folder that may not be written
        return false;
    }
    PrivateTemporary tmp(path);
    if (!tmp.WriteAndSync(reinterpret_cast<const char*>(data), size_t(n))) {
        err = tmp.Error() ? tmp.Error() : EIO;
        return false;
    }

    struct stat st {};
    const QByteArray backup = target + ".BAK";
    // What the backup name held before, to put back should the last step
    // fail. Links of the save are named after its temporary and removed
    // before it, so that one outliving it is always stale.
    QByteArray oldBackup;
    bool hadBackup = false;
    bool backupMade = false;
    std::optional<PrivateTemporary> copy;
    if (keepBackup && ::lstat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            err = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
            return false;
        }
        // The previous version goes to a name of its own first, so that the
        // old backup is only replaced by a complete one.
        QByteArray previous = tmp.Name() + ".b";
        bool kept = ::link(target.constData(), previous.constData()) == 0;
        int keptError = 0; // why the previous version could not be kept
        if (!kept) {
            QFile old(info.absoluteFilePath());
            errno = 0;
            if (old.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = old.readAll();
                old.close();
                copy.emplace(path);
                if (bytes.size() == old.size() && copy->WriteAndSync(bytes.constData(), size_t(bytes.size()))) {
                    previous = copy->Name();
                    kept = true;
                } else {
                    keptError = copy->Error() ? copy->Error() : EIO;
                }
            } else {
                keptError = errno ? errno : EACCES;
            }
        }
        struct stat bst {};
        hadBackup = ::lstat(backup.constData(), &bst) == 0;
        if (hadBackup && S_ISREG(bst.st_mode)) {
            oldBackup = tmp.Name() + ".o";
            if (::link(backup.constData(), oldBackup.constData()) != 0) oldBackup.clear();
        }
        errno = 0;
        const bool faulted = fault == SaveFault::Backup;
        if (!kept || faulted || ::rename(previous.constData(), backup.constData()) != 0) {
            err = !kept ? keptError : faulted ? (g_saveFaultError ? g_saveFaultError : EIO) : errno ? errno : EIO;
            if (atBackup) *atBackup = kept && !faulted;
            if (kept && !copy) ::unlink(previous.constData());
            if (!oldBackup.isEmpty()) ::unlink(oldBackup.constData());
            return false;
        }
        if (copy) copy->Release();
        // A backup that already was the same file leaves the rename nothing to do.
        else ::unlink(previous.constData());
        backupMade = true;
    }
    errno = 0;
    if (fault == SaveFault::Rename || ::rename(tmp.Name().constData(), target.constData()) != 0) {
        err = fault == SaveFault::Rename && g_saveFaultError ? g_saveFaultError : errno ? errno : EIO;
        // The backup is put back while the temporary still stands.
        if (backupMade) {
            if (!oldBackup.isEmpty()) ::rename(oldBackup.constData(), backup.constData());
            else if (!hadBackup) ::unlink(backup.constData());
        }
        return false;
    }
    tmp.Release();
    if (!oldBackup.isEmpty()) ::unlink(oldBackup.constData());
    SyncFolder(dir);
    return true;
}

const QRegularExpression& DataFilePattern()
{
    static const QRegularExpression re(QStringLiteral("^.*\\.C..$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& BackupPattern()
{
    static const QRegularExpression re(QStringLiteral("^.*\\.C..\\.BAK$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Monitoring-code files: data files of the same format under ".prd".
const QRegularExpression& MonitoringCodesPattern()
{
    static const QRegularExpression re(QStringLiteral("^.*\\.prd(\\.BAK)?$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Event files of the data sets ("N.E" + the type in two hex digits, and
// the one of an unnamed data set).
bool IsEventFileName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^.*\\.E[0-9A-F]{2}$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch() || name == QStringLiteral("tmp.ev");
}

// The files of the data directory the program writes itself: only their
// temporaries are ever swept away.
bool IsOwnDataDirectoryFile(const QString& name)
{
    return IsDataFileName(name) || IsDataFileBackupName(name) || IsMonitoringCodesFileName(name) ||
           IsEventFileName(name);
}

QString FolderWithSlash(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    return dir;
}

QString TextOfField(const uint8_t* field, int maxLength)
{
    const int n = std::min<int>(field[0], maxLength);
    return Cp1250ToUnicode(QByteArray(reinterpret_cast<const char*>(field + 1), n));
}

} // namespace

// --- hooks ------------------------------------------------------------------

QString DataDirectoryPath()
{
    return FolderWithSlash(DataDirectory.isEmpty() ? DefaultDataFolder() : DataDirectory);
}

QString OpenDataSetFolder()
{
    return ExternalDataFolder.isEmpty() ? DataDirectoryPath() : FolderWithSlash(ExternalDataFolder);
}

void SetSaveFaultForTests(SaveFault fault, const QString& onlyFileName, int error)
{
    g_saveFault = fault;
    g_saveFaultFile = fault == SaveFault::None ? QString() : onlyFileName;
    g_saveFaultError = fault == SaveFault::None ? 0 : error;
}


void DetachDataSetFromFile()
{
    if (DataFileName.isEmpty()) return;
    DataFileName.clear();
    ExternalDataFolder.clear();
    for (auto& block : LcdData) block.fill(0);
    InfoText.fill(0);
    DataFileImage.fill(0);
    PanelPhoneNumber.clear();
    ClearEditorMemos();
}

// --- names and patterns ---------------------------------------------------

bool IsDataFileName(const QString& fileName) { return DataFilePattern().match(fileName).hasMatch(); }
bool IsDataFileBackupName(const QString& fileName) { return BackupPattern().match(fileName).hasMatch(); }
bool IsMonitoringCodesFileName(const QString& fileName)
{
    return MonitoringCodesPattern().match(fileName).hasMatch();
}

int RemoveStaleDataTemporaries(const QString& folder)
{
    return RemoveStaleTemporaries(folder, IsOwnDataDirectoryFile);
}

QString NamesFilePath(const QString& dataFilePath)
{
    const QFileInfo info(dataFilePath);
    const QString name = info.fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString wanted = base + QStringLiteral(".etk");
    QString folder = dataFilePath.left(dataFilePath.size() - name.size());
    const QString exact = folder + wanted;
    if (QFileInfo::exists(exact)) return exact;
    // DOS files come in upper case: find the names file whatever its case.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) return folder + entry;
    }
    return exact;
}

// --- conversions ----------------------------------------------------------

void DecodeNamesRecord(const uint8_t* record, uint8_t* nameSlots)
{
    for (int s = 0; s < kNameCount; ++s) {
        const uint8_t* in = record + s * kNameSlot;
        uint8_t* out = nameSlots + s * kNameSlot;
        out[0] = in[0];
        for (int i = 1; i < kNameSlot; ++i) out[i] = uint8_t(~in[i]);
    }
}

void ReadNamesFile(const QString& dataFilePath, uint8_t* nameSlots)
{
    std::memset(nameSlots, 0, kNamesRecordSize);
    const QString path = NamesFilePath(dataFilePath);
    if (path.contains(QStringLiteral("BEZNAZWY."), Qt::CaseInsensitive)) return;
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.read(kNamesRecordSize);
    if (bytes.size() != kNamesRecordSize) return;
    DecodeNamesRecord(reinterpret_cast<const uint8_t*>(bytes.constData()), nameSlots);
}

void ConvertFormat3124(const uint8_t* record3124, uint8_t* layout9730)
{
    std::memset(layout9730, 0, kFormat9730Size);
    std::memcpy(layout9730 + kF9730Image, record3124 + kF3124Image, kPanelDataSize);
    std::memcpy(layout9730 + kF9730Lines, record3124 + kF3124Lines, kLinesSize);
    uint8_t* keypad = layout9730 + kDfLcdData; // the first KeypadImage
    for (int i = 0; i < kNameCount; ++i) {
        const uint8_t* slot = record3124 + kF3124Names + i * kNameSlot;
        int field;
        if (i < 16) field = LcdInputNamesOffset + 16 * i;
        else if (i < 20) field = LcdZoneNamesOffset + 16 * (i - 16);
        else field = LcdOutputNamesOffset + 16 * (i - 20);
        const int n = std::min<int>({slot[0], kNameSlot - 1, 16});
        std::memcpy(keypad + field, slot + 1, size_t(n));
    }
}

void ConvertFormat9730(const uint8_t* layout9730, uint8_t* destination)
{
    std::memset(destination, 0, kDataFileSize);
    std::memcpy(destination + kDfPanelData, layout9730 + kF9730Image, kPanelDataSize);
    std::memcpy(destination + kDfPanelDataCopy, layout9730 + kF9730Image, kPanelDataSize);
    std::memcpy(destination + kDfInfoText, layout9730 + kF9730Lines, 9 * kLineSlot);
    const uint8_t* line10 = layout9730 + kF9730Lines + 9 * kLineSlot;
    const int n = std::min<int>({line10[0], kLineSlot - 1, 16});
    destination[kDfPhoneNumber] = uint8_t(n);
    std::memcpy(destination + kDfPhoneNumber + 1, line10 + 1, size_t(n));
    std::memcpy(destination + kDfLcdData, layout9730 + kDfLcdData, kDfLcdDataSize);
}

// --- reading --------------------------------------------------------------

bool ReadDataFile(const QString& path, uint8_t* destination, const QString& key, bool showMessages)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        FileError(showMessages, LoadStr(kFileNotFoundText), path);
        return false;
    }
    QFile f(path);
    if (info.isDir()) {
        FileError(showMessages, LoadStr(kFileNotOpenedText), path, EISDIR);
        return false;
    }
    errno = 0;
    if (!info.isFile() || info.size() > kMaxDataFileBytes || !f.open(QIODevice::ReadOnly)) {
        // Too big for a data file: said so; a file of another kind (a
        // device, a pipe) has no reason of the system's to tell.
        const int error = !info.isFile() ? 0 : info.size() > kMaxDataFileBytes ? EFBIG : FileErrorNumber(f);
        FileError(showMessages, LoadStr(kFileNotOpenedText), path, error);
        return false;
    }
    const qint64 size = f.size();
    if (size > kMaxDataFileBytes) {
        FileError(showMessages, LoadStr(kFileNotOpenedText), path, EFBIG);
        return false;
    }
    errno = 0;
    const QByteArray bytes = f.read(size);
    if (bytes.size() != size || f.error() != QFileDevice::NoError) {
        FileError(showMessages, LoadStr(kFileReadErrorText), path, f.error() != QFileDevice::NoError ? FileErrorNumber(f) : 0);
        return false;
    }
    f.close();

    // Everything is done in a work image; the destination changes only on success.
    DataFileBuffer result{};
    bool ok = false;
    std::vector<uint8_t> work(size_t(std::max<qint64>(size, 1)));
    switch (int(size)) {
    case kDosFileSize: {
        std::array<uint8_t, kFormat3124Size> rec{};
        const auto* dos = reinterpret_cast<const uint8_t*>(bytes.constData());
        std::memcpy(rec.data() + kF3124Lines, dos + kDosLines, kLinesSize);
        std::memcpy(rec.data() + kF3124Image, dos + kDosImage, kPanelDataSize);
        ReadNamesFile(path, rec.data() + kF3124Names);
        std::array<uint8_t, kFormat9730Size> mid{};
        ConvertFormat3124(rec.data(), mid.data());
        ConvertFormat9730(mid.data(), result.data());
        ok = true;
        break;
    }
    case kFormat3124Size:
    case kFormat9730Size:
    case kDataFileSize:
        for (const QString& k : KeysForSize(int(size), key)) {
            if (TryUnpack(bytes, work.data(), k)) {
                ok = true;
                break;
            }
        }
        if (!ok) break;
        if (size == kFormat3124Size) {
            std::array<uint8_t, kFormat9730Size> mid{};
            ConvertFormat3124(work.data(), mid.data());
            ConvertFormat9730(mid.data(), result.data());
        } else if (size == kFormat9730Size) {
            ConvertFormat9730(work.data(), result.data());
        } else {
            std::memcpy(result.data(), work.data(), kDataFileSize);
        }
        break;
    default:
        break;
    }
    if (!ok) {
        if (showMessages) {
            PlaySoundOrBeep(QStringLiteral("Ding"));
            ShowMessage(MsgKind::Error, LoadStr(kDataUnreadableText));
        }
        return false;
    }
    std::memcpy(destination, result.data(), kDataFileSize);
    return true;
}

// --- writing --------------------------------------------------------------

bool WriteDataFile(const QString& path, const uint8_t* image, const QString& key)
{
    DataFileBuffer work;
    std::memcpy(work.data(), image, kDataFileSize);
    const bool allowed = UserMayRun(UserCommand::Save);
    if (!allowed) return false;
    // A key the scrambler refuses has been reported by it; the record is
    // still plain and must not reach the disk.
    if (!PackRecord(work.data(), kDataFileSize, key)) return false;
    int error = 0;
    bool atBackup = false;
    if (!SafeReplaceFile(path, work.data(), kDataFileSize, true, Sweep::Yes, &error, &atBackup)) {
        // A backup name taken (by a folder) is named itself.
        const QString failed = atBackup ? path + QStringLiteral(".BAK") : path;
        ShowMessage(MsgKind::Error, FileErrorText(LoadStr(kFileWriteErrorText), failed, error));
        return false;
    }
    return true;
}

// --- modified test and save question ----------------------------------------

namespace {

// The data set "Nowy" last made, as it was made (none before the first).
std::optional<DataFileBuffer> g_newDataSet;

// Whether the data in memory differ from an image of a data set: its keypad
// data, both panel images (the connected device's live bytes aside), the
// information text and the telephone number.
bool DiffersFromMemory(const uint8_t* w)
{
    for (int b = 0; b < 4; ++b) {
        if (std::memcmp(w + kDfLcdData + b * kKeypadImageSize, LcdData[size_t(b)].data(), kKeypadImageSize) != 0)
            return true;
    }
    // The bytes the connected device's live state fills as it is polled
    // change without an edit: they alone make no change to save.
    const PanelFamilyRow* family = PanelFamiliesBound() ? FamilyOf(PanelType) : nullptr;
    bool (*live)(int) = family ? family->liveByte : nullptr;
    for (int i = 0; i < kPanelDataSize; ++i) {
        if (live && live(i)) continue;
        if (w[kDfPanelData + i] != PanelData[size_t(i)] || w[kDfPanelDataCopy + i] != PanelDataCopy[size_t(i)])
            return true;
    }
    if (std::memcmp(w + kDfInfoText, InfoText.data(), kInfoTextSize) != 0) return true;
    return TextOfField(w + kDfPhoneNumber, 16) != PanelPhoneNumber.left(16);
}

// The save question of a data set without a file: the text of the named
// one without its file name ("Zapisać zmiany do pliku?").
QString SaveChangesWithoutNameText()
{
    static const QRegularExpression name(QStringLiteral("\\s*[\"'\u201E\u201C\u201D\u00AB\u00BB]?%1[\"'\u201E\u201C\u201D\u00AB\u00BB]?"));
    return LoadStr(kSaveChangesText).remove(name);
}

// A data set without a file: data read into it from a panel or a keypad are
// asked about with the read question, changes since "Nowy" made it with the
// save question; one question for the data set either way. Yes saves it as
// a file (Save as); a Save as given up, which leaves it without a file, gives
// up the command that asked (Cancel).
MsgResult AskSaveUnnamed()
{
    const bool read = UnsavedRead || UnsavedKeypadRead;
    if (!read && !IsNewDataSetModified()) return MsgResult::Yes;
    const MsgResult r = read ? ShowMessage(MsgKind::Confirmation, LoadStr(kSaveReadDataText), MsgButtons::YesNoCancel)
                             : ShowMessage(MsgKind::Warning, SaveChangesWithoutNameText(), MsgButtons::YesNoCancel);
    if (r != MsgResult::Yes) return r;
    ShellHost* shell = Shell();
    if (!shell || !shell->SaveOpenDataSet()) return MsgResult::Cancel;
    return DataFileName.isEmpty() ? MsgResult::Cancel : MsgResult::Yes;
}

} // namespace

bool IsDataModified(const QString& path)
{
    DataFileBuffer work;
    if (!ReadDataFile(path, work.data(), DataFileKey, false)) return true;
    return DiffersFromMemory(work.data());
}

void MemoryToImage(uint8_t* image)
{
    std::memcpy(image + kDfPanelData, PanelData.data(), kPanelDataSize);
    std::memcpy(image + kDfPanelDataCopy, PanelDataCopy.data(), kPanelDataSize);
    for (int b = 0; b < 4; ++b)
        std::memcpy(image + kDfLcdData + b * kKeypadImageSize, LcdData[size_t(b)].data(), kKeypadImageSize);
    std::memcpy(image + kDfInfoText, InfoText.data(), kInfoTextSize);
    SetImagePhoneNumber(image, PanelPhoneNumber.left(16));
}

void KeepNewDataSetImage()
{
    g_newDataSet.emplace();
    MemoryToImage(g_newDataSet->data());
}

bool IsNewDataSetModified() { return g_newDataSet && DiffersFromMemory(g_newDataSet->data()); }

void ForgetNewDataSetImage() { g_newDataSet.reset(); }

MsgResult AskSaveChanges(const QString& fileName)
{
    CommitEditorMemos();
    if (fileName.isEmpty()) return AskSaveUnnamed();
    // The open data set is compared with its own file, in the folder it came
    // from when that is not the data directory.
    if (!IsDataModified(OpenDataSetFolder() + fileName)) return MsgResult::Yes;
    const MsgResult r = ShowMessage(MsgKind::Warning,
                                    LoadStr(kSaveChangesText).arg(fileName),
                                    MsgButtons::YesNoCancel);
    // A Yes whose save failed (the reason shown) keeps everything as a
    // Cancel does: the data set and its changes stay open.
    if (r == MsgResult::Yes) {
        ShellHost* shell = Shell();
        if (!shell || !shell->SaveOpenDataSet()) return MsgResult::Cancel;
    }
    return r;
}

// --- directory list -----------------------------------------------------------

int ListedImageType(const uint8_t* image)
{
    const uint8_t* h = image + kDfPanelData;
    auto hexDigit = [](uint8_t c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (std::memcmp(h, "VER.", 4) == 0) {
        const int hi = hexDigit(h[4]), lo = hexDigit(h[5]);
        if (hi >= 0 && lo >= 0) return hi * 16 + lo;
        return 0;
    }
    if (std::memcmp(h, "Zolv", 4) == 0) {
        const int d = hexDigit(h[5]);
        return d >= 0 ? 0x50 + d : 0;
    }
    const uint8_t* tag = image + kDfModuleTag;
    if (tag[0] == 7 && std::memcmp(tag + 1, "RBZ1.01", 7) == 0) return 225;
    return 0;
}

void BuildIdListEntry(QStringList& list, const QString& path)
{
    DataFileBuffer work;
    if (!ReadDataFile(path, work.data(), DataFileKey, false)) return;
    const int type = ListedImageType(work.data());
    int panelOffset, computerOffset;
    if (type >= 1 && type <= 15) {
        panelOffset = 216;
        computerOffset = 219;
    } else if (type == 80) {
        panelOffset = 152;
        computerOffset = 144;
    } else if (type == 98 || type == 100) {
        panelOffset = 120;
        computerOffset = 123;
    } else if (type == 225) {
        panelOffset = 224;
        computerOffset = 224;
    } else {
        return;
    }
    const uint8_t* image = work.data() + kDfPanelData;
    QString entry = HexText(uint32_t(type));
    for (int i = 0; i < 8; ++i) entry += HexText(image[panelOffset + i]);
    for (int i = 0; i < 8; ++i) entry += HexText(image[computerOffset + i]);
    entry += QFileInfo(path).fileName();
    list.append(entry);
}

void ScanDataDirectory(QStringList& list)
{
    BusyCursor busy;
    list.clear();
    const QString dir = DataDirectoryPath();
    RemoveStaleDataTemporaries(dir);
    const QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (IsDataFileName(name)) BuildIdListEntry(list, dir + name);
    }
}

// --- re-scrambling ----------------------------------------------------------

RescrambleResult RescrambleDataFiles(const QString& oldKey, const QString& newKey)
{
    BusyCursor busy;
    RescrambleResult result;
    const QString dir = DataDirectoryPath();
    RemoveStaleDataTemporaries(dir);
    const QDir d(dir);
    const QByteArray packKey = UnicodeToCp1250(newKey);
    const bool newKeyUsable = packKey.size() >= kMinKeyLength && packKey.size() <= kMaxKeyLength;
    if (!newKeyUsable) {
        // Nothing could be packed under it: the files would stay under a key
        // that is no longer the password.
        result.ok = false;
        result.why = LoadStr(kPasswordNoKeyText);
        return result;
    }
    int found = 0;
    const QStringList names = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (!IsDataFileName(name) && !IsDataFileBackupName(name) && !IsMonitoringCodesFileName(name)) continue;
        ++found;
        const QString path = dir + name;
        QFile f(path);
        QByteArray bytes;
        const qint64 size = f.size();
        if (size > kMaxDataFileBytes) {
            TraceLine(QStringLiteral("Re-code failed: ") + name);
            continue; // no data file of the program: nothing to keep readable
        }
        errno = 0;
        if (!f.open(QIODevice::ReadOnly)) {
            const int error = errno ? errno : EACCES;
            // It may well be one of the data sets: under a new key it would
            // never open again once it can be read.
            result.ok = false;
            result.why = FileErrorText(LoadStr(kFileNotOpenedText), path, error, FileOperation::Read);
            TraceLine(QStringLiteral("Re-code failed: ") + name);
            break;
        }
        errno = 0;
        bytes = f.read(size);
        const int readError = f.error() != QFileDevice::NoError ? FileErrorNumber(f) : 0;
        const bool whole = bytes.size() == size && readError == 0;
        f.close();
        if (!whole) {
            result.ok = false;
            result.why = FileErrorText(LoadStr(kFileReadErrorText), path, readError ? readError : EIO,
                                       FileOperation::Read);
            TraceLine(QStringLiteral("Re-code failed: ") + name);
            break;
        }
        if (bytes.size() == kDosFileSize && size == kDosFileSize) continue; // plain: nothing to re-code
        const bool scrambledSize = bytes.size() == size
                                   && (size == kDataFileSize || size == kFormat9730Size || size == kFormat3124Size);
        bool unpacked = false;
        if (scrambledSize) {
            std::vector<uint8_t> work(static_cast<size_t>(size));
            for (const QString& k : KeysForSize(int(size), oldKey)) {
                if (!TryUnpack(bytes, work.data(), k)) continue;
                unpacked = true;
                PackRecordBytes(work.data(), int(size), packKey);
                int error = 0;
                if (SafeReplaceFile(path, work.data(), int(size), false, Sweep::No, &error)) {
                    result.recoded.push_back({path, bytes});
                } else {
                    result.ok = false;
                    result.why = FileErrorText(LoadStr(kFileWriteErrorText), path, error ? error : EIO);
                }
                break;
            }
        }
        // A file no key opens stays as it is: it cannot be read either way.
        if (!unpacked || !result.ok) TraceLine(QStringLiteral("Re-code failed: ") + name);
        if (!result.ok) break;
    }
    TraceLine(QStringLiteral("Re-code: ") + QString::number(int(result.recoded.size())) + u'/' +
              QString::number(found));
    if (!result.ok) {
        // All or nothing: the files done go back to what they were.
        QString undoWhy;
        if (!UndoRescramble(result, &undoWhy)) result.why += u'\r' + undoWhy;
    }
    return result;
}

bool UndoRescramble(RescrambleResult& done, QString* why)
{
    bool all = true;
    for (auto it = done.recoded.rbegin(); it != done.recoded.rend(); ++it) {
        int error = 0;
        const auto* bytes = reinterpret_cast<const uint8_t*>(it->previous.constData());
        if (SafeReplaceFile(it->path, bytes, int(it->previous.size()), false, Sweep::No, &error)) continue;
        TraceLine(QStringLiteral("Re-code not undone: ") + QFileInfo(it->path).fileName());
        if (all && why)
            *why = FileErrorText(LoadStr(kFileNotRestoredText), it->path, error ? error : EIO);
        all = false;
    }
    done.recoded.clear();
    return all;
}

} // namespace zel
