// The history window's logic without a display: the typed codes, the lazy text of
// the view, the masked diagnostic tables.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "console/history/logtextmodel.h"
#include "console/history/maskedtablemodel.h"
#include "console/history/typedcodes.h"
#include "foundation/core/programsettings.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"

using namespace vsc;
using namespace vsc::console;

namespace {

// Types text key by key into a fresh buffer; answers the grids shown, in order.
QStringList typeInto(TypedCodes& codes, const QString& text) {
    QStringList shown;
    for (const QChar c : text) {
        const QString grid = codes.keyTyped(QString(c));
        if (!grid.isEmpty()) shown << grid;
    }
    return shown;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(TypedCodes, OneAtThenTheRestOfTheCode) {
    struct Case {
        const char* typed;
        QStringList shown;
    };
    const Case cases[] = {
        {"@Vintore", {"GridServers"}},
        {"@Bexla", {"GridUsers"}},
        {"@Lortisk", {"GridCameras"}},
        {"@Fulmo", {"GridPages"}},
        {"@Wemtal", {"GridPanels"}},
        {"@@Vintore", {}},              // both "@" typed: the buffer starts with four
        {"xyz@Vintore", {"GridServers"}},  // keys before the first "@" are not kept
        {"@Vintore@Bexla", {"GridServers"}},  // the buffer only grows: one code per opening
        {"@Vintxore", {}},              // a mistyped key: nothing until the window opens again
        {"@Vintxore@Vintore", {}},
        {"@vintore", {}},               // case matters
    };
    for (const Case& c : cases) {
        TypedCodes codes;
        EXPECT_EQ(typeInto(codes, QString::fromLatin1(c.typed)), c.shown) << c.typed;
    }
    TypedCodes codes;
    EXPECT_EQ(typeInto(codes, "abc@Bexla"), QStringList{"GridUsers"});
    EXPECT_EQ(codes.buffer(), "@@Bexla");
    // Keys without text (Shift, arrows) change nothing.
    TypedCodes quiet;
    EXPECT_TRUE(quiet.keyTyped(QString()).isEmpty());
    EXPECT_EQ(typeInto(quiet, "@Fulmo"), QStringList{"GridPages"});
}

TEST(TypedCodes, CodesComeFromTheProgramSettings) {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    {
        ProgramSettings s(folder);
        s.setValue("history/codeServers", "@@Other");
        s.setValue("history/codeUsers", "");  // empty: the built-in code stays
        s.sync();
    }
    const ProgramSettings settings(folder);
    TypedCodes a(settings);
    EXPECT_EQ(typeInto(a, "@Other"), QStringList{"GridServers"});
    TypedCodes b(settings);
    EXPECT_TRUE(typeInto(b, "@Vintore").isEmpty());
    TypedCodes c(settings);
    EXPECT_EQ(typeInto(c, "@Bexla"), QStringList{"GridUsers"});
}

TEST(LogTextModel, ReadsCodePageAndUtf8FilesLineByLine) {
    QTemporaryDir dir;
    const QString persian = QString::fromUtf16(u"\u0633\u0631\u0648\u0631");
    writeFile(dir.filePath("log1.log"), "first\r\n" + codepage::fromUnicode(persian) + "\r\n\r\nlast");
    writeFile(dir.filePath("u.log"), "\xEF\xBB\xBF" + persian.toUtf8() + "\nb\n");

    LogTextModel m;
    ASSERT_TRUE(m.loadFile(dir.filePath("log1.log")));
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.text(), "first\n" + persian + "\n\nlast");
    ASSERT_TRUE(m.loadFile(dir.filePath("u.log")));
    EXPECT_EQ(m.text(), persian + "\nb");

    m.setLines({"10.0.0.1  \u00BB  connected", "x"});
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.index(0).data().toString(), "10.0.0.1  \u00BB  connected");
    EXPECT_TRUE(m.fileName().isEmpty());

