#pragma once
// Form side of the printouts: a window's controls as a PrintFormSource,
// found by their objectName among the window's children.
#include "core/my_tools.h"
#include "core/print_section.h"

#include <QPointer>

class QWidget;

namespace zel {

class WidgetPrintSource : public PrintFormSource {
public:
    // A window that does not exist (nullptr) has nothing.
    explicit WidgetPrintSource(QWidget* form);

    QString Caption(const QString& control) const override;
    QString ItemText(const QString& control, int index) const override;
    int SpinValue(const QString& control, int value) const override;
    int ControlValue(const QString& control) const override;
    int TabIndex(const QString& control) const override;
    PrintGrid Grid(const QString& grid) const override;
    QStringList Lines(const QString& memo) const override;

private:
    template <typename T>
    T* Find(const QString& name) const;
    QPointer<QWidget> form_;
};


} // namespace zel
