// The Zol editor against the Zol panel simulator (zelmont_sim --device zol)
// through the whole program: a read refreshes the open editor, edits on its
// pages land in PanelData, and the changed-only write sends those blocks
// alone; the simulator's memory is compared with the image.
#include "program_fixture.h"

#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/engines.h"
#include "comm/serial_port.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "editors/common/field_binder.h"
#include "editors/common/string_grid.h"
#include "editors/zol/zol_editor_window.h"
#include "sim_process_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <set>

using namespace zel;
using namespace zel::test;

namespace {

// Runs the open Zol editor against a simulated panel, from a read through edits to a write. Three
// copies of the data are compared: the simulator's memory, PanelData and the widgets. Values are
// planted in the simulator, fetched by a read and checked in the widgets; edits then go into
// PanelData, and the write must carry just the changed blocks back. The link trace shows which
// blocks were sent. SetUp puts the session state in place by hand, so the port must be open before
// a test begins.
const QString kRead = QStringLiteral("Odczytano dane centrali.");
const QString kWritten = QStringLiteral("Zapisano dane do centrali.");

// The simulator, port settings and data file must be ready before RS2321Click opens the port.
// Clearing the trace and messages comes last, so a test sees its own traffic alone.
struct ZolEditorSessionTest : ProgramFixture {
    std::unique_ptr<ModalCloser> modals;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        modals = std::make_unique<ModalCloser>();
        StartSimulator({QStringLiteral("--device"), QStringLiteral("zol"), QStringLiteral("--zol-version"), QStringLiteral("8")});
        UseDevice(RsPortSettings, 1, sim->SlavePath());
        MakeDataFile(80, data + QStringLiteral("Biuro.C50"));
        RS2321Click();
        ASSERT_TRUE(PortOpen(CommLink::Rs)) << qPrintable(messages->Texts());
        // The local session as the handshake leaves it.
        ZolVersion = 8;
        LinkKind = 3;
        LocalSession = true;
        SessionConnected = true;
        CommState = csSessionIdle;
        UnsavedRead = false;
        ClearTrace();
        messages->Clear();
    }
    void TearDown() override
    {
        CloseServiceWindow(FormZol);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modals.reset();
        ProgramFixture::TearDown();
    }

    QString Sim(const QString& line, const QString& answer = QStringLiteral("OK "))
    {
        // An empty answer means that the expected reply did not come. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        const QString a = sim->Command(line, answer);
        EXPECT_FALSE(a.isEmpty()) << qPrintable(line);
        return a;
    }
    QByteArray Memory(int offset, int n)
    {
        const QString a = Sim(QStringLiteral("get %1 %2").arg(offset).arg(n), QStringLiteral("GET "));
        // Drops the first two fields of the reply and decodes the rest as hex digits.
        return QByteArray::fromHex(a.section(u' ', 2).toLatin1());
    }
    static QByteArray Image(int offset, int n)
    {
        return QByteArray(reinterpret_cast<const char*>(PanelData.data()) + offset, n);
    }
    bool Shown(const QString& text, int times = 1)
    {
        return WaitFor([&] { return messages->Texts().count(text) >= times; }, 40000);
    }
    static QList<int> Blocks(const char* prefix)
    {
        QList<int> nbs;
        const QString p = QString::fromLatin1(prefix);
        for (const QString& l : TraceLines())
            if (l.startsWith(p)) nbs << l.mid(p.size()).toInt();
        return nbs;
    }
    template <typename T>
    static T* Find(TFormZol* form, const char* name)
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
};

} // namespace

TEST_F(ZolEditorSessionTest, ReadRefreshesTheEditorAndTheChangedOnlyWriteSendsItsEdits)
{
    Dane1Click();
    auto* form = dynamic_cast<TFormZol*>(FormZol);
    ASSERT_TRUE(form) << "Dane opens the Zol editor";
    form->ShowPage(QStringLiteral("TabSheet2"));
    form->PageControl1Change();

    // The panel's own values.
    Sim(QStringLiteral("set %1 05").arg(IleDzwonk.a));
    Sim(QStringLiteral("set %1 93").arg(kor_RTC.a));
    Sim(QStringLiteral("set %1 01").arg(iOpcje1.a));
    ToolButtonRdClick();
    ASSERT_TRUE(Shown(kRead)) << qPrintable(TraceLines().join(u'\n'));
    EXPECT_EQ(Image(0, 448), Memory(0, 448));

    // The page in view shows what was read, unmarked.
    auto* rings = Find<QSpinBox>(form, "SE_dz");
    EXPECT_EQ(rings->value(), 5);
    // The planted 0x93 has its top bit set for the minus sign, and the remaining 0x13 is read as
    // decimal digits: -13.
    EXPECT_EQ(Find<QSpinBox>(form, "SpinEdit_kor")->value(), -13);
    EXPECT_TRUE(Find<QCheckBox>(form, "CB1_0")->isChecked());
    EXPECT_NE(FieldBinder::MarkColour(rings), ChangedColor);
    // Filling widgets can fire their change signals, which must not write back into the image.
    EXPECT_EQ(Image(0, 448), Memory(0, 448)) << "showing the data changed nothing";

    // Edits on three pages.
    rings->setValue(6);
    EXPECT_EQ(PanelData[IleDzwonk.a], 6);
    EXPECT_EQ(FieldBinder::MarkColour(rings), ChangedColor);
    form->ShowPage(QStringLiteral("TabSheet3"));
    form->PageControl1Change();
    Find<QSpinBox>(form, "SE_TA1")->setValue(40);
    // The field holds a quarter of the value shown: 40 is stored as 10.
    EXPECT_EQ(PanelData[iCzasAlSygn.a], 10);
    form->ShowPage(QStringLiteral("TabSheet4"));
    form->PageControl1Change();
    TStringGrid* codes = Find<TStringGrid>(form, "SG_KodyWe");
    codes->setFocus();
    ASSERT_TRUE(codes->SelectCell(1, 1));
    QTest::keyClick(codes, Qt::Key_F2);
    ASSERT_TRUE(codes->CellEditor());
    codes->CellEditor()->selectAll();
    QTest::keyClicks(codes->CellEditor(), QStringLiteral("4c"));
    // Return commits the cell; the lower-case "4c" is taken as hex.
    QTest::keyClick(codes->CellEditor(), Qt::Key_Return);
    EXPECT_EQ(PanelData[KodyAlWe.a], 0x4C);

    // The changed-only write: the blocks of the three edits, nothing else.
    const std::set<int> edited = {IleDzwonk.a / 32, iCzasAlSygn.a / 32, KodyAlWe.a / 32};
    ClearTrace();
    ToolButtonWRClick();
    ASSERT_TRUE(Shown(kWritten)) << qPrintable(TraceLines().join(u'\n'));
    const QList<int> written = Blocks("ZAPIS, NB=");
    EXPECT_EQ(std::set<int>(written.begin(), written.end()), edited);
    // The set hides repetitions, so equal counts prove that no block was sent twice.
    EXPECT_EQ(written.size(), int(edited.size()));
    EXPECT_EQ(Memory(IleDzwonk.a, 1), QByteArray(1, '\x06'));
    EXPECT_EQ(Memory(iCzasAlSygn.a, 1), QByteArray(1, '\x0A'));
    EXPECT_EQ(Memory(KodyAlWe.a, 1), QByteArray(1, '\x4C'));
    // Bytes 6 to 447 are compared, leaving out the first six.
    EXPECT_EQ(Memory(6, 442), Image(6, 442));
    EXPECT_EQ(CommState, csSessionIdle);
}