    writeFile(dir.filePath("empty.log"), "");
    ASSERT_TRUE(m.loadFile(dir.filePath("empty.log")));
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(LogTextModel, LongLinesBecomeRowsAndLargeFilesAreIndexedWhole) {
    QTemporaryDir dir;
    // A reply of 10000 bytes on one line, then a short line.
    QByteArray big(10000, 'x');
    big[0] = 'A';
    big[9999] = 'Z';
    writeFile(dir.filePath("long.log"), big + "\r\nshort\r\n");
    LogTextModel m;
    ASSERT_TRUE(m.loadFile(dir.filePath("long.log")));
    EXPECT_EQ(m.rowCount(), 4);  // 4000 + 4000 + 2000, then "short"
    EXPECT_EQ(m.rowText(0).size(), LogTextModel::kRowBytes);
    EXPECT_EQ((m.rowText(0) + m.rowText(1) + m.rowText(2)).toLatin1(), big);
    EXPECT_EQ(m.rowText(3), "short");

    // A UTF-8 line is never cut inside a character.
    const QString persian = QString(3000, QChar(0x0633));
    writeFile(dir.filePath("utf8.log"), "\xEF\xBB\xBF" + persian.toUtf8());
    ASSERT_TRUE(m.loadFile(dir.filePath("utf8.log")));
    QString joined;
    for (int r = 0; r < m.rowCount(); ++r) joined += m.rowText(r);
    EXPECT_EQ(joined, persian);
    EXPECT_GT(m.rowCount(), 1);

    // A traffic log of a busy day: 30 MB, every line there.
    QByteArray day;
    day.reserve(31 * 1024 * 1024);
    int lines = 0;
    while (day.size() < 30 * 1024 * 1024) {
        day += "{\"cmd\":\"keepAlive\",\"type\":1,\"status\":0,\"address\":\"10.0.0." + QByteArray::number(lines % 128) +
               "\"}\r\n";
        ++lines;
    }
    writeFile(dir.filePath("log7.log"), day);
    ASSERT_TRUE(m.loadFile(dir.filePath("log7.log")));
    EXPECT_EQ(m.rowCount(), lines);
    EXPECT_EQ(m.rowText(lines - 1), QString::fromLatin1(day.mid(day.lastIndexOf("{", day.size() - 3)).chopped(2)));
}

TEST(LogTextModel, AFileThatCannotBeReadChangesNothing) {
    QTemporaryDir dir;
    LogTextModel m;
    m.setLines({"kept"});
    QString error;
    EXPECT_FALSE(m.loadFile(dir.filePath("missing.log"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(m.loadFile(dir.path(), &error));  // a folder
    writeFile(dir.filePath("locked.log"), "secret");
    QFile::setPermissions(dir.filePath("locked.log"), QFileDevice::Permissions());
    if (!QFile(dir.filePath("locked.log")).open(QIODevice::ReadOnly)) {  // not when run as root
        EXPECT_FALSE(m.loadFile(dir.filePath("locked.log"), &error));
    }
    EXPECT_EQ(m.text(), "kept");
}

TEST(MaskedTableModel, HidesPasswordsSessionsAndAddressCredentials) {
    Tdmvsc dm;
    ClientDataSet& servers = dm.CDSServerInfo;
    servers.append();
    servers.fieldByName("srvr_ip").setValue("10.0.0.1");
    servers.fieldByName("srvr_user").setValue("admin");
    servers.fieldByName("srvr_pass").setValue("s3cret");
    servers.fieldByName("srvr_sess").setValue("SESSION-TOKEN");
    servers.fieldByName("cams_user").setValue("viewer");
    servers.fieldByName("cams_pass").setValue("campw");
    servers.post();
    ClientDataSet& cams = dm.CDSCamsInfo;
    cams.append();
    cams.fieldByName("srvr_ip").setValue("10.0.0.1");
    cams.fieldByName("shortName").setValue("cam1");
    cams.fieldByName("password").setValue("lens");
    cams.post();
    ClientDataSet& panels = dm.CDSPanls;
    panels.append();
    panels.fieldByName("panel_id").setValue("vp_10101");
    panels.fieldByName("cam_vurl").setValue("http://viewer:campw@10.0.0.1:8080/video/cam1");
    panels.post();

    const auto shown = [](ClientDataSet& table) {
        DataSetModel source(&table);
        MaskedTableModel masked;
        masked.setSourceModel(&source);
        QMap<QString, QString> row;
        for (int c = 0; c < masked.columnCount(); ++c) {
            row[masked.fieldName(c)] = masked.index(0, c).data().toString();
            EXPECT_EQ(masked.index(0, c).data(Qt::EditRole).toString(), row[masked.fieldName(c)]);
        }
        return row;
    };
    const auto s = shown(servers);
    EXPECT_EQ(s["srvr_pass"], "***");
    EXPECT_EQ(s["srvr_sess"], "***");
    EXPECT_EQ(s["cams_pass"], "***");
    EXPECT_EQ(s["srvr_user"], "admin");
    EXPECT_EQ(s["cams_user"], "viewer");
    EXPECT_EQ(s["srvr_ip"], "10.0.0.1");
    EXPECT_EQ(s["srvr_comp"], "");  // nothing to hide: stays empty
    const auto c = shown(cams);
    EXPECT_EQ(c["password"], "***");
    EXPECT_EQ(c["shortName"], "cam1");
    const auto p = shown(panels);
    EXPECT_EQ(p["cam_vurl"], "http://viewer:***@10.0.0.1:8080/video/cam1");
    // The tables themselves keep their values.
    ASSERT_TRUE(servers.findKey({"10.0.0.1"}));
    EXPECT_EQ(servers.fieldByName("srvr_pass").asString(), "s3cret");
}
