#pragma once
// The Zol editor in a plain MDI area (no main window), as the tests of its
// pages drive it: a fixture that opens it for a ZolVersion on a page, and
// the user's moves on grids and controls.
#include "grid_typing.h"
#include "core/data_files.h"
#include "core/definition_files.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/users.h"
#include "editors/common/edit_controls.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/zol/zol_editor_window.h"
#include "platform/folders.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace zel::test {

class ZolEditorTest : public ::testing::Test {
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
        area->resize(1400, 900);
        area->show();
    }
    void TearDown() override
    {
        if (FormZol) FormZol->CloseWindow();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area.reset();
        EXPECT_EQ(FormZol, nullptr);
        ResetEditorServices();
        ResetUsers();
        ResetGlobals();
        PanelPhoneNumber.clear();
    }

    // The open data: a Zol data set (PanelType 80, its definition file) of
    // the firmware version given.
    static void UseVersion(int zolVersion)
    {
        PanelType = 80;
        BuildZolParamTable();
        ASSERT_TRUE(ReadDefinitionFile(ProgramFolder() + QStringLiteral("/zol50.dfc")));
        ZolVersion = uint8_t(zolVersion);
    }
    // Opens the editor (once) and shows the page; its fill runs as the
    // dispatcher runs it after a read.
    void Open(const QString& tabSheet)
    {
        if (!form) {
            form = CreateZolEditor(area.get());
            ASSERT_TRUE(form);
            area->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        }
        form->ShowPage(tabSheet);
        form->PageControl1Change();
    }
    void CloseEditor()
    {
        if (form) form->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = nullptr;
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
    static void Type(TStringGrid* g, int c, int r, const QString& text) { test::TypeIntoGridCell(g, c, r, text); }
    static bool Marked(const TStringGrid* g, int c, int r) { return g->CellColor(c, r) == ChangedColor; }
    static bool Marked(const QWidget* w) { return FieldBinder::MarkColour(w) == ChangedColor; }

    // A user's edit of a control: a check box clicked, a radio group's item
    // or a list's item chosen, a spin edit's value set, an edit typed over.
    void Edit(const char* name, const QString& value)
    {
        QWidget* w = Find<QWidget>(name);
        ASSERT_TRUE(w);
        if (auto* b = qobject_cast<QCheckBox*>(w)) b->click();
        else if (auto* g = qobject_cast<TRadioGroup*>(w)) g->Click(value.toInt());
        else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(value.toInt());
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(value.toInt());
            emit c->activated(value.toInt());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) TypeInto(e, value);
    }
    // The shown value of a control as text.
    QString Shown(const char* name) const
    {
        QWidget* w = Find<QWidget>(name);
        if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto* g = qobject_cast<TRadioGroup*>(w)) return QString::number(g->ItemIndex());
        if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
        if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex());
        if (auto* e = qobject_cast<QLineEdit*>(w)) return EditValue(e);
        return {};
    }

    // A data image of no pattern a page could guess: every byte differs
    // from its neighbours, and the reference copy from the image.
    static void FillPattern(uint8_t seed)
    {
        for (int i = 0; i < kPanelDataSize; ++i) {
            PanelData[size_t(i)] = uint8_t(i * 37 + seed * 11 + (i >> 3));
            PanelDataCopy[size_t(i)] = uint8_t(PanelData[size_t(i)] ^ 0x5A);
        }
    }

    std::unique_ptr<QMdiArea> area;
    TFormZol* form = nullptr;
};

inline QString U(const char* s) { return QString::fromUtf8(s); }

} // namespace zel::test
