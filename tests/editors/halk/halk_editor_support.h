#pragma once
// The Halk editor in a plain MDI area (no main window), as the tests of its
// pages drive it: a fixture that opens it on a page, and the user's moves
// on grids and controls.
#include "grid_typing.h"
#include "core/editor_services.h"
#include "editors/common/field_binder.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "editors/common/string_grid.h"
#include "core/users.h"
#include "editors/halk/halk_editor_window.h"
#include "test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace zel::test {

class HalkEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetEditorServices();
        ResetUsers();
        UserTable[1] = ProgramUser{QStringLiteral("main"), QStringLiteral("Main"), rtAll};
        UserTable[2] = ProgramUser{QStringLiteral("plain"), QStringLiteral("Plain"), uint16_t(rtAll & ~rtCodes)};
        LoggedUser = 1;
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 800);
        area->show();
    }
    void TearDown() override
    {
        if (FormDn) FormDn->CloseWindow();
        QApplication::processEvents();
        area.reset();
        EXPECT_EQ(FormDn, nullptr);
        ResetEditorServices();
        ResetUsers();
        ResetGlobals();
    }

    // The open data: a Halk version with its built-in dictionary.
    static void UseVersion(int panelType)
    {
        PanelType = uint8_t(panelType);
        BuildHalkParamTable();
    }
    // Opens the editor and shows the page (its fill runs).
    void Open(const QString& tabSheet)
    {
        if (!form) {
            form = CreateHalkEditor(area.get());
            ASSERT_TRUE(form);
            area->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        }
        form->ShowPage(tabSheet);
        form->PC1Change(); // the same page again: what a refresh after a read does
    }
    // Closes the editor, so that the next Open makes it anew (data of
    // another version opened).
    void CloseEditor()
    {
        if (form) form->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = nullptr;
    }
    // Opens the editor (anew with `reopen`) on a sub-page of the monitoring page.
    void OpenMonitoring(int panelType, const char* subPage, bool reopen = false)
    {
        if (reopen) CloseEditor();
        UseVersion(panelType);
        Open(QStringLiteral("TabSheetMon"));
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        tabs->setCurrentWidget(form->findChild<QWidget*>(QString::fromLatin1(subPage)));
        form->PC1Change();
    }
    // Replaces an edit's text by typing, as the user does.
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

    // The user's moves on a grid cell.
    static void Select(TStringGrid* g, int c, int r) { test::SelectGridCell(g, c, r); }
    static void Key(TStringGrid* g, int c, int r, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Select(g, c, r);
        QTest::keyClick(g, key, mods);
    }
    // Types the text into the cell's editor (replacing what it opens with)
    // and leaves the cell with Enter.
    static void Type(TStringGrid* g, int c, int r, const QString& text) { test::TypeIntoGridCell(g, c, r, text); }
    // Opens the cell's pick list from the keyboard and accepts line `index`.
    static void Pick(TStringGrid* g, int c, int r, QListWidget* list, int index)
    {
        Key(g, c, r, Qt::Key_Menu);
        ASSERT_TRUE(list->isVisible());
        list->setCurrentRow(index);
        QTest::keyClick(list, Qt::Key_Return);
    }
    static bool Marked(const TStringGrid* g, int c, int r) { return g->CellColor(c, r) == ChangedColor; }
    static bool Marked(const QWidget* w) { return FieldBinder::MarkColour(w) == ChangedColor; }

    std::unique_ptr<QMdiArea> area;
    TFormDn* form = nullptr;
};

inline QString U(const char* s) { return QString::fromUtf8(s); }

} // namespace zel::test
