/*
 * Runs a program in a forked child with a merged environment and the given arguments, and sends
 * its standard output and error to a file. While it runs, the caller is a child subreaper, so
 * descendants the program leaves behind are adopted and reaped too, each adding an exit code and
 * end signal. Under a file-size limit the child writes into a non-blocking pipe that the parent
 * drains into the file, so the limit applied in the child does not cut the captured output. On
 * timeout, direct children are killed and every child is reaped; the whole output file is returned
 * as text.
 */
#include "tests/console/programrun.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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
    // The file lists this thread's children as space-separated pids; if it cannot be opened the
    // list is empty.
    QFile children(QStringLiteral("/proc/self/task/%1/children").arg(getpid()));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray& p : children.readAll().split(' '))
            if (!p.trimmed().isEmpty()) out.append(pid_t(p.trimmed().toInt()));
    return out;
}

// Appends what the pipe holds now to the file.
void drainInto(int pipeFd, QFile* out) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFd, buffer, sizeof buffer);
        // On the non-blocking pipe, read returns -1 when it is empty for now and 0 once every
        // write end is closed; either ends the loop.
        if (n <= 0) return;
        out->write(buffer, n);
    }
}
}  // namespace

ProgramChain runProgramChain(const QString& program, const QMap<QByteArray, QByteArray>& env, const QString& outFile,
                             int timeoutMs, const ProgramRunOptions& options) {
    ProgramChain result;
    // Orphaned descendants are reparented to this process, so waitpid(-1) below also reaps them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    std::vector<std::string> envStrings;
    // Inherited entries whose name appears in env are dropped; an env entry is added only when its
    // value is non-empty, so an empty value removes the variable.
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
    for (const QString& a : options.arguments) args.append(a.toLocal8Bit());
    // argv[0] is the program path; both arrays end with a null pointer, as execve requires.
    std::vector<char*> argv = {const_cast<char*>(path.constData())};
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The output: the file itself, or, under a file-size limit, a pipe drained into it.
    QFile out(outFile);
    // Opened in append mode, so text already in the file stays and is part of the returned output.
    out.open(QIODevice::WriteOnly | QIODevice::Append);
    int pipeFds[2] = {-1, -1};
    const bool limited = options.fileSizeLimit > 0;
    // O_CLOEXEC keeps the pipe ends out of the executed program; the dup2 copies onto 1 and 2 do
    // not carry the flag.
    if (limited && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.output = QStringLiteral("cannot make a pipe");
        return result;
    }
    const int outFd = limited ? pipeFds[1] : out.handle();
    const rlimit fsize{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};

    // Between fork and exec only calls that are safe in the child of a threaded process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFd, 1);
        ::dup2(outFd, 2);
        struct sigaction byDefault {};
        // An ignored SIGXFSZ would survive execve; the default action applies instead.
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &byDefault, nullptr);
        // 126 means the limit could not be set and 127 that execve failed, so the two are told
        // apart in exitCodes.
        if (limited && ::setrlimit(RLIMIT_FSIZE, &fsize) != 0) ::_exit(126);
        ::execve(path.constData(), argv.data(), envp.data());
        ::_exit(127);
    }
    // Closing the parent's write end lets reads see end of file once the children close theirs;
    // non-blocking reads keep the drain from stalling the loop.
    if (limited) {
        ::close(pipeFds[1]);
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    }
    if (pid < 0) {
        if (limited) ::close(pipeFds[0]);
        result.output = QStringLiteral("cannot start %1").arg(program);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (limited) drainInto(pipeFds[0], &out);
        int status = 0;
        // WNOHANG reaps any finished child, adopted ones included, and returns 0 while some are
        // still running.
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            result.exitCodes.append(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            result.endSignals.append(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            // Loops straight back to reap any other finished child before sleeping.
            continue;
        }
        // ECHILD means no child is left: the run is over.
        if (done < 0 && errno == ECHILD) break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            // Kills each direct child, then blocks until every child has been reaped.
            for (pid_t child : ownChildren()) ::kill(child, SIGKILL);
            while (waitpid(-1, &status, 0) > 0) {
            }
            break;
        }
        if (options.whileRunning) options.whileRunning(pid);
        // Polls every 20 ms.
        QThread::msleep(20);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    if (limited) {
        drainInto(pipeFds[0], &out);
        ::close(pipeFds[0]);
    }
    out.close();
    // Reopened for reading so the result holds the whole file.
    if (out.open(QIODevice::ReadOnly)) result.output = QString::fromLocal8Bit(out.readAll());
    return result;
}

}  // namespace vsc::test
