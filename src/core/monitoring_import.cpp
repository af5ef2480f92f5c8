#include "core/monitoring_import.h"

#include "core/config.h"
#include "core/data_files.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "core/range_error.h"
#include "core/runtime_text_ids.h"
#include "core/shell_host.h"
#include "core/string_table.h"
#include "platform/dialogs.h"

#include <algorithm>

namespace zel {

namespace {

// The fixed block of Halk versions above 5 that the import copies: the
// Telim message slots and the line block and unblock codes of the 16
// inputs (768..815).
constexpr int kFixedBlockStart = 768;
constexpr int kFixedBlockCount = 48;

// Where the older Halk layouts (types 1..3) keep what type 4 moved.
struct Conversion {
    int count;
    int source;
    const ParamDef* destination;
};
const Conversion kConversions[] = {
    {16, 296, &_ac_trbl},
    {8, 756, &_wewy_us},
    {6, 314, &_tlm_trbl},
    {2, 312, &_ovl_out7},
};

bool IsHalk(int type) { return type >= 1 && type <= 15; }
bool IsZol(int type) { return type >= 80 && type <= 95; }
bool IsDax(int type) { return type >= 96 && type <= 111; }

class Plan {
public:
    // From the location of `from` + fromOffset to that of `to` + toOffset;
    // nothing when the end lies before the start. The parameters' own
    // locations are used as the dictionary holds them (1023 undefined).
    void Range(const ParamDef& from, int fromOffset, const ParamDef& to, int toOffset)
    {
        const int start = from.a + fromOffset, end = to.a + toOffset;
        if (end < start) return;
        Add(start, start, end - start + 1);
    }
    void Count(const ParamDef& from, int count) { Add(from.a, from.a, count); }
    void Fixed(int location, int count) { Add(location, location, count); }
    void Move(int source, const ParamDef& destination, int count) { Add(destination.a, source, count); }
    std::vector<ImportCopy> Take() { return std::move(copies_); }

private:
    void Add(int destination, int source, int count)
    {
        for (int at : {destination, source})
            if (at < 0 || at + count > kPanelDataSize) ThrowRange("import range outside the data image");
        copies_.push_back({destination, source, count});
    }
    std::vector<ImportCopy> copies_;
};

QString Cr() { return QStringLiteral("\r"); }

} // namespace

bool SameImportFamily(uint8_t openType, uint16_t sourceType)
{
    if (sourceType > 0xFF) return false;
    if (!IsHalk(openType) && !IsZol(openType) && !IsDax(openType)) return false;
    return (openType >> 4) == (sourceType >> 4);
}

std::vector<ImportCopy> MonitoringImportCopies(uint8_t openType, uint16_t sourceType)
{
    // The family's monitoring ranges and nothing else. What lies outside
    // them stays the open panel's own, the Dax and Halk stations' phone
    // numbers and identifiers among it: a panel given another panel's
    // identifiers would report under that panel's account.
    Plan p;
    if (IsHalk(openType) && openType >= 2) {
        p.Range(zd_we_s1, 0, czulosc_we, -1);
        p.Range(format_s1, 0, opcje_mon, 0);
        p.Range(_ac_trbl, 0, _dwnl_end, 1);
        p.Range(_ovl_out7, 0, _ovl_o7res, 0);
        p.Range(_ovl_out4, 0, _ovl_o4res, 0);
        p.Range(_tlm_trbl, 0, _test_tlm, 0);
        p.Range(_alarm_lin, 0, zd_str3_s2, 1);
        p.Count(_wewy_us, 4);
        p.Count(_tm_kktr, 4);
        if (openType >= 4) {
            p.Fixed(kFixedBlockStart, kFixedBlockCount);
            if (sourceType >= 1 && sourceType <= 3)
                for (const Conversion& c : kConversions) p.Move(c.source, *c.destination, c.count);
        }
    } else if (IsDax(openType)) {
        p.Range(kont_s1, 0, nkont_s1, 1);
        p.Range(format_s1, 0, opcje_mon, 0);
        p.Range(zd_sys1_s1, 0, nr_tel0, -1);
        p.Range(KK_S1_ST1, 0, KK_S2_ST2, 0);
        p.Range(_KasAlarmuStr1, 0, _KasAlarmuStr2, 0);
    } else if (IsZol(openType)) {
        p.Range(iFormatS2, 0, IdCentr, -1);
        // ReSyst1 is seven bytes; the option byte iOpcje5 follows it.
        p.Range(RESabKpd, 0, ReSyst1, 6);
    }
    return p.Take();
}

void ApplyMonitoringImport(const std::vector<ImportCopy>& copies, std::span<const uint8_t> source)
{
    for (const ImportCopy& c : copies)
        std::copy_n(source.begin() + c.source, c.count, PanelData.begin() + c.destination);
}

QString MonitoringImportFilter(uint8_t type)
{
    const QString dane = LoadStr(64310) + u' ' + PanelNamePrefix(); // "Dane"
    if (IsHalk(type)) return dane + QStringLiteral("10") + QStringLiteral("|*.c0?;*.prd");
    if (IsZol(type)) return dane + QStringLiteral("5|*.c5?;*.prd");
    if (IsDax(type)) return dane + QStringLiteral("6") + QStringLiteral("|*.c6?;*.prd");
    return dane + QStringLiteral("5/") + QStringLiteral("6") + QStringLiteral("/") + QStringLiteral("10") +
           QStringLiteral("|*.c??;*.prd");
}

ImportResult ImportMonitoringData()
{
    const QString question =
        LoadStr(kImportQuestionText) + Cr() + LoadStr(kImportDeletesText) + Cr() + LoadStr(kContinueText);
    if (AskBeforeDestroying(question) != MsgResult::Yes) return ImportResult::Declined;

    ShellHost* shell = Shell();
    if (!shell) return ImportResult::Cancelled;
    const QString path = shell->AskOpenFileName(LoadStr(kImportDialogText),
                                                MonitoringImportFilter(PanelType), DataDirectoryPath());
    if (path.isEmpty()) return ImportResult::Cancelled;

    DataFileBuffer source{};
    if (!ReadDataFile(path, source.data(), DataFileKey, false)) {
        ShowMessage(MsgKind::Error, LoadStr(kModuleDataNotReadText)); // "Nie odczytano danych."
        return ImportResult::Unreadable;
    }
    const uint16_t sourceType = FileImagePanelType(source.data(), int(source.size()));
    if (!SameImportFamily(PanelType, sourceType)) {
        ShowMessage(MsgKind::Error, LoadStr(64510) + Cr() + LoadStr(kModuleDataNotReadText));
        return ImportResult::OtherFamily;
    }
    std::vector<ImportCopy> copies;
    try {
        copies = MonitoringImportCopies(PanelType, sourceType);
    } catch (const RangeError&) {
        ShowRangeError();
        return ImportResult::BoundFailed;
    }
    if (copies.empty()) {
        ShowMessage(MsgKind::Information, LoadStr(kImportNothingText));
        return ImportResult::NothingImported;
    }
    ApplyMonitoringImport(copies, std::span<const uint8_t>(source).subspan(kDfPanelData, kPanelDataSize));
    ShowMessage(MsgKind::Information, LoadStr(kImportDoneText));
    shell->RefreshAfterLoad();
    return ImportResult::Imported;
}

} // namespace zel
