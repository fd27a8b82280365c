// A small program that saves one file through the save helper, for tests that run it
// under strace with a system call made to fail.
//
//   savefile_probe PATH SIZE    writes SIZE bytes ('a' .. 'z' repeated) to PATH
//
// Exit status 0 when the helper answered true, 1 when it answered false (the reason
// is printed on standard output), 2 on a usage error.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "foundation/core/savefile.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const qsizetype size = std::atoll(argv[2]);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char('a' + i % 26);
    QString error;
    if (vsc::SaveFileAtomically(QString::fromLocal8Bit(argv[1]), bytes, &error)) return 0;
    std::fputs(error.toUtf8().constData(), stdout);
    return 1;
}
