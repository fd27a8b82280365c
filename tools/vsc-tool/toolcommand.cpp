/*
 * Keeps the registry of subcommands and the input and output helpers they share. Static
 * ToolCommandRegistration objects in the command files add entries before main() looks one up.
 * Commands read their argument, or standard input, through inputBytes or inputText and print
 * through writeBytes or writeLine.
 */
#include "tools/vsc-tool/toolcommand.h"

#include <cstdio>
#include <iostream>
#include <iterator>

namespace vsc::tool {

std::map<QString, ToolCommand>& commands() {
    // Built on first use, so static registrations in other files find the map constructed whatever
    // order they are initialised in.
    static std::map<QString, ToolCommand> all;
    return all;
}

ToolCommandRegistration::ToolCommandRegistration(const QString& name, ToolCommand command) {
    // emplace leaves an existing entry in place, so a second registration under the same name is
    // dropped.
    commands().emplace(name, std::move(command));
}

QByteArray inputBytes(const QStringList& args, int index) {
    if (index < args.size() && args.at(index) != QLatin1String("-")) return args.at(index).toUtf8();
    // Reads standard input to end of file, so a command that reads "-" waits until the input is
    // closed.
    std::string all{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    return QByteArray::fromStdString(all);
}

QString inputText(const QStringList& args, int index) {
    // A given argument is returned as it stands, without a UTF-8 round trip.
    if (index < args.size() && args.at(index) != QLatin1String("-")) return args.at(index);
    return QString::fromUtf8(inputBytes(args, index));
}

void writeBytes(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Flushes after every write so output reaches a pipe at once, even if the process ends early.
    std::fflush(stdout);
}

void writeLine(const QString& text) { writeBytes(text.toUtf8() + '\n'); }

void requireArgs(const QStringList& args, int n, const QString& usage) {
    if (args.size() < n) throw UsageError(("usage: vsc-tool " + usage).toStdString());
}

}  // namespace vsc::tool
