// The Zol editor's window: every page shown and left alone changes no byte
// of the image for any firmware version (values the controls cannot show
// stay as they were), the dispatcher fills only the page in view, and the
// window clears FormZol when it closes.
#include "zol_editor_support.h"

#include <QPlainTextEdit>

using namespace zel;
using namespace zel::test;

namespace {

class ZolEditorWindowTest : public ZolEditorTest {};

const char* const kPages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};

} // namespace

TEST_F(ZolEditorWindowTest, ShowingAPageRewritesNothing)
{
    for (int version : {7, 8, 9}) {
        for (const char* page : kPages) {
            SCOPED_TRACE(testing::Message() << "ZolVersion " << version << " " << page);
            UseVersion(version);
            FillPattern(uint8_t(version));
            // Values the controls show in another form than they are kept.
            ParamByte(IleDzwonk) = 0x0B;
            ParamByte(kor_RTC) = 0x6E;
            ParamByte(HasloSerw, 0) = 0x1A;
            ParamByte(HasloSerw, 1) = 0x2A;
            ParamByte(HasloSerw, 2) = 0xAA;
            ParamByte(IdCentr, 0) = 0x12;
            ParamByte(IdCentr, 1) = 0x30;
            ParamByte(iFormatS1) = 0x2E;
            ParamByte(CzasTMO, 0) = 0x47;
            ParamByte(CzasTMO, 1) = 0x99;
            ParamByte(OpznOut2) = 0x33;
            const auto before = PanelData;
            Open(QString::fromLatin1(page));
            form->PageControl1Change();
            EXPECT_EQ(PanelData, before);
            for (int i = 0; i < kPanelDataSize; ++i)
                if (PanelData[size_t(i)] != before[size_t(i)]) ADD_FAILURE() << "byte " << i << " rewritten";
        }
        CloseEditor();
    }
}

TEST_F(ZolEditorWindowTest, OpensOnTheInformationPageAndClearsFormZolWhenClosed)
{
    UseVersion(8);
    form = CreateZolEditor(area.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(FormZol, static_cast<ZolEditorServices*>(form));
    EXPECT_EQ(form->PageControl1()->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    EXPECT_EQ(form->PageControl1()->count(), 4);
    const QStringList captions = {U("Informacje"), U("Opcje"), U("Wejścia / Wyjścia"), U("Monitorowanie")};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageControl1()->tabText(i), captions[i]);
    EXPECT_EQ(CreateZolEditor(area.get()), form); // one at a time
    form->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = nullptr;
    EXPECT_EQ(FormZol, nullptr);
}

TEST_F(ZolEditorWindowTest, TheInformationTextIsCutAtFiveHundredCharacters)
{
    UseVersion(8);
    InfoText.fill(uint8_t('x'));
    Open(QStringLiteral("TabSheet1"));
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toPlainText().size(), 500);
    memo->setPlainText(QString(520, u'y'));
    form->Memo1Exit();
    EXPECT_EQ(InfoText[500], uint8_t('y'));
    EXPECT_EQ(InfoText[501], 0);
    EXPECT_EQ(InfoText[0], 0);
}

// F1 shows the topic of the focused control or of its nearest parent that has one.
TEST_F(ZolEditorWindowTest, EveryControlReachesItsPagesHelpTopic)
{
    UseVersion(8);
    Open(QStringLiteral("TabSheet2"));
    auto topic = [](const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (w->property("HelpContext").isValid()) return w->property("HelpContext").toInt();
        return 0;
    };
    const std::pair<const char*, int> cases[] = {
        {"Memo1", 510},  {"CB1_0", 520},     {"SG_NazwyU", 520}, {"SG_WeZol", 530}, {"SE_TA1", 535},
        {"CB7_4", 535},  {"SG_KodySys", 540}, {"ME_OMtest", 540}, {"BitBtn7", 101}, {"PageControl1", 500},
    };
    for (auto [name, context] : cases) EXPECT_EQ(topic(Find<QWidget>(name)), context) << name;
}
