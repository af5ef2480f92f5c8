#pragma once
// The widgets of a declared page (page_decl.h) and its binder, made from
// the one declaration: group boxes on the page's grid, each control inside
// its group (one below the other) or on the page at its place, every
// control named, captioned and tagged as declared.
#include "editors/common/page_decl.h"

class QWidget;

namespace zel {

class FieldBinder;

// Makes the declared controls inside `page` (which takes the declared
// objectName and help topic) and returns the binder over its rows and
// grids, a child of the page. Grids the rows name are made by the page
// before this call.
FieldBinder* BuildDeclaredPage(QWidget* page, const PageDecl& decl);

} // namespace zel
