#include "core/idle_handler.h"

namespace zel {

void ApplicationIdle(TForm1&) {}

} // namespace zel
