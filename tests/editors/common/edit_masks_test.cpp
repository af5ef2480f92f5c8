/*
 * Checks that panel edit masks are turned into Qt input masks and that the text an edit shows is
 * turned back into the value to store, first with tables of strings, then by typing into a real
 * QLineEdit. A panel mask holds up to three parts split by semicolons: the mask, a flag for saving
 * literals, and the blank character. The Qt mask carries no such flag, so MaskedEditValue is given
 * the panel mask again together with the displayed text.
 */
#include "editors/common/edit_masks.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zel;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(EditMasks, PanelMasksBecomeQtMasks)
{
    // '0' required and '9' optional digits swap; literal letters that Qt
    // reads as mask characters are escaped; the blank character follows.
    struct {
        const char* panel;
        const char* qt;
    } cases[] = {
        {"9990", "0009;_"},
        {"0", "9;_"},
        {"90", "09;_"},
        {"990", "009;_"},
        {"90:00", "09:99;_"},
        {"A", "N;_"},
        {"90 sek.;1;_", "09 sek.;_"},
        {"90 min.;1;_", "09 mi\\n.;_"},
        {"!99 godz. 99 min.;0;_", "00 go\\dz. 00 mi\\n.;_"},
        {"!99 hod. 99 min.;0;_", "00 \\ho\\d. 00 mi\\n.;_"},
        {"!99 dny 99 hod. 99 min.;0;_", "00 \\d\\ny 00 \\ho\\d. 00 mi\\n.;_"},
        {"!99 t\\age 99 godz. 99 min.;0;_", "00 t\\age 00 go\\dz. 00 mi\\n.;_"},
        {"CCCC;0;_", "XXXX;_"},
        {"cccccccccccccccc;1; ", "xxxxxxxxxxxxxxxx; "},
        {">A-A;1", ">N-N;_"},
        {">Aa;; ", ">Nn; "},
        {"!99:99;1;_", "00:00;_"},
        {"Ll<>#_", "Aa!# ;_"},
        {"", ""},
    };
    // A leading "!" and the save flag leave no trace in the Qt mask, a missing blank becomes "_",
    // and an empty mask stays empty, which leaves a QLineEdit unmasked.
    for (const auto& c : cases) EXPECT_EQ(QtInputMask(U(c.panel)), U(c.qt)) << c.panel;
}

TEST(EditMasks, SaveLiteralsAndBlankOfTheMask)
{
    EXPECT_FALSE(ParseEditMask(QStringLiteral("!99 godz. 99 min.;0;_")).saveLiterals);
    EXPECT_TRUE(ParseEditMask(QStringLiteral("90 sek.;1;_")).saveLiterals);
    // An empty flag between the semicolons counts as saving the literals.
    EXPECT_TRUE(ParseEditMask(QStringLiteral(">Aa;; ")).saveLiterals);
    EXPECT_EQ(ParseEditMask(QStringLiteral(">Aa;; ")).blank, QChar(u' '));
    EXPECT_EQ(ParseEditMask(QStringLiteral("90")).blank, QChar(u'_'));
    // Two digits, a space and the four characters of "sek." make seven; the flag and the blank are
    // not positions.
    EXPECT_EQ(ParseEditMask(QStringLiteral("90 sek.;1;_")).positions.size(), 7u);
}

TEST(EditMasks, ValueOfWhatTheEditShows)
{
    struct {
        const char* mask;
        const char* shown;
        const char* value;
    } cases[] = {
        {"!99 godz. 99 min.;0;_", "01 godz. 30 min.", "0130"},
        {"!99 godz. 99 min.;0;_", "1_ godz. 30 min.", "130"},
        {"90 sek.;1;_", "4_ sek.", "4  sek."},
        {"90 sek.;1;_", "45 sek.", "45 sek."},
        {"90:00", "12:30", "12:30"},
        {"90:00", "1_:__", "1 :  "},
        {"9990", "160_", "160 "},
        {"", "anything", "anything"},
    };
    // An unfilled position becomes a space where literals are saved ("4_ sek." gives "4  sek.")
    // and is dropped where they are not ("1_ godz. 30 min." gives "130").
    for (const auto& c : cases) EXPECT_EQ(MaskedEditValue(U(c.mask), U(c.shown)), U(c.value)) << c.mask << " " << c.shown;
}

TEST(EditMasks, QtEditTakesTheConvertedMask)
{
    // Typed through a real edit: only digits go in, literals stay.
    QLineEdit e;
    e.setInputMask(QtInputMask(QStringLiteral("!99 godz. 99 min.;0;_")));
    e.setCursorPosition(0);
    // The digit positions refuse "x" and "a", and the cursor skips the literals, so 0, 1, 3, 0
    // fill the two pairs.
    QTest::keyClicks(&e, QStringLiteral("0x1a30"));
    EXPECT_EQ(e.displayText(), QStringLiteral("01 godz. 30 min."));
    EXPECT_EQ(MaskedEditValue(QStringLiteral("!99 godz. 99 min.;0;_"), e.displayText()), QStringLiteral("0130"));
}

TEST(EditMasks, AWordOfAnyLanguageStandsInAMaskAsItIs)
{
    // Unit words of a language module put into a mask: letters that are
    // mask characters in the panel notation ("a", "c", "L") and in Qt's
    // ("d", "h", "n") stay the word's.
    const struct {
        const char* word;
        const char* literal;
    } cases[] = {{"days", "d\\ays"}, {"sec.", "se\\c."}, {"h", "h"}, {"Lx_9:0;", "\\Lx\\_\\9\\:\\0\\;"}, {"мин.", "мин."}};
    // Only characters special to the panel notation are escaped here, so "h" passes bare and
    // QtInputMask escapes it later; a bare ";" would end the mask part.
    for (const auto& c : cases) EXPECT_EQ(PanelMaskLiteral(U(c.word)), U(c.literal)) << c.word;

    const QString mask = QStringLiteral("!99 ") + PanelMaskLiteral(QStringLiteral("days")) + QStringLiteral(" 99 ") +
                         PanelMaskLiteral(QStringLiteral("h")) + QStringLiteral(" 99 ") +
                         PanelMaskLiteral(QStringLiteral("sec.")) + QStringLiteral(";0;_");
    QLineEdit e;
    e.setInputMask(QtInputMask(mask));
    e.setCursorPosition(0);
    QTest::keyClicks(&e, QStringLiteral("010203"));
    EXPECT_EQ(e.displayText(), QStringLiteral("01 days 02 h 03 sec."));
    EXPECT_EQ(MaskedEditValue(mask, e.displayText()), QStringLiteral("010203"));
}
