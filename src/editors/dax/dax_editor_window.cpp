/*
 * Builds the Dax editor window as a set of tabs and keeps their controls filled. Each tab is
 * described by an entry whose builder puts the controls into the sheet, stores the binder or page
 * object in a member, and returns the callback that fills it. A tab change or a showing of the
 * window goes through PC1Change to the active page's fill; the monitoring tab repeats the scheme
 * with tabs of its own. Controls are found by object name, so the wiring in FormCreate has to
 * follow the building of the pages. The print methods turn the window into section data for the
 * print form, and the global FormDax marks the window in use.
 */
#include "editors/dax/dax_editor_window.h"

#include "core/globals.h"
#include "core/monitoring_import.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "editors/common/declared_page.h"
#include "editors/common/field_binder.h"
#include "editors/common/info_page.h"
#include "editors/common/outputs_page.h"
#include "editors/dax/dax_outputs_fields.h"
#include "editors/dax/dax_printout.h"
#include "editors/common/print_form_source.h"
#include "core/grid_printout.h"
#include "core/range_error.h"
#include "editors/dax/dax_inputs_fields.h"
#include "editors/dax/dax_monitoring_fields.h"
#include "editors/dax/dax_names_fields.h"
#include "editors/dax/dax_notification_fields.h"
#include "editors/common/edit_controls.h"
#include "editors/common/pager_dialog.h"
#include "editors/common/string_grid.h"
#include "editors/dax/dax_options_fields.h"
#include "editors/dax/dax_zones_fields.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>

