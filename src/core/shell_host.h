#pragma once
// What the core (and the event log above it) needs of the program's shell:
// the main window, its status bar and the commands that live in src/app/.
// The shell implements it; the wiring routine binds it once at start-up.
#include "core/host_binding.h"

#include <QString>

namespace zel {

class ShellHost {
public:
    virtual ~ShellHost() = default;
    // Message 0x590: the main window shows the pending message on the next
    // tick of its TimerMSG.
    virtual void ShowDeferredMessage() = 0;
    // The Save command on the open data set (the save question's "Yes"); Save
    // as for a data set without a file. False when nothing was written (the
    // write failed, with its message, or the Save as was given up).
    virtual bool SaveOpenDataSet() = 0;
    // A definition file was loaded, successfully or not: the session window
    // follows the new type.
    virtual void DefinitionLoaded() = 0;
    // Panel 1 of the main window's status bar: the version text of the open data.
    virtual QString StatusVersionText() const = 0;
    // The modem list dialog (the configuration dialog's modem page opens it).
    virtual void ShowModemList() = 0;
    // A file to open, asked with the main window's open dialog
    // ("description|masks" filter, initial folder); empty when cancelled.
    virtual QString AskOpenFileName(const QString& title, const QString& filter, const QString& folder) = 0;
    // RefreshAfterLoad: the open data changed under the editors (a read, a
    // load, an import); the editor of the family shows them again.
    virtual void RefreshAfterLoad() = 0;
    // A module window became the active child of the main window: panel 1
    // of the status bar names its device, and the main window's caption is
    // its own again (it had the child's caption after it while the child
    // had one).
    virtual void ModuleWindowActivated(const QString& statusText) = 0;
};

// The program's wiring binds the shell, and nothing else does (tests of the
// lower layers bind a stand-in of their own).
void BindShellHost(ShellHost* host);
// The bound shell; nullptr, reported as a programming error, while unbound.
ShellHost* Shell();
bool ShellHostBound();

} // namespace zel
