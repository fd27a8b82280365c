#pragma once
// Shared helpers of the test programs.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vsc::test {

// Prepares the process environment every test program relies on: a private
// XDG_RUNTIME_DIR (mode 0700) and, for GUI programs, the Qt platform.
// x11: use the xcb platform on VSC_TEST_DISPLAY when one was given; with
// VSC_TEST_OWN_DISPLAY set, on an Xvfb that this process starts for itself instead
// (VSC_TEST_DISPLAY then names that one).
void prepareEnvironment(bool gui, bool x11);

// True when this test program runs its windows on a real X display.
bool haveX11();

// The folder the build produced as the ready program folder (build/app).
QString builtAppDir();
// The folder of the helper programs (simulated server, test peers).
QString builtToolsDir();
// Where tests drop screenshots and other files meant for review.
QString artifactsDir();

// A fresh copy of the program folder in a temporary folder: every executable and
// data file of build/app, without databases, profiles or logs.
class AppFolderCopy {
public:
    AppFolderCopy();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// While alive, no file of this process can grow past `bytes`: a write beyond that
// answers EFBIG, as on a file system that refuses to take more (SIGXFSZ is ignored
// meanwhile). The limit in force before is put back at the end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    qint64 m_before = 0;
    void (*m_handler)(int) = nullptr;
};

}  // namespace vsc::test

// Skips the current test when no X display is available to this program.
#define VSC_REQUIRE_X11()                                                  \
    do {                                                                   \
        if (!::vsc::test::haveX11()) GTEST_SKIP() << "no X display";      \
    } while (0)