namespace zel {

namespace {

// A declared page inside its tab sheet (scrolled), with its binder.
FieldBinder* MakeDeclaredPage(QWidget* sheet, const PageDecl& decl)
{
    auto* page = new QWidget;
    FieldBinder* binder = BuildDeclaredPage(page, decl);
    ScrolledSheet(sheet, page);
    return binder;
}

// A framed heading over a group of a grid's columns, following its scrolling.
void Heading(TStringGrid* grid, const char* name, const QString& text, int c0, int c1)
{
    // Without the grid nothing is created. The label is a child of the grid's parent, because it
    // stands above the grid and a child of the grid would be clipped to the grid's own area.
    if (!grid) return;
    auto* l = new QLabel(text, grid->parentWidget());
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedHeight(18);
    grid->AttachGroupHeading(l, c0, c1);
}

void Help(QWidget* form, const char* name, int context)
{
    // The search goes through all descendants and takes the first match, so names looked up this
    // way must be unique in the window. An unknown name is passed over silently.
    if (auto* w = form->findChild<QWidget*>(QString::fromLatin1(name))) w->setProperty("HelpContext", context);
}

void Hide(QWidget* page, const char* name)
{
    // A widget hidden explicitly stays hidden when its parent is shown later, so one call during
    // building is enough.
    if (auto* w = page->findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
}

} // namespace

// The controls are built before the language texts are applied to them. FormDax is set last, so
// nothing run during the building sees a half-made window through it.
TFormDax::TFormDax(QWidget* parent) : TEditorWindow(QStringLiteral("FormDax"), 600, parent)
{
    FormCreate();
    ApplyLanguageTexts();
    FormDax = this;
}

// The pointer is cleared only if it is still this window's: closing already clears it, and another
// window may have been created and registered before this one is destroyed.
TFormDax::~TFormDax()
{
    if (FormDax == this) FormDax = nullptr;
}

void TFormDax::FormCreate()
{
    // Makes a page builder from a binder member, a declaration and a fill. The builder keeps a
    // reference to the binder and writes it when it runs, after this lambda has returned, so a
    // member must be passed, not a local. The declaration function is likewise called at building
    // time.
    const auto declared = [](FieldBinder*& binder, PageDecl (*decl)(), std::function<void()> fill) {
        return [&binder, decl, fill](QWidget* sheet) -> std::function<void()> {
            binder = MakeDeclaredPage(sheet, decl());
            return fill;
        };
    };
    std::vector<EditorPageEntry> pages = {
        InfoPage(QStringLiteral("TabSheetInfo"), QStringLiteral("Informacje"), 610),
        {QStringLiteral("TabSheetOpc"), QStringLiteral("Opcje"), 615,
         declared(options_, DaxOptionsPageDecl, [this] { FillOptionsPage(); })},
        {QStringLiteral("TabSheetLCD"), QStringLiteral("Nazwy"), 620,
         declared(names_, DaxNamesPageDecl, [this] { FillNamesPage(); })},
        {QStringLiteral("TabSheetWe"), QStringLiteral("Wejścia"), 630,
         declared(inputs_, DaxInputsPageDecl, [this] { FillInputsPage(); })},
        {QStringLiteral("TabSheetStr"), QStringLiteral("Strefy"), 640,
         declared(zones_, DaxZonesPageDecl, [this] { FillZonesPage(); })},
        {QStringLiteral("TabSheetWy"), QStringLiteral("Wyjścia"), 650,
         [this](QWidget* sheet) -> std::function<void()> {
             // This page is a ready widget with its own Fill instead of a declaration with a
             // binder, so it needs a builder of its own.
             outputs_ = new TOutputsPage(DaxOutputLayout(), [] { return kDaxLastOutputFunction; }, 650);
             outputs_->setObjectName(QStringLiteral("DaxOutputsPage"));
             outputs_->setMinimumSize(760, 300);
             ScrolledSheet(sheet, outputs_);
             return [this] { FillOutputsPage(); };
         }},
    };
    // The pages of the nested tabs. The builder of the monitoring tab captures this list by copy,
    // so it does not depend on the local still existing.
    const std::vector<EditorPageEntry> monitoring = {
        {QStringLiteral("TabSheet13"), QStringLiteral("Stacje i opcje"), 660,
         declared(stations_, DaxStationsPageDecl, [this] { FillStationsPage(); })},
        {QStringLiteral("TabSheet14"), QStringLiteral("Kody  - wejścia/strefy"), 665,
         declared(codes_, DaxCodesPageDecl, [this] {
             FillInputCodesPage();
             FillZoneCodesPage();
         })},
        {QStringLiteral("TabSheet16"), QStringLiteral("Kody - system"), 665,
         declared(systemCodes_, DaxSystemCodesPageDecl, [this] { FillSystemCodesPage(); })},
    };
    // The box is looked up at each call, so the answer follows its present state and does not
    // depend on which page is built first. A box not found counts as unchecked.
    const auto textMode = [this] {
        auto* box = findChild<QCheckBox*>(QStringLiteral("CB_txt"));
        return box && box->isChecked();
    };
    pages.push_back({QStringLiteral("TabSheetMon"), QStringLiteral("Monitoring"), 660,
                     [this, monitoring](QWidget* sheet) -> std::function<void()> {
                         // Filling the outer tab means filling whichever nested tab is active, so
                         // the outer callback and the nested tab change share one method.
                         pc2_ = MakePages(sheet, QStringLiteral("PageControl2"), monitoring,
                                          [this] { PageControl2Change(); });
                         return [this] { PageControl2Change(); };
                     }});
    pages.push_back({QStringLiteral("TabSheetTel"), QStringLiteral("Powiadamianie"), 670,
                     [this, textMode](QWidget* sheet) -> std::function<void()> {
                         notification_ = MakeDeclaredPage(sheet, DaxNotificationPageDecl(textMode));
                         return [this] { FillNotificationPage(); };
                     }});
    pc1_ = MakePages(this, QStringLiteral("PC1"), pages, [this] { PC1Change(); });
    pc1_->setProperty("HelpContext", 600);
    // The monitoring suspension has its box on the monitoring page; the
    // options page keeps its twin hidden, as it keeps the zones page's
    // spare bit CheckBox17.
    Hide(this, "CheckBox2");
    Hide(this, "CheckBox17");
    auto* inputs = findChild<TStringGrid*>(QStringLiteral("SG_we"));
    // Room above the grid for its headings.
    if (auto* page = findChild<QWidget*>(QStringLiteral("DaxInputsPage")); page && page->layout()) {
        // The group headings are 18 pixels high, so 20 more pixels at the top hold them with 2 to
        // spare.
        const QMargins m = page->layout()->contentsMargins();
        page->layout()->setContentsMargins(m.left(), m.top() + 20, m.right(), m.bottom());
    }
    // The inputs grid shows all its columns: it grows with a column that
    // widens (to its texts, by the heading's double click, by a drag).
    if (inputs)
        connect(inputs->horizontalHeader(), &QHeaderView::sectionResized, inputs, [inputs] { inputs->FitToCells(); });
    // Both column bounds belong to the group: this heading spans the two columns 1 and 2, the next
    // one the eight columns 7 to 14.
    Heading(inputs, "StaticText5", QStringLiteral("Strefa"), 1, 2);
    Heading(inputs, "StaticText6", QStringLiteral("Opcje"), 7, 14);
    // The zone heading row over the zone code grid's column groups.
    if (auto* zones = findChild<TStringGrid*>(QStringLiteral("SG_KodyStrX")))
        if (auto* codes = findChild<TStringGrid*>(QStringLiteral("SG_KodySTR")))
            zones->FollowColumnGroups(codes, {{0, 0}, {1, 3}, {4, 6}});
    Help(this, "ChListBox", 635);
    Help(this, "ListBox2", 655);
    Help(this, "BitBtn7", 101);
    if (auto* import = findChild<QPushButton*>(QStringLiteral("BitBtn7")))
        connect(import, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    if (auto* pager = findChild<QPushButton*>(QStringLiteral("BitBtn6")))
        connect(pager, &QPushButton::clicked, this, [] {
            // The pager form is tested at the click, not when the button is connected, so it may
            // be created after this window. The dialog is modal.
            if (FormPager) FormPager->exec();
        });
    // The clicked signal comes from the user's action and not from setChecked, so setting the box
    // from code does not redraw the grid. The notification binder must exist by the time of a
    // click.
    if (auto* text = findChild<QCheckBox*>(QStringLiteral("CB_txt")))
        connect(text, &QCheckBox::clicked, this, [this] { notification_->RefreshGrid(QStringLiteral("SG_KomPg")); });
}

// Spontaneous show events come from the window system, as when a minimised window is restored, and
// refill nothing. A showing by the program refreshes the active page and the rights to the code
// fields.
void TFormDax::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous()) PC1Change();
}

// Once the close is accepted the window gives up its place at once, so that CreateDaxEditor builds
// a new one instead of returning one that is closing. A refused close leaves the pointer as it
// was.
void TFormDax::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted() && FormDax == this) FormDax = nullptr;
}

