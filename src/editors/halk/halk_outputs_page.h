#pragma once
// "Wyjścia" page of the Halk editor: the kit's outputs page (outputs_page.h)
// over the Halk output layout, its pick list up to the version's last
// function.
#include "editors/common/outputs_page.h"
#include "editors/halk/halk_outputs_fields.h"

namespace zel {

class HalkOutputsPage : public TOutputsPage {
    Q_OBJECT
public:
    explicit HalkOutputsPage(QWidget* parent = nullptr);
};

} // namespace zel
