#include "app/file_commands.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "core/data_file_fields.h"
#include "comm/engines.h"
#include "core/command_rights.h"
#include "core/runtime_text_ids.h"
#include "events/event_list_window.h"
#include "platform/file_dialogs.h"
#include "app/comm_commands.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/file_errors.h"
#include "core/definition_files.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/panel_families.h"
#include "core/string_table.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace zel {

// The main window's own file dialogs (OpenDialog1, SaveDialog1).
QString AskOpenFileName(const QString& title, const QString& filter, const QString& folder)
{
    return AskFileName({FileDialogKind::Open, title, filter, folder, QString()}, Form1 ? Form1->OpenDialog1 : nullptr,
                       Form1);
}

namespace {

QString AskSaveFileName(const QString& title, const QString& filter, const QString& folder, const QString& proposed)
{
    return AskFileName({FileDialogKind::Save, title, filter, folder, proposed}, Form1 ? Form1->SaveDialog1 : nullptr,
                       Form1);
}

// The dialog asks before it lets the user pick an existing name; the name
// written may differ from it (an extension added or replaced after the
// dialog closed). Before a file of that real name is replaced, asked here.
bool MayReplace(const QString& chosen, const QString& target)
{
    const QFileInfo written(target);
    // A folder of that name is no file to replace: said so, nothing written.
    if (written.isDir()) {
        ShowError(LoadStr(kTargetIsAFolderText).arg(QDir::toNativeSeparators(written.absoluteFilePath())));
        return false;
    }
    if (!written.exists() && !written.isSymLink()) return true;
    if (QFileInfo(chosen).absoluteFilePath() == written.absoluteFilePath()) return true; // the dialog asked
    return AskBeforeDestroying(LoadStr(kReplaceFileText).arg(QDir::toNativeSeparators(written.absoluteFilePath()))) ==
           MsgResult::Yes;
}

constexpr int kHeaderLength = 6;

QString HeaderOf(const uint8_t* image)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(image + kDfPanelData), kHeaderLength);
}

