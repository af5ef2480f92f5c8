// The kit's logic includes no widget header, directly or through the
// project headers it pulls: the rows and their image, the page
// declarations, the shared option rows, the key rules, the LCD image and
// name cells, the printed values, the shared input and output rows, the
// Dax traits and printout, and
// every family's *_fields unit. A widget header there would tie the
// fields of a page to QtWidgets again.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(ZELMONT_SOURCE_DIR) + QStringLiteral("/src/");
const QString kWidgets = QStringLiteral(ZELMONT_QTWIDGETS_DIR);

// The first widget header the file pulls, with the chain of project
// headers that leads to it; empty when there is none.
QString WidgetHeaderOf(const QString& file, QSet<QString>& seen, const QString& chain)
{
    if (seen.contains(file)) return {};
    seen.insert(file);
    QFile f(kSource + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    const QString here = chain.isEmpty() ? file : chain + QStringLiteral(" -> ") + file;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = include.match(line);
        if (!m.hasMatch()) continue;
        const QString name = m.captured(2);
        if (m.captured(1) == QLatin1String("<")) {
            const QString base = name.section(u'/', -1);
            if (QFileInfo::exists(kWidgets + u'/' + base)) return here + QStringLiteral(" -> <") + name + u'>';
        } else if (QFileInfo::exists(kSource + name)) {
            const QString found = WidgetHeaderOf(name, seen, here);
            if (!found.isEmpty()) return found;
        }
    }
    return {};
}

QStringList WidgetFreeUnits()
{
    QStringList units;
    units << QStringLiteral("editors/common/key_rules.h") << QStringLiteral("editors/dax/dax_family.h") << QStringLiteral("editors/dax/dax_family.cpp");
    units << QStringLiteral("editors/dax/dax_printout.h") << QStringLiteral("editors/dax/dax_printout.cpp");
    units << QStringLiteral("editors/halk/halk_pages.h") << QStringLiteral("editors/halk/halk_pages.cpp");
    for (const char* kit : {"field_rows", "page_decl", "lcd_image", "lcd_name_cells", "print_values", "declared_print_source", "shared_option_rows",
                            "shared_input_rows", "shared_output_rows"})
        for (const char* ext : {".h", ".cpp"}) units << QStringLiteral("editors/common/") + QLatin1String(kit) + QLatin1String(ext);
    QDirIterator it(kSource + QStringLiteral("editors"), {QStringLiteral("*_fields.h"), QStringLiteral("*_fields.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) units << QDir(kSource).relativeFilePath(it.next());
    return units;
}

} // namespace

TEST(WidgetFreeKit, RowsDeclarationsAndFieldsPullNoWidgetHeader)
{
    ASSERT_TRUE(QFileInfo::exists(kWidgets + QStringLiteral("/QWidget"))) << qPrintable(kWidgets);
    const QStringList units = WidgetFreeUnits();
    EXPECT_GT(units.size(), 20);
    for (const QString& unit : units) {
        ASSERT_TRUE(QFileInfo::exists(kSource + unit)) << qPrintable(unit);
        QSet<QString> seen;
        EXPECT_EQ(WidgetHeaderOf(unit, seen, {}), QString()) << qPrintable(unit);
    }
    // The check sees a widget header where there is one.
    QSet<QString> seen;
    EXPECT_NE(WidgetHeaderOf(QStringLiteral("editors/common/field_binder.h"), seen, {}), QString());
}
