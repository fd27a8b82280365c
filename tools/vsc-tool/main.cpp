// vsc-tool: the console's operations on the command line, for support staff and
// scripted tests. "vsc-tool help" lists the subcommands.

#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include "foundation/core/savefile.h"
#include "tools/vsc-tool/toolcommand.h"

using namespace vsc::tool;

namespace {
int printHelp(FILE* out) {
    std::fprintf(out, "usage: vsc-tool COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& [name, cmd] : commands())
        std::fprintf(out, "  %-40s %s\n", qPrintable(cmd.usage), qPrintable(cmd.summary));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit fails and is told (the old file kept) instead of
    // ending the program half-way.
    vsc::IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(stderr);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == "help" || name == "--help" || name == "-h") return printHelp(stdout);
    const auto it = commands().find(name);
    if (it == commands().end()) {
        std::fprintf(stderr, "vsc-tool: unknown command '%s' (try: vsc-tool help)\n", qPrintable(name));
        return 2;
    }
    try {
        return it->second.run(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "vsc-tool %s: %s\n", qPrintable(name), e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vsc-tool %s: %s\n", qPrintable(name), e.what());
        return 2;
    }
}