bool TFormDax::IsShowing() const { return WindowShowing(); }
void TFormDax::ShowWindow() { ShowMaximisedInArea(); }
void TFormDax::CloseWindow() { CloseInArea(); }

// The qualification is needed: this one-argument method hides the base class's method of the same
// name, which takes the tabs as well.
void TFormDax::ShowPage(const QString& tabSheet) { TEditorWindow::ShowPage(pc1_, tabSheet); }

void TFormDax::PC1Change()
{
    // The right is asked again at each tab change and showing, so a different logged-in user is
    // noticed without rebuilding the window.
    const bool codes = LoggedUserHas(rtCodes);
    for (const char* name : {"Edit2", "Edit3"})
        if (auto* e = findChild<QLineEdit*>(QString::fromLatin1(name))) codes ? EnableControl(e) : DisableControl(e);
    FillActivePage(pc1_);
}

void TFormDax::FillInfoPage() { Info()->ShowInfoText(); }
void TFormDax::Memo1Exit() { Info()->Memo1Exit(); }
void TFormDax::ClearMemo1() { Info()->ClearMemo1(); }

void TFormDax::FillOptionsPage() { options_->Fill(); }

void TFormDax::FillNamesPage() { names_->Fill(); }
void TFormDax::FillInputsPage()
{
    inputs_->Fill();
    // Widening comes after the fill because it measures the texts now in the cells. A column that
    // widens emits sectionResized, which makes the grid grow through the connection set in
    // FormCreate.
    if (auto* grid = findChild<TStringGrid*>(QStringLiteral("SG_we"))) WidenColumnsToText(grid);
}
void TFormDax::FillZonesPage() { zones_->Fill(); }
void TFormDax::FillOutputsPage() { outputs_->Fill(); }
void TFormDax::PageControl2Change()
{
    // A call that comes before the nested tabs are stored does nothing.
    if (pc2_) FillActivePage(pc2_);
}
void TFormDax::FillStationsPage()
{
    // The format lists offer the version's formats (13 or 16); the items
    // are set without a store.
    for (const char* name : {"ComboBox_FS1", "ComboBox_FS2"})
        if (auto* list = findChild<QComboBox*>(QString::fromLatin1(name))) {
            const QStringList items = DaxFormatItems();
            // The count alone decides: a list of 13 items is rebuilt when 16 are offered, and one
            // of equal length keeps its items and selection.
            if (list->count() != items.size()) {
                // Clearing and refilling a combo box changes its current index and would signal it
                // as if a choice had been made. The block ends with this scope, before the fill
                // below.
                const QSignalBlocker block(list);
                list->clear();
                list->addItems(items);
            }
        }
    // Must follow the rebuilding of the lists, which loses their selection.
    stations_->Fill();
}
// The input and zone codes share one sub-page and one binder.
void TFormDax::FillInputCodesPage() { codes_->Fill(); }
// Refreshes just the zone code grid; the tab's callback runs it after FillInputCodesPage has
// filled the whole shared binder.
void TFormDax::FillZoneCodesPage() { codes_->RefreshGrid(QStringLiteral("SG_KodySTR")); }
void TFormDax::FillSystemCodesPage() { systemCodes_->Fill(); }
void TFormDax::FillNotificationPage() { notification_->Fill(); }
void TFormDax::BitBtn7Click() { ImportMonitoringData(); }

