#pragma once
// The runner's own commands and checks (wait, press, set, expect text ...). They
// go into the same name-to-function tables as the subsystems' extensions, one
// small function a name; the runner installs them before the extensions.
#include <string>

#include "cli/sim/runner.h"

namespace cli {

void installBuiltinChecks(RunnerExtensions& ext);
void installBuiltinCommands(RunnerExtensions& ext);

// The `TARGET-FIELD OP V` check that a line falls back on when no check has its name.
CheckResult fieldCheck(Runner& r, const Args& a);

// Shared by the built-ins.
std::string quote(const std::string& s);
std::string joinArgs(const Args& a, std::size_t from = 0);
std::string formatNumber(double v);
// What lies over a visible button so that no point of it takes a press: the
// name of the object on top at its centre; empty when a press reaches it (or
// it has no rect to be pressed on). While a full-screen ad or the consent form
// is up, that is what covers every widget.
std::string coveredBy(const sc::Object& button);
// Parses a script value for a field of kind f; a bad value is a script error.
sc::Value valueFor(Runner& r, const sc::FieldInfo& f, const Token& t);

}  // namespace cli
