/*
 * Holds the program's single pointer to the installed shell, not owned and null until
 * installation.
 */
#include "client/ui/shell_services.h"

namespace vemla {
namespace {

ShellServices* the_services = nullptr;

}  // namespace

void InstallShellServices(ShellServices* services) { the_services = services; }

ShellServices* Shell() { return the_services; }

}  // namespace vemla