int TwoHexDigits(QChar hi, QChar lo)
{
    const int h = HexDigitValue(hi), l = HexDigitValue(lo);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

QString TwoHex(int type) { return HexText(uint32_t(type & 0xFF)).right(2); }

QString FolderOf(const QString& path) { return WithFinalSlash(QFileInfo(path).absolutePath()); }

bool IsSupportedVerType(int type) { return (type >= 2 && type <= 6) || type == 98 || type == 100; }


// The module tag Save writes for the open data (empty for a panel).
QString ModuleTagForSave()
{
    const PanelFamilyRow* family = FamilyOf(PanelType);
    return family && family->moduleTagForSave ? family->moduleTagForSave() : QString();
}

bool WriteOpenDataSet(const QString& path)
{
    MemoryToImage(DataFileImage.data()); // everything Save writes but the module tag
    SetImageModuleTag(DataFileImage.data(), ModuleTagForSave());
    return WriteDataFile(path, DataFileImage.data(), DataFileKey);
}

// Copies the event file of the open data set (beside its data file) to a
// new name (overwriting).
void CopyEventFile(const QString& oldFolder, const QString& oldDataFileName, const QString& targetFolder,
                   const QString& newName)
{
    if (oldDataFileName.isEmpty())
        return;
    const QString ext = QStringLiteral(".E") + TwoHex(PanelType);
    const QString source = WithFinalSlash(oldFolder) + FileNameNoExt(oldDataFileName) + ext;
    const QString target = WithFinalSlash(targetFolder) + newName + ext;
    if (!QFileInfo::exists(source) || QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return;
    int error = 0;
    if (!CopyPrivateFile(source, target, &error))
        ShowError(FileErrorText(LoadStr(kEventFileNotCopiedText), target, error));
}

QString UnsupportedVersionText(const QString& header, const QString& tag)
{
    if (header.startsWith(QStringLiteral("VER."))) {
        const int type = TwoHexDigits(header[4], header[5]);
        const bool middle = type >= 96 && type <= 111;
        return FamilyDisplayName(middle ? PanelFamily::Middle : PanelFamily::Largest) + QLatin1Char('v') + header[5];
    }
    Q_UNUSED(tag);
    return QString(header[4]) + QLatin1Char('.') + header[5];
}

void ReportUnsupported(const QString& versionText)
{
    const QString cr = QStringLiteral("\r");
    PendingErrorMessage = LoadStr(64789) + cr + LoadStr(64790) + versionText + cr + LoadStr(64791) + cr + LoadStr(64792);
    ShowDeferredMessage();
}

} // namespace

QString FamilyDisplayName(PanelFamily family)
{
    const int i = int(family);
    if (!StatusFamilyName[size_t(i)].isEmpty())
        return StatusFamilyName[size_t(i)];
    // Before the main window has set them: the edition's names.
    return EditionSettingsFor(EditionCode(), ProgramBaseName()).familyNames[size_t(i)];
}

QString DataFileNameFor(const QString& name, int panelType) { return name + QStringLiteral(".C") + TwoHex(panelType); }
QString EventFileNameFor(const QString& name, int panelType) { return name + QStringLiteral(".E") + TwoHex(panelType); }

QString TemplateFileName(int panelType)
{
    const PanelFamilyRow* family = FamilyOf(panelType);
    return family && family->templateFile ? family->templateFile(panelType) : QString();
}

QString NewDataSetHeader(int tag)
{
    const PanelFamilyRow* family = FamilyOf(tag);
    return family && family->newHeader ? family->newHeader(tag) : QString();
}

bool SameFolder(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
    const QString cb = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    if (ca == cb)
        return true;
    const QString ra = QFileInfo(ca).canonicalFilePath(), rb = QFileInfo(cb).canonicalFilePath();
    return !ra.isEmpty() && ra == rb;
}

// ---------------------------------------------------------------------------

bool ReceiverListMayGo() { return !FormRadio || FormRadio->AskBeforeListGoes(); }

bool ReceiverListAndDataSetMayGo()
{
    return ReceiverListMayGo() && AskSaveChanges(DataFileName) != MsgResult::Cancel;
}

void CloseReceiverAfterAsking()
{
    if (FormRadio) FormRadio->CloseAfterAsking();
}

// A connection runs on the open data set's frames: a local panel awaited,
// a session, or its start.
bool ConnectionUp()
{
    return CommState == csWaitLocal || (CommState >= csSessionIdle && CommState <= csSessionOnline) ||
           SessionRunning();
}

bool SessionMayEndForNewData()
{
    if (SessionRunning()) {
        const QString question = LoadStr(kSessionOnOpenDataText) + u'\r' + LoadStr(kEndSessionForDataText);
        if (ShowMessage(MsgKind::Confirmation, question, MsgButtons::YesNo) != MsgResult::Yes)
            return false;
        EndRunningSession();
    }
    // The end's repeats and its acknowledgement still belong to the session
    // (also an end the user gave just before).
    AwaitSessionEnd();
    // The on-line mode over RS-232 polls the panel of the open data set, and
    // its keypad shows that data set's names: it ends with the data set, as
    // "Przerwij" ends it, and leaves no keypad standing that nobody polls.
    CloseOnlineWindows();
    return true;
}

bool NewDataSet(int tag)
{
    // Asked first, as the module commands ask: a Cancel leaves the module
    // window the user works in, its link and its list where they were.
    // A type no menu item has is refused before a session is ended for it.
    const QString header = NewDataSetHeader(tag);
    const PanelFamilyRow* family = FamilyOf(tag);
    if (!ReceiverListAndDataSetMayGo() || header.isEmpty() || !family || !SessionMayEndForNewData())
        return false;

    CloseReceiverAfterAsking();
    CloseServiceWindow(FormTrevo);
    CloseServiceWindow(FormRbz);
    PanelType = uint8_t(tag);
    if (family->newStarts)
        family->newStarts(tag);

    PanelData.fill(0);
    PanelDataCopy.fill(0);
    for (auto& block : LcdData) block.fill(0);
    DataFileImage.fill(0);
    InfoText.fill(0);
    const QByteArray h = header.toLatin1();
    std::memcpy(PanelData.data(), h.constData(), kHeaderLength);

    HideIfShowing(FormEV);
    DataFileName.clear();
    ClearEditorMemos();

    OpenDataFile(ProgramFolder() + QLatin1Char('/') + TemplateFileName(tag));

    if (family->newTemplateRead)
        family->newTemplateRead(tag);

    PanelDataCopy = PanelData;
    LoadPanelDefinition(PanelType);
    RefreshAfterLoad();

    SessionConnected = false;
    UnsavedRead = false;
    UnsavedKeypadRead = false;
    DataFileName.clear();
    ExternalDataFolder.clear();
    KeepNewDataSetImage(); // what the save question compares it with while it has no file
    return true;
}

bool OpenDataFile(const QString& path)
{
    // The receiver's list asked about, unless the command did (a Cancel
    // keeps the window, and the open data set as it is).
    CloseServiceWindow(FormRadio);
    if (FormRadio)
        return false;

    // Everything is read and checked in a work image first: memory changes
    // only when the file is accepted.
    DataFileBuffer work{};
    if (!ReadDataFile(path, work.data(), DataFileKey, true))
        return false;

    const QString header = HeaderOf(work.data());
    const QString tag = ImageModuleTag(work.data());
    int type = -1;
    int newZolVersion = -1;
    QString versionText;

    if (header.startsWith(QStringLiteral("VER."))) {
        const int t = TwoHexDigits(header[4], header[5]);
        if (IsSupportedVerType(t))
            type = t;
        else
            versionText = UnsupportedVersionText(header, tag);
    } else if (header.startsWith(QStringLiteral("Zolv"))) {
        const QString zv = ImageZolVersionText(work.data());
        const int digit = HexDigitValue(header[5]);
        bool ok = digit >= 0;
        if (ok && zv.size() == 4 && zv[1] == QLatin1Char('.')) {
            bool number = false;
            const int v = zv.mid(2, 2).toInt(&number);
            if (number && v >= 0 && v <= 9)
                newZolVersion = v;
            else
                ok = false; // a minor version the program has no frame row for
        }
        if (ok)
            type = 0x50 + digit;
        else
            versionText = FamilyDisplayName(PanelFamily::Smallest) + QLatin1Char('v') +
                          (zv.isEmpty() ? QString(header[5]) : zv);
    } else if (tag.startsWith(QStringLiteral("GSM"))) {
        type = 244;
    } else if (tag == QStringLiteral("RBZ1.01")) {
        type = 225;
    } else {
        versionText = UnsupportedVersionText(header, tag);
    }

    if (type < 0) {
        ReportUnsupported(versionText);
        return false;
    }

    // The file can be opened (its version's definition reads, checked
    // before anything ends for it): a session on the open data set ends
    // first.
    if (!PanelDefinitionReady(uint16_t(type)) || !SessionMayEndForNewData())
        return false;

    const uint8_t oldType = PanelType;
    if (!LoadPanelDefinition(uint16_t(type))) {
        // Refused with the definition's message; the dictionary of the open
        // data set is built again so that everything stays as it was.
        const QString why = PendingErrorMessage;
        if (oldType != 0 && oldType != type)
            LoadPanelDefinition(oldType);
        PanelType = oldType;
        PendingErrorMessage = why;
        return false;
    }

    if (newZolVersion >= 0) {
        const QString zv = ImageZolVersionText(work.data());
        const int fourth = HexDigitValue(zv[3]);
        // A different minor version scrambles the frames with another row:
        // a connection still up on the old one is ended with it (not the
        // call whose handshake opens this file: that panel's own version
        // stays). A session has been ended above; the modem ready after a
        // session has nothing to end.
        if (fourth != ZolVersion && ConnectionUp() && !SessionHandshakeRunning())
            Zakocz1Click();
        ZolVersion = uint8_t(newZolVersion);
    }

    // Accepted: into memory.
    const PanelFamilyRow* family = FamilyOf(PanelType);
    const bool keepConnectedBase = family && family->keepsConnectedDevice && family->keepsConnectedDevice();
    const std::array<uint8_t, kKeypadImageSize> keptLcd1 = LcdData[1];
    const std::array<uint8_t, kPanelDataSize> keptCopy = PanelDataCopy;
    DataFileImage = work;
    std::memcpy(PanelData.data(), work.data() + kDfPanelData, kPanelDataSize);
    std::memcpy(PanelDataCopy.data(), work.data() + kDfPanelDataCopy, kPanelDataSize);
    for (int b = 0; b < 4; ++b)
        std::memcpy(LcdData[size_t(b)].data(), work.data() + kDfLcdData + b * kKeypadImageSize, kKeypadImageSize);
    std::memcpy(InfoText.data(), work.data() + kDfInfoText, kInfoTextSize);
    if (keepConnectedBase) {
        PanelDataCopy = keptCopy;
        std::memcpy(LcdData[1].data(), keptLcd1.data(), 1024);
    }
    PanelPhoneNumber = ImagePhoneNumber(work.data());

    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QStringLiteral(".BAK"), Qt::CaseInsensitive))
        name.chop(4);
    DataFileName = name;
    EventFileName = EventFileNameFor(FileNameNoExt(name), PanelType);
    // A file outside the data directory is written back where it came from.
    const QString folder = FolderOf(path);
    ExternalDataFolder = SameFolder(folder, DataDirectoryPath()) ? QString() : folder;

    if (FormEV && FormEV->isVisible())
        FormEV->FormShow();
    ClearEditorMemos();

    RefreshAfterLoad();

    if (family && family->fileOpened)
        family->fileOpened(tag);

    SessionConnected = false;
    UnsavedRead = false;
    UnsavedKeypadRead = false;
    ClearSuspensionTime();
    return true;
}

