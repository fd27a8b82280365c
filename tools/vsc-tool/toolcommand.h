#pragma once
// Subcommands of vsc-tool. Each command file registers its commands with a static
// ToolCommandRegistration; main() looks the first argument up here.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>

namespace vsc::tool {

// Thrown by a command on bad input: main() prints the message and exits with 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ToolCommand {
    QString usage;    // "pad WIDTH VALUE"
    QString summary;  // one line for the help text
    // Runs the command; returns the exit code. args excludes the command name.
    std::function<int(const QStringList& args)> run;
};

std::map<QString, ToolCommand>& commands();

struct ToolCommandRegistration {
    ToolCommandRegistration(const QString& name, ToolCommand command);
};

// Input helpers: the argument at index, or standard input when the argument is
// missing or "-". The text forms decode UTF-8.
QByteArray inputBytes(const QStringList& args, int index);
QString inputText(const QStringList& args, int index);
// Output helpers: write to standard output.
void writeBytes(const QByteArray& bytes);
void writeLine(const QString& text);  // UTF-8 plus a line feed

// Requires at least n arguments; throws UsageError with the command's usage otherwise.
void requireArgs(const QStringList& args, int n, const QString& usage);

}  // namespace vsc::tool
