#pragma once
// The one wiring routine of the program. Each lower layer owns a small
// interface for what it needs of the layers above it; this routine binds the
// shell's, the editors' and the modules' implementations to them:
//   core/shell_host.h   ShellHost   what the core and the event log need of
//                                   the main window and its commands
//   comm/link_host.h    LinkHost    what the serial link needs of the main
//                                   window (its gauges, status bar, dialogs)
//   comm/editor_link.h  EditorLink  the Halk editor's LCD keypad link
//   comm/module_link.h  ModuleLink  the module windows' permanent forms
//   core/panel_families.h  the table of families (app/panel_family_table.h)
//                                   the shell decides every family by
// and it keeps the modal dialogs of every layer above the windows that stay
// on top (platform/dialogs.h, KeepModalDialogsAbove).
// The program entry (RunProgram) calls it once at start-up; nothing else
// binds these interfaces. Downward calls need no binding: they are plain
// calls.
#include <QStringList>

namespace zel {

void WireProgram();

// The names of the interfaces that are not bound, and of the dialogs'
// keeper when it is not installed (empty once the program is wired).
QStringList UnboundInterfaces();

} // namespace zel