void OpenCommand()
{
    if (FormRadio) {
        // The file replaces the window's list.
        if (!ReceiverListMayGo())
            return;
        const QString filter = LoadStr(64310) + QStringLiteral(" Venl/Quor|*.QV?");
        const QString title = LoadStr(64800) + QStringLiteral(" Venl/Quor");
        const QString chosen = AskOpenFileName(title, filter, DataDirectoryPath());
        // A file read takes its model from its name and is shown before its
        // message; a file that was refused changes nothing, the model included.
        if (!chosen.isEmpty() && !FormRadio->LoadReceiverFile(chosen)) {
            FormRadio->FillRemoteGrid();
            FormRadio->FillChannelGrid();
        }
        return;
    }
    const QString dane = LoadStr(64310);
    QString filter = LoadStr(64831) + QStringLiteral("|*.vdf;*.c??;*.c??.BAK");
    for (const PanelFamilyRow& family : PanelFamilies())
        for (const DataFileFilter& f : family.filters)
            filter += QLatin1Char('|') + dane + QString::fromUtf8(f.label) + QLatin1Char('|') + QString::fromLatin1(f.mask);
    filter += QStringLiteral("|*.*|*.*");
    if (AskSaveChanges(DataFileName) == MsgResult::Cancel)
        return;
    const QString chosen =
        AskOpenFileName(LoadStr(64800), filter, DataDirectoryPath());
    if (chosen.isEmpty())
        return;
    if (!OpenDataFile(chosen))
        return;
    // The list offers the data set (a backup opened is the data set's).
    if (ExternalDataFolder.isEmpty())
        UpdateRecentFiles(RecentFiles, DataSetPathOf(QFileInfo(chosen).absoluteFilePath()));
}

