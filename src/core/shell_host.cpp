/*
 * Keeps the single ShellHost pointer that the free functions bind, fetch and test.
 */
#include "core/shell_host.h"

namespace zel {

namespace {
HostSlot<ShellHost> g_shell("ShellHost");
}

void BindShellHost(ShellHost* host) { g_shell.Bind(host); }
ShellHost* Shell() { return g_shell.Get(); }
bool ShellHostBound() { return g_shell.Bound(); }

} // namespace zel
