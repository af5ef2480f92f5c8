#pragma once
// The Dax editor in a plain MDI area (no main window), as the tests of its
// pages drive it: the data of a Dax version with its dictionary from a
// definition file that moves the zone-B words away from the bytes after
// the zone-A words (so that a page reaching them by arithmetic fails), and
// the user's moves on grids and controls.
#include "grid_typing.h"
#include "core/definition_files.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/dax/dax_editor_window.h"
#include "platform/folders.h"
#include "test_support.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace zel::test {

inline QString U(const char* s) { return QString::fromUtf8(s); }

// Locations the test definition file gives instead of the shipped ones:
// each zone-B byte is no longer the byte after its zone-A byte, and the
// monitoring and notification fields stand where the shipped file has them.
inline const std::map<QString, uint16_t>& MovedDaxLocations()
{
    static const std::map<QString, uint16_t> moved = {
        {QStringLiteral("we_strefy1"), 152}, {QStringLiteral("we_blkc_s1"), 153},
        {QStringLiteral("we_blks_s1"), 154}, {QStringLiteral("_KasAlarmuStr2"), 155},
        {QStringLiteral("zd_we_s2"), 156},   {QStringLiteral("zd_sys2_s2"), 157},
        {QStringLiteral("zd_sys3_s2"), 158},
    };
    return moved;
}

// Writes a definition file with the shipped Dax locations, those of
// `moved` replacing theirs, and reads it into the dictionary.
inline void LoadMovedDaxDefinition(const QString& folder)
{
    BuildDaxParamTable();
    ASSERT_TRUE(ReadDefinitionFile(ProgramFolder() + QStringLiteral("/dax62.dfc")));
    std::vector<std::pair<uint16_t, QString>> lines;
    for (const ParamDef* p : ParamDictionary) {
        if (p->a == kParamUndefined) continue;
        const auto m = MovedDaxLocations().find(p->name);
        lines.push_back({m == MovedDaxLocations().end() ? p->a : m->second, p->name});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const QString path = folder + QStringLiteral("/moved.dfc");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    int n = 1;
    for (const auto& [location, name] : lines) {
        const QByteArray plain = QStringLiteral("%1  %2  %3:\tds\t1")
                                     .arg(n++, 6)
                                     .arg(location, 4, 16, QLatin1Char('0'))
                                     .arg(name)
                                     .toLatin1();
        f.write(ScrambleDefinitionLine(plain) + "\r\n");
    }
    f.close();
    BuildDaxParamTable();
    ASSERT_TRUE(ReadDefinitionFile(path));
    for (const auto& [name, location] : MovedDaxLocations()) {
        bool found = false;
        for (const ParamDef* p : ParamDictionary)
            if (p->name == name) found = p->a == location;
        ASSERT_TRUE(found) << qPrintable(name);
    }
}

class DaxEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetEditorServices();
        ResetUsers();
        UserTable[1] = ProgramUser{QStringLiteral("main"), QStringLiteral("Main"), rtAll};
        UserTable[2] = ProgramUser{QStringLiteral("plain"), QStringLiteral("Plain"), uint16_t(rtAll & ~rtCodes)};
        LoggedUser = 1;
        ASSERT_TRUE(folder.isValid());
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 800);
        area->show();
    }
    void TearDown() override
    {
        if (FormDax) FormDax->CloseWindow();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area.reset();
        EXPECT_EQ(FormDax, nullptr);
        ResetEditorServices();
        ResetUsers();
        ResetGlobals();
        BuildHalkParamTable();
    }

    // The open data: a Dax version with the moved definition file.
    void UseVersion(int panelType)
    {
        LoadMovedDaxDefinition(folder.path());
        PanelType = uint8_t(panelType);
    }
    // Opens the editor and shows the page (its fill runs).
    void Open(const QString& tabSheet)
    {
        if (!form) {
            form = CreateDaxEditor(area.get());
            ASSERT_TRUE(form);
            area->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        }
        form->ShowPage(tabSheet);
        form->PC1Change();
    }
    void OpenAs(int panelType, const QString& tabSheet)
    {
        UseVersion(panelType);
        Open(tabSheet);
    }
    void CloseEditor()
    {
        if (form) form->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = nullptr;
    }
    void OpenMonitoring(int panelType, const char* subPage)
    {
        UseVersion(panelType);
        Open(QStringLiteral("TabSheetMon"));
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        tabs->setCurrentWidget(form->findChild<QWidget*>(QString::fromLatin1(subPage)));
        form->PC1Change();
    }
    static void TypeInto(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        e->home(false);
        QTest::keyClicks(e, text);
    }
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    TStringGrid* Grid(const char* name) const { return Find<TStringGrid>(name); }
    static void Select(TStringGrid* g, int c, int r) { test::SelectGridCell(g, c, r); }
    static void Key(TStringGrid* g, int c, int r, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Select(g, c, r);
        QTest::keyClick(g, key, mods);
    }
    static void Type(TStringGrid* g, int c, int r, const QString& text) { test::TypeIntoGridCell(g, c, r, text); }
    static void Pick(TStringGrid* g, int c, int r, QListWidget* list, int index)
    {
        Key(g, c, r, Qt::Key_Menu);
        ASSERT_TRUE(list->isVisible());
        list->setCurrentRow(index);
        QTest::keyClick(list, Qt::Key_Return);
    }
    static bool Marked(const TStringGrid* g, int c, int r) { return g->CellColor(c, r) == ChangedColor; }
    static bool Marked(const QWidget* w) { return FieldBinder::MarkColour(w) == ChangedColor; }

    QTemporaryDir folder;
    std::unique_ptr<QMdiArea> area;
    TFormDax* form = nullptr;
};

} // namespace zel::test