QString DataSetPathOf(const QString& path)
{
    return path.endsWith(QStringLiteral(".BAK"), Qt::CaseInsensitive) ? path.chopped(4) : path;
}

bool SaveCommand()
{
    if (DataFileName.isEmpty())
        return false;
    // The right is checked where the command runs (the save question's Yes
    // runs it too): a refusal is said, not silently taken for a save.
    if (!CheckUserMayRun(UserCommand::Save))
        return false;
    const bool ok = WriteOpenDataSet(OpenDataSetFolder() + DataFileName);
    ScanDataDirectory(PanelIdList);
    return ok;
}

bool SaveAsCommand()
{
    // The right is checked here, whatever the state of the menu item: a
    // receiver file is written by the window itself, not by WriteDataFile.
    if (!CheckUserMayRun(UserCommand::Save))
        return false;
    const QString title = LoadStr(65103);
    if (FormRadio) {
        const QString filter = LoadStr(64310) + QStringLiteral(" Venl/Quor|*.QV?");
        const QString chosen =
            AskSaveFileName(title, filter, DataDirectoryPath(), QString());
        if (chosen.isEmpty())
            return false;
        const QFileInfo fi(chosen);
        QString base = fi.fileName();
        const int dot = int(base.indexOf(QLatin1Char('.')));
        if (dot >= 0)
            base.truncate(dot);
        const QString target = WithFinalSlash(fi.absolutePath()) + base +
                               (FormRadio->FourChannel() ? QStringLiteral(".QV4") : QStringLiteral(".QV2"));
        if (!MayReplace(chosen, target))
            return false;
        return FormRadio->SaveReceiverFile(target, chosen);
    }
    return SaveDataSetAs();
}

