#pragma once
// The program's keyboard over all its windows, kept in one place (an event
// filter of the application, installed once the main window exists):
//
// - Page controls. Ctrl+PageDown and Ctrl+PageUp show the next and the
//   previous page of all the pages of the window's own page control and
//   of those nested in them: a page that holds pages is reached as its
//   inner pages, one after the other, so that either key alone reaches
//   every page; only the page gone to is shown (and filled). Ctrl+Tab and
//   Ctrl+Shift+Tab turn the window's own pages (from a page nested in them
//   too). A focus outside the pages (a dialog's button below them) turns
//   the window's own.
//   Disabled and hidden pages are passed over, and the last page is
//   followed by the first, as Qt's page control does. A tab bar of its own
//   (a tab control over the controls beside it) counts as a page control
//   of its parent.
// - MDI windows. Ctrl+F6 and Ctrl+Shift+F6 activate the next and the
//   previous window of the main window's area; Ctrl+Tab, which the area
//   takes for that too, is left to it only outside page controls.
// - Every tab bar takes the focus when its tab is clicked, and Tab leaves
//   every memo (Ctrl+Tab turns its page, Shift+Tab goes back).
// - Alt with a character that no menu and no control takes (its shortcut
//   was sought before) is never typed into a field, a grid, a list or a
//   keypad: it does nothing, as a key that has no meaning. An open menu
//   still takes it for its items.
namespace zel {

// Installs the rules for the whole application (true), in front of every
// filter installed before, or takes them away (false). The widgets made
// before are given the tab bars' and memos' rules at once.
void UseProgramKeyboardRules(bool on);

} // namespace zel
