// Texts shown whole in the program started with each language (Polish, the
// English and the Russian module): the leave-on-line dialog's buttons, and
// the radio base window's identifier field, test button and device table
// headings. Every size comes from the widgets: each text is measured in the
// widget's own font against the room its widget gives it, so the checks hold
// with any fonts installed and at any screen size.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "comm/halk_rs_online.h"
#include "comm/keypad_logic.h"
#include "comm/leave_online_dialog.h"
#include "comm/zol_keypad.h"
#include "core/editor_services.h"
#include "core/language_module.h"
#include "core/string_table.h"
#include "editors/common/string_grid.h"
#include "modules/radio_base_grids.h"
#include "modules/radio_base_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTranslator>

namespace zel::test {
namespace {

// The program as its start-up makes it with the language module selected
// by its name (none: the program's own Polish), found in the program
// folder's "lang".
struct WholeTextsTest : ProgramFixture, ::testing::WithParamInterface<const char*> {
    std::unique_ptr<QTranslator> qt;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/lang");
        QDir().mkpath(prog + QStringLiteral("/lang"));
        for (const QString& f : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + u'/' + f, prog + QStringLiteral("/lang/") + f);
        DestroyPermanentForms();
        SelectLanguageModule(QCoreApplication::applicationFilePath(), QString::fromLatin1(GetParam()));
        const LanguageModule& module = LoadProgramLanguage(QCoreApplication::applicationFilePath());
        qt = InstallQtTranslation(QtTextLanguage(EditionCode()));
        main = CreatePermanentForms();
        LoggedUser = 1;
        main->Tag = 0;
        module.ApplyFormTexts(QApplication::topLevelWidgets());
        ApplyFormTextsWhenShown(true);
        main->show();
    }
    void TearDown() override
    {
        CloseServiceWindow(FormRbz);
        LcdData[0].fill(0);
        DataFileName.clear();
        ZolKeypad.Caption.clear();
        ApplyFormTextsWhenShown(false);
        SelectLanguageModule(QCoreApplication::applicationFilePath(), QString());
        QString why;
        LoadBuiltInStringTable(&why);
        ProgramFixture::TearDown();
        qt.reset();
    }
    static std::vector<TKeypadWindow*> Keypads()
    {
        return {FormKeypad, FormKeypadDax, FormKeypadZol};
    }
};

int TextWidth(const QWidget* w, const QString& text) { return w->fontMetrics().horizontalAdvance(text); }

// A push button's room for its label: inside its frame and the whitespace
// its style keeps between the frame and the label.
int ButtonLabelRoom(const QPushButton* b)
{
    const QStyle* s = b->style();
    int side = s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    if (b->autoDefault() || b->isDefault()) side += s->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, b);
    return b->width() - 2 * side;
}
void ExpectWholeButtonText(const QPushButton* b)
{
    const int text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
    EXPECT_LE(text, ButtonLabelRoom(b)) << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" in "
                                        << b->width() << " px";
}

// The leave-on-line dialog's three buttons show their whole texts.
TEST_P(WholeTextsTest, TheLeaveOnlineDialogsButtonsShowTheirWholeTexts)
{
    FormOnLnOff->show();
    QCoreApplication::processEvents();
    for (const QPushButton* b : {FormOnLnOff->BitBtn1, FormOnLnOff->BitBtn2, FormOnLnOff->BitBtn3}) ExpectWholeButtonText(b);
    FormOnLnOff->hide();
}
// The radio base window in the main window at 1280 x 800: the identifier
// field holds its 16 digits in clear (any digit) and hidden (as "*"), the
// test's restart button its text, and each heading of the device table its
// column.
// (Where the window's settings row needs more than 1280 pixels in all, the
// main window is made as wide as the row needs: these controls then have
// the room they ask for, and how the row shares a narrower window out is
// the row's arrangement.)
TEST_P(WholeTextsTest, TheRadioBaseShowsItsIdentifierButtonAndHeadingsWhole)
{
    main->resize(1280, 800);
    ASSERT_TRUE(Radiobaza1Click());
    auto* base = dynamic_cast<QWidget*>(FormRbz);
    ASSERT_NE(base, nullptr);
    QCoreApplication::processEvents();
    if (const int lacking = base->minimumSizeHint().width() - base->width(); lacking > 0) {
        main->resize(1280 + lacking, 800);
        QCoreApplication::processEvents();
    }

    auto* id = base->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    ASSERT_NE(id, nullptr);
    QStyleOptionFrame opt;
    opt.initFrom(id);
    opt.rect = id->rect();
    opt.lineWidth = id->hasFrame() ? id->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, id) : 0;
    // The edit keeps 2 pixels of its own on each side inside its text margins.
    const QMargins tm = id->textMargins();
    const int room = id->style()->subElementRect(QStyle::SE_LineEditContents, &opt, id).width() - 4 - tm.left() - tm.right();
    const QString shown = id->text();
    const QLineEdit::EchoMode mode = id->echoMode();
    ASSERT_EQ(mode, QLineEdit::Password);
    id->setText(QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(id->displayText(), QString(16, u'*')) << "hidden, each digit shows as \"*\"";
    for (const QChar digit : QStringLiteral("0123456789ABCDEF")) {
        id->setText(QString(16, digit));
        for (const QLineEdit::EchoMode m : {QLineEdit::Normal, QLineEdit::Password}) {
            id->setEchoMode(m);
            EXPECT_LE(TextWidth(id, id->displayText()), room) << id->displayText().toStdString() << " in " << id->width() << " px";
        }
    }
    id->setEchoMode(mode);
    id->setText(shown);

    auto* restart = base->findChild<QPushButton*>(QStringLiteral("BitBtn3"));
    ASSERT_NE(restart, nullptr);
    ExpectWholeButtonText(restart);

    auto* grid = base->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ASSERT_NE(grid, nullptr);
    for (int c = 0; c < grid->ColCount(); ++c) {
        const QString heading = grid->Cells(c, 0);
        if (heading.isEmpty()) continue;
        // The cell's text stands 2 pixels in from the left and 1 from the
        // right of the cell, which ends in the grid line.
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(heading), grid->columnWidth(c) - 4)
            << "column " << c << " \"" << heading.toStdString() << "\" in " << grid->columnWidth(c) << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeTextsTest, ::testing::Values("", "zelmont.en", "zelmont.ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const QString name = QString::fromLatin1(info.param);
                             return name.isEmpty() ? std::string("Polish") : name.mid(8).toStdString();
                         });

} // namespace
} // namespace zel::test
