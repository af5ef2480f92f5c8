#pragma once
// The widget side of the Zol editor's inputs and outputs page and its
// monitoring page: each is made from its declaration (zol_*_fields.h), and
// this unit adds what no row says: the spin steps of the output times, the
// masks of the test transmission edits, the output type lists that follow
// the version, the import button and the panels beside two option boxes.
#include <functional>

class QWidget;

namespace zel {

class FieldBinder;

FieldBinder* BuildZolInOutPage(QWidget* page);
void FillZolInOutPage(QWidget* page, FieldBinder* binder);

FieldBinder* BuildZolMonitoringPage(QWidget* page, std::function<void()> import);
void FillZolMonitoringPage(QWidget* page, FieldBinder* binder);

} // namespace zel
