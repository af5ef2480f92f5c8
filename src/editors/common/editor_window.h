#pragma once
// The window skeleton every panel editor and module window shares: page
// controls made from a table of pages (tab, caption, help topic, factory),
// the dispatch that fills only the active page, the information page, F1
// on the focused control and the language module's texts. A family's
// window (TFormDn ...) gives its table and keeps only its own members and
// forwarders.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QMdiArea;
class QTabWidget;

namespace zel {

class TInfoPage;

// One page of a page control. `make` builds the page's content into its
// tab sheet and gives the page's fill (empty: nothing to fill).
struct EditorPageEntry {
    QString tab;         // objectName of the tab sheet
    QString caption;     // the tab's text
    int helpContext = 0; // 0: the window's
    std::function<std::function<void()>(QWidget* sheet)> make;
};

class TEditorWindow : public QWidget {
    Q_OBJECT
public:
    // `name` is the form's objectName (the language module's form).
    TEditorWindow(const QString& name, int helpContext, QWidget* parent = nullptr);

    // Makes the page control `name` inside `parent` (filling it) with the
    // table's pages, the first one active; a change of page runs
    // `dispatcher`.
    QTabWidget* MakePages(QWidget* parent, const QString& name, const std::vector<EditorPageEntry>& pages,
                          std::function<void()> dispatcher);
    // Fills the active page of a page control made here.
    void FillActivePage(QTabWidget* pages) const;
    // The tab sheet of a page control by its objectName (nullptr: none).
    static QWidget* Sheet(QTabWidget* pages, const QString& tab);
    // Makes a page control's page the active one, as a click on its tab does.
    static void ShowPage(QTabWidget* pages, const QString& tab);
    static QString PageCaption(QTabWidget* pages, const QString& tab);

    // The information page inside its tab sheet, the sheet, the page and its
    // memo with the help topic `helpContext`; its fill is ShowInfoText.
    EditorPageEntry InfoPage(const QString& tab, const QString& caption, int helpContext);
    TInfoPage* Info() const { return info_; }

protected:
    // The language module's texts of the window; called once its pages exist.
    void ApplyLanguageTexts();
    // The window in the main window's MDI area (or on its own, without one):
    // whether it shows, shown maximised and active, closed.
    bool WindowShowing() const;
    void ShowMaximisedInArea();
    void CloseInArea();

private:
    struct PageFill {
        QWidget* sheet;
        std::function<void()> fill;
    };
    std::vector<PageFill> fills_;
    TInfoPage* info_ = nullptr;
};

// Puts a new editor window into the main window's MDI area as a subwindow
// that closes with it, kept maximised whenever it becomes active, shown
// maximised and active.
void PlaceEditorInArea(QMdiArea* area, TEditorWindow* form);

// A page's content in a scroll area filling its tab sheet, so that a small
// window still reaches all of it; returns the content's parent.
QWidget* ScrolledSheet(QWidget* sheet, QWidget* content);

} // namespace zel
