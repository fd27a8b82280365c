#include "tests/console/programrun.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace vsc::test {

namespace {
// The processes whose parent is this one (the copies adopted, and the one started).
QList<pid_t> ownChildren() {
    QList<pid_t> out;
    const QByteArray self = QByteArray::number(getpid());
    QFile children(QStringLiteral("/proc/self/task/%1/children").arg(getpid()));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray& p : children.readAll().split(' '))
            if (!p.trimmed().isEmpty()) out.append(pid_t(p.trimmed().toInt()));
    return out;
}
}  // namespace

ProgramChain runProgramChain(const QString& program, const QMap<QByteArray, QByteArray>& env, const QString& outFile,
                             int timeoutMs, const QStringList& arguments) {
    ProgramChain result;
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('='));
        if (!env.contains(name)) envStrings.push_back(entry.toStdString());
    }
    for (auto it = env.begin(); it != env.end(); ++it)
        if (!it.value().isEmpty()) envStrings.push_back((it.key() + '=' + it.value()).toStdString());
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    const QByteArray path = QFile::encodeName(program);
    QList<QByteArray> args;
    for (const QString& a : arguments) args.append(a.toLocal8Bit());
    std::vector<char*> argv = {const_cast<char*>(path.constData())};
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const int fd = ::open(QFile::encodeName(outFile).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    if (rc != 0) {
        result.output = QStringLiteral("cannot start %1").arg(program);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            result.exitCodes.append(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            continue;
        }
        if (done < 0 && errno == ECHILD) break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            for (pid_t child : ownChildren()) ::kill(child, SIGKILL);
            while (waitpid(-1, &status, 0) > 0) {
            }
            break;
        }
        QThread::msleep(20);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    QFile out(outFile);
    if (out.open(QIODevice::ReadOnly)) result.output = QString::fromLocal8Bit(out.readAll());
    return result;
}

}  // namespace vsc::test
