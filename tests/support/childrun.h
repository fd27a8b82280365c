#pragma once
// Runs a part of a test in a forked child of the test process:
// - as another user, where root (whom the tests run as) would bypass a permission: a
//   file of mode 000 is unreadable only to its non-root owner;
// - with a bound on its address space, where a fault would make the process read or
//   allocate without end: the child then fails at once instead of taking the machine's
//   memory.
// The child's test failures are printed as they happen; the parent sees them in the
// child's exit status.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vsc::test {

// An unused user and group of the system ("nobody", "nogroup").
inline constexpr uid_t kOtherUser = 65534;

struct ChildOptions {
    uid_t uid = 0;               // 0: the child stays root
    qint64 addressSpaceMore = 0;  // bytes the child may map beyond what it maps at the fork; 0: no bound
    int timeoutMs = 60000;        // then the child is killed
};

// Exit status of the child: 0 when the body ran to its end without a test failure,
// 1 after a failure, 2 after an exception (printed), 3 when the user could not be
// switched; -1 when it was killed for the time-out or ended by a signal.
inline int RunInChild(const std::function<void()>& body, const ChildOptions& options = {}) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (options.addressSpaceMore > 0) {
            qint64 mappedKb = 0;
            QFile status(QStringLiteral("/proc/self/status"));
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("VmSize:")) mappedKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
            const rlim_t bound = rlim_t(mappedKb * 1024 + options.addressSpaceMore);
            const rlimit limit{bound, bound};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (options.uid != 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(options.uid) != 0 || ::setuid(options.uid) != 0))
            ::_exit(3);
        int code = 0;
        try {
            body();
            code = ::testing::Test::HasFailure() ? 1 : 0;
        } catch (const std::exception& e) {
            std::fprintf(stdout, "exception in the child: %s\n", e.what());
            code = 2;
        } catch (...) {
            code = 2;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    int status = 0;
    for (int waited = 0;; waited += 10) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0) return -1;
        if (waited >= options.timeoutMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives a folder and everything in it (links themselves, not what they point at) to
// uid, so that a child running as uid owns it.
inline void GiveTree(const QString& folder, uid_t uid) {
    (void)!::lchown(QFile::encodeName(folder).constData(), uid, uid);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) (void)!::lchown(QFile::encodeName(it.next()).constData(), uid, uid);
}

}  // namespace vsc::test