bool SaveDataSetAs()
{
    if (!CheckUserMayRun(UserCommand::Save))
        return false;
    const QString filter = LoadStr(64808) + u'|' + QLatin1String(kDataFileMask);
    const QString chosen =
        AskSaveFileName(LoadStr(65103), filter, OpenDataSetFolder(), DataFileName);
    if (chosen.isEmpty())
        return false;
    const QString n = FileNameNoExt(chosen);
    if (n.trimmed().isEmpty()) {
        ShowError(LoadStr(kGiveFileNameText));
        return false;
    }
    const QString folder = FolderOf(chosen);
    const QString target = DataFileNameFor(n, PanelType);
    const bool inDataDirectory = SameFolder(folder, DataDirectoryPath());
    const QString targetFolder = inDataDirectory ? DataDirectoryPath() : folder;

    if (!MayReplace(chosen, targetFolder + target))
        return false;
    // The name changes only once the data set has been written.
    if (!WriteOpenDataSet(targetFolder + target))
        return false;
    CopyEventFile(OpenDataSetFolder(), DataFileName, targetFolder, n);
    DataFileName = target;
    EventFileName = EventFileNameFor(n, PanelType);
    if (inDataDirectory) {
        ExternalDataFolder.clear();
        ScanDataDirectory(PanelIdList);
        UpdateRecentFiles(RecentFiles, DataDirectoryPath() + DataFileName);
    } else {
        // The data set now lives in that folder: the next Save goes there.
        ExternalDataFolder = targetFolder;
    }
    return true;
}

FileMenuState FileMenuOpens()
{
    CommitEditorMemos();
    FileMenuState s;
    s.saveEnabled = !DataFileName.isEmpty();
    // A backup kept in the list by an older start stands for its data set.
    for (QString& entry : RecentFiles) entry = DataSetPathOf(entry);
    UpdateRecentFiles(RecentFiles, QString());
    for (int i = 0; i < RecentFiles.size() && i < 6; ++i) {
        s.recentCaptions << QStringLiteral("&%1 : ").arg(i + 1) + QFileInfo(RecentFiles[i]).fileName();
        s.recentHints << RecentFiles[i];
    }
    s.separatorVisible = !s.recentCaptions.isEmpty();
    return s;
}

void OpenRecentFile(int index)
{
    if (index < 0 || index >= RecentFiles.size())
        return;
    // The file the item names: a Save as that the save question runs puts
    // its own file at the top of the list.
    const QString path = RecentFiles[index];
    if (!ReceiverListAndDataSetMayGo())
        return;
    CloseReceiverAfterAsking();
    OpenDataFile(path);
    UpdateRecentFiles(RecentFiles, path);
}

// ---------------------------------------------------------------------------

QString DosDataSetName(const QByteArray& firstLine)
{
    const QString safe = SafeFileName(firstLine);
    QString name;
    for (QChar c : safe) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            continue;
        name += c;
    }
    name = name.trimmed();
    // A name of dots alone would leave the data directory or be hidden.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        return {};
    return name;
}

int ImportDosFolder(const QString& folder)
{
    const QString key = DataFileKey;
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.vdf")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    int count = 0;
    for (const QString& f : files) {
        DataFileBuffer image{};
        if (!ReadDataFile(dir.filePath(f), image.data(), key, false))
            continue;
        uint8_t* info = image.data() + kDfInfoText;
        QByteArray joined;
        QByteArray firstLine;
        for (int i = 0; i < kLineCount; ++i) {
            const uint8_t* slot = info + i * kLineSlot;
            const int n = std::min<int>(slot[0], kLineSlot - 1);
            const QByteArray line(reinterpret_cast<const char*>(slot + 1), n);
            if (i == 0)
                firstLine = line;
            joined += line + "\r\n";
        }
        const QString name = DosDataSetName(firstLine);
        // The extension comes from the header: only a type the program opens.
        const QString header = HeaderOf(image.data());
        const int type = header.startsWith(QStringLiteral("VER.")) ? TwoHexDigits(header[4], header[5]) : -1;
        if (name.isEmpty() || !IsSupportedVerType(type))
            continue;
        std::memset(info, 0, kInfoTextSize);
        const QByteArray text = joined.left(500);
        std::memcpy(info + 1, text.constData(), size_t(text.size()));

        const QString ext = QStringLiteral(".C") + TwoHex(type);
        QString target = DataDirectoryPath() + name + ext;
        for (int n = 1; QFileInfo::exists(target); ++n)
            target = DataDirectoryPath() + name + QLatin1Char('~') + QString::number(n) + ext;
        SetImageModuleTag(image.data(), QString());
        if (WriteDataFile(target, image.data(), key))
            ++count;
    }
    return count;
}

void ImportDosCommand()
{
    const QString folder = BrowseForFolder(Form1, LoadStr(64917) + QStringLiteral(" DOS"));
    if (folder.isEmpty())
        return;
    const int count = ImportDosFolder(folder);
    ShowInfo(LoadStr(64793) + QString::number(count) + LoadStr(64794));
}

void ResetFileCommands()
{
    DataFileName.clear();
    ExternalDataFolder.clear();
    EventFileName = QStringLiteral("tmp.ev");
}

} // namespace zel
