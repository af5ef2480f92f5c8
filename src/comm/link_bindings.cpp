// The slots of the serial link's upward interfaces (link_host.h,
// editor_link.h, module_link.h).
#include "comm/editor_link.h"
#include "comm/link_host.h"
#include "comm/module_link.h"
#include "core/host_binding.h"

namespace zel {

namespace {
// Internal linkage leaves the functions below as the only way to these slots from other files.
HostSlot<LinkHost> g_host("LinkHost");
HostSlot<EditorLink> g_editors("EditorLink");
HostSlot<ModuleLink> g_modules("ModuleLink");
} // namespace

void BindLinkHost(LinkHost* host) { g_host.Bind(host); }
LinkHost* TheLinkHost() { return g_host.Get(); }
// StopLinkTimeout asks this before calling TheLinkHost(), since it may run with no host bound.
bool LinkHostBound() { return g_host.Bound(); }

void BindEditorLink(EditorLink* link) { g_editors.Bind(link); }
EditorLink* TheEditorLink() { return g_editors.Get(); }
bool EditorLinkBound() { return g_editors.Bound(); }

void BindModuleLink(ModuleLink* link) { g_modules.Bind(link); }
// OpenLink and TmrRsToutTimer test this pointer for null and then skip their module step.
ModuleLink* TheModuleLink() { return g_modules.Get(); }
bool ModuleLinkBound() { return g_modules.Bound(); }

} // namespace zel