namespace {

// A section into the print form; a field that failed its bound was printed
// as the placeholder and is reported once.
void ToPrintForm(const PrintSectionData& section)
{
    // Without a print form the section is dropped, yet failed bounds are still reported. Three
    // failures in a section give one message.
    if (FormDrukSG) FormDrukSG->FillSection(section);
    if (section.boundFailures > 0) ShowRangeError();
}

} // namespace

// Each print method hands this window to the print source, builds its section from it and passes
// the result on within one statement, so the temporary source lives long enough.
void TFormDax::PrintInfo() { ToPrintForm(DaxInfoSection(WidgetPrintSource(this))); }
void TFormDax::PrintOptions() { ToPrintForm(DaxOptionsSection(WidgetPrintSource(this))); }
void TFormDax::PrintInOut() { ToPrintForm(DaxInOutSection(WidgetPrintSource(this))); }
void TFormDax::PrintMonitoring() { ToPrintForm(DaxMonitoringSection(WidgetPrintSource(this))); }
void TFormDax::PrintNotification() { ToPrintForm(DaxNotificationSection(WidgetPrintSource(this))); }

TFormDax* CreateDaxEditor(QMdiArea* area)
{
    // One editor at a time: an existing window is brought up again and `area` is not used. The
    // cast gives null if the registered widget is not a TFormDax.
    if (FormDax) {
        FormDax->ShowWindow();
        return qobject_cast<TFormDax*>(FormDax->Widget());
    }
    // The constructor registers the window in FormDax, so the next call finds it.
    auto* form = new TFormDax;
    PlaceEditorInArea(area, form);
    return form;
}

} // namespace zel
