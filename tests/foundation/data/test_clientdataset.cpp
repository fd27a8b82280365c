#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include "foundation/data/clientdataset.h"
#include "foundation/data/datasetmodel.h"

using namespace vsc;

namespace {

// A small table keyed like the users' table: (srvr_ip, username).
void defineUsers(ClientDataSet& t) {
    t.addField("srvr_ip", FieldKind::AnsiText, 20);
    t.addField("username", FieldKind::WideText, 10);
    t.addField("level", FieldKind::Integer);
    t.addField("admin", FieldKind::Boolean);
    t.setIndexFieldNames("srvr_ip;username");
    t.createDataSet();
}

void addUser(ClientDataSet& t, const QString& ip, const QString& user, int level = 0, bool admin = false) {
    t.append();
    t.fieldByName("srvr_ip").setValue(ip);
    t.fieldByName("username").setValue(user);
    t.fieldByName("level").setValue(level);
    t.fieldByName("admin").setValue(admin);
    t.post();
}

// "ip/user" of every visible row, walking from the first.
QStringList walk(ClientDataSet& t) {
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName("srvr_ip").asString() + "/" + t.fieldByName("username").asString();
    return out;
}

QString here(const ClientDataSet& t) {
    return t.fieldByName("srvr_ip").asString() + "/" + t.fieldByName("username").asString();
}

class UsersTable : public ::testing::Test {
protected:
    void SetUp() override {
        defineUsers(t);
        addUser(t, "10.0.0.5", "zed", 1);
        addUser(t, "10.0.0.1", "bob", 2, true);
        addUser(t, "10.0.0.5", "amy", 3);
        addUser(t, "10.0.0.1", "ann", 4);
        addUser(t, "10.0.0.12", "root", 5, true);
    }
    ClientDataSet t{"Users"};
};

}  // namespace

TEST_F(UsersTable, RowsStayInKeyOrderAndFindLeavesTheTableThere) {
    EXPECT_EQ(walk(t), (QStringList{"10.0.0.1/ann", "10.0.0.1/bob", "10.0.0.12/root", "10.0.0.5/amy",
                                    "10.0.0.5/zed"}));
    EXPECT_EQ(t.recordCount(), 5);

    // A field proxy reads whatever row is current: the row is shared, not copied.
    const Field level = t.fieldByName("level");
    ASSERT_TRUE(t.findKey({"10.0.0.5", "amy"}));
    EXPECT_EQ(level.asInteger(), 3);
    EXPECT_FALSE(t.eof());
    t.next();
    EXPECT_EQ(here(t), "10.0.0.5/zed");

    // A miss stays put; a key prefix finds the first row of that server.
    EXPECT_FALSE(t.findKey({"10.0.0.5", "nobody"}));
    EXPECT_EQ(here(t), "10.0.0.5/zed");
    ASSERT_TRUE(t.findKey({"10.0.0.1"}));
    EXPECT_EQ(here(t), "10.0.0.1/ann");
    EXPECT_FALSE(t.findKey({"10.0.0.2"}));
    EXPECT_THROW(t.findKey({"a", "b", "c"}), DataSetError);

    t.findNearest({"10.0.0.2"});
    EXPECT_EQ(here(t), "10.0.0.5/amy");
    t.findNearest({"9"});
    EXPECT_EQ(here(t), "10.0.0.5/zed");

    EXPECT_EQ(t.currentKey(), (QVariantList{"10.0.0.5", "zed"}));
    t.first();
    ASSERT_TRUE(t.findKey(QVariantList{"10.0.0.5", "zed"}));

    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(here(t), "10.0.0.5/zed");
    t.prior();
    EXPECT_EQ(here(t), "10.0.0.5/amy");
    t.first();
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(here(t), "10.0.0.1/ann");
}

TEST_F(UsersTable, FilterRestrictsWalksFindsAndCounts) {
    t.setFilter({{"srvr_ip", "10.0.0.1"}});
    EXPECT_TRUE(t.isFiltered());
    EXPECT_EQ(walk(t), (QStringList{"10.0.0.1/ann", "10.0.0.1/bob"}));
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_FALSE(t.findKey({"10.0.0.5", "amy"}));

    // Delete every row shown: the others stay.
    t.first();
    while (!t.eof()) t.deleteRecord();
    EXPECT_TRUE(t.isEmpty());
    t.clearFilter();
    EXPECT_EQ(walk(t), (QStringList{"10.0.0.12/root", "10.0.0.5/amy", "10.0.0.5/zed"}));

    // A predicate; clearing it keeps the current row.
    t.setFilter([](const RecordView& r) { return r.fieldByName("admin").asBoolean(); });
    EXPECT_EQ(walk(t), QStringList{"10.0.0.12/root"});
    t.first();
    t.clearFilter();
    EXPECT_EQ(here(t), "10.0.0.12/root");
    EXPECT_EQ(t.recordCount(), 3);

    EXPECT_THROW(t.setFilter({{"nosuch", 1}}), DataSetError);
}

TEST_F(UsersTable, EditPostCancelAndTheCurrentRow) {
    ASSERT_TRUE(t.findKey({"10.0.0.1", "bob"}));
    EXPECT_THROW(t.fieldByName("level").setValue(9), DataSetError);  // not in edit state

    t.edit();
    t.fieldByName("level").setValue(9);
    EXPECT_EQ(t.fieldByName("level").asInteger(), 9);  // the pending row reads back
    t.cancel();
    EXPECT_EQ(t.fieldByName("level").asInteger(), 2);

    // Moving with a pending edit posts it.
    t.edit();
    t.fieldByName("level").setValue(7);
    t.next();
    ASSERT_TRUE(t.findKey({"10.0.0.1", "bob"}));
    EXPECT_EQ(t.fieldByName("level").asInteger(), 7);

    // A key change moves the row; the current row follows it.
    t.edit();
    t.fieldByName("username").setValue("zoe");
    t.post();
    EXPECT_EQ(here(t), "10.0.0.1/zoe");
    t.next();
    EXPECT_EQ(here(t), "10.0.0.12/root");
    EXPECT_FALSE(t.findKey({"10.0.0.1", "bob"}));

    // A cancelled insert goes back to where the table was.
    ASSERT_TRUE(t.findKey({"10.0.0.5", "amy"}));
    t.append();
    EXPECT_EQ(t.state(), ClientDataSet::State::Insert);
    EXPECT_TRUE(t.fieldByName("srvr_ip").isNull());
    t.fieldByName("srvr_ip").setValue("1.1.1.1");
    t.cancel();
    EXPECT_EQ(here(t), "10.0.0.5/amy");
    EXPECT_EQ(t.recordCount(), 5);

    // A posted insert becomes the current row.
    addUser(t, "10.0.0.3", "new");
    EXPECT_EQ(here(t), "10.0.0.3/new");
}

TEST_F(UsersTable, DuplicateKeyIsRefusedAndTheTableStaysConsistent) {
    t.append();
    t.fieldByName("srvr_ip").setValue("10.0.0.1");
    t.fieldByName("username").setValue("bob");
    EXPECT_THROW(t.post(), KeyViolation);
    EXPECT_EQ(t.state(), ClientDataSet::State::Insert);  // still pending: fix it or cancel
    t.fieldByName("username").setValue("bobby");
    t.post();
    EXPECT_EQ(t.recordCount(), 6);

    ASSERT_TRUE(t.findKey({"10.0.0.5", "zed"}));
    t.edit();
    t.fieldByName("username").setValue("amy");
    t.fieldByName("level").setValue(99);
    EXPECT_THROW(t.post(), KeyViolation);
    EXPECT_EQ(t.state(), ClientDataSet::State::Edit);
    t.cancel();
    EXPECT_EQ(here(t), "10.0.0.5/zed");
    EXPECT_EQ(t.fieldByName("level").asInteger(), 1);
    EXPECT_EQ(walk(t).size(), 6);
    ASSERT_TRUE(t.findKey({"10.0.0.5", "amy"}));
    EXPECT_EQ(t.fieldByName("level").asInteger(), 3);

    // A key that would be duplicate under another index is refused; the old key stays.
    EXPECT_THROW(t.setIndexFieldNames("srvr_ip"), KeyViolation);
    EXPECT_EQ(t.indexFieldNames(), "srvr_ip;username");
    t.setIndexFieldNames("username");
    t.first();
    EXPECT_EQ(here(t), "10.0.0.5/amy");
}

TEST_F(UsersTable, DeleteMovesToTheNextRow) {
    ASSERT_TRUE(t.findKey({"10.0.0.1", "bob"}));
    t.deleteRecord();
    EXPECT_EQ(here(t), "10.0.0.12/root");
    EXPECT_FALSE(t.eof());
    t.last();
    t.deleteRecord();
    EXPECT_EQ(here(t), "10.0.0.5/amy");
    EXPECT_TRUE(t.eof());
    t.emptyDataSet();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof() && t.bof());
    EXPECT_THROW(t.deleteRecord(), DataSetError);
    // Reading an empty table gives the empty values.
    EXPECT_EQ(t.fieldByName("username").asString(), QString());
    EXPECT_EQ(t.fieldByName("level").asInteger(), 0);
    EXPECT_FALSE(t.fieldByName("admin").asBoolean());
    // edit() on an empty table starts a new row.
    t.edit();
    EXPECT_EQ(t.state(), ClientDataSet::State::Insert);
}

TEST_F(UsersTable, ABatchAnnouncesItsChangesOnceWhenItEnds) {
    int rows = 0, current = 0, records = 0;
    QObject::connect(&t, &ClientDataSet::rowsChanged, [&] { ++rows; });
    QObject::connect(&t, &ClientDataSet::currentChanged, [&] { ++current; });
    QObject::connect(&t, &ClientDataSet::recordChanged, [&] { ++records; });
    {
        const ClientDataSet::Batch outer(t);
        {
            const ClientDataSet::Batch inner(t);
            for (int i = 0; i < 50; ++i) addUser(t, "10.0.0.9", QStringLiteral("u%1").arg(i));
            ASSERT_TRUE(t.findKey({"10.0.0.5", "amy"}));
            t.deleteRecord();
        }
        ASSERT_TRUE(t.findKey({"10.0.0.1", "bob"}));
        t.edit();
        t.fieldByName("level").setValue(9);
        t.post();
        EXPECT_EQ(rows + current + records, 0);  // nothing while a batch is open
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(records, 0);
    EXPECT_EQ(t.recordCount(), 54);
    // A batch in which nothing changed says nothing; a row's values changed alone are
    // told as a change of the rows.
    { const ClientDataSet::Batch quiet(t); }
    EXPECT_EQ(rows, 1);
    {
        const ClientDataSet::Batch batch(t);
        t.edit();
        t.fieldByName("level").setValue(10);
        t.post();
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(records, 0);
    // Without a batch every change is told as it happens.
    addUser(t, "10.0.0.9", "last");
    EXPECT_EQ(rows, 3);
}

namespace {

// A table keyed on the address alone whose rows may share it, as the server list is.
class SharedKeyTable : public ::testing::Test {
protected:
    void SetUp() override {
        defineUsers(t);
        EXPECT_TRUE(t.keyUnique());  // the default
        t.setKeyUnique(false);
        t.setIndexFieldNames("srvr_ip");
        for (const char* row : {"10.0.0.5/a", "10.0.0.1/b", "10.0.0.5/c", "10.0.0.1/d", "10.0.0.5/e"}) {
            const QStringList parts = QString::fromLatin1(row).split('/');
            addUser(t, parts[0], parts[1]);
        }
    }
    ClientDataSet t{"List"};
};

}  // namespace

TEST_F(SharedKeyTable, RowsOfOneKeyStayInTheOrderTheyWereAdded) {
    EXPECT_FALSE(t.keyUnique());
    EXPECT_EQ(walk(t), (QStringList{"10.0.0.1/b", "10.0.0.1/d", "10.0.0.5/a", "10.0.0.5/c", "10.0.0.5/e"}));

    // A posted row is current; a find goes to the first row of its key.
    addUser(t, "10.0.0.1", "f");
    EXPECT_EQ(here(t), "10.0.0.1/f");
    ASSERT_TRUE(t.findKey({"10.0.0.5"}));
    EXPECT_EQ(here(t), "10.0.0.5/a");
    t.next();
    EXPECT_EQ(here(t), "10.0.0.5/c");

    // An edit keeping the key keeps the row's place; one changing it puts the row among
    // the rows of its new key by the order of addition, and the current row follows.
    t.edit();
    t.fieldByName("level").setValue(33);
    t.post();
    EXPECT_EQ(here(t), "10.0.0.5/c");
    t.edit();
    t.fieldByName("srvr_ip").setValue("10.0.0.1");
    t.post();
    EXPECT_EQ(here(t), "10.0.0.1/c");
    EXPECT_EQ(t.fieldByName("level").asInteger(), 33);
    EXPECT_EQ(walk(t), (QStringList{"10.0.0.1/b", "10.0.0.1/c", "10.0.0.1/d", "10.0.0.1/f", "10.0.0.5/a",
                                    "10.0.0.5/e"}));

    // Another key lets the rows share it too: all alike, they stand in the order added.
    t.setIndexFieldNames("admin");
    EXPECT_EQ(walk(t), (QStringList{"10.0.0.5/a", "10.0.0.1/b", "10.0.0.1/c", "10.0.0.1/d", "10.0.0.5/e",
                                    "10.0.0.1/f"}));

    // The key is unique again only when no two rows share it; then a repeat is refused.
    EXPECT_THROW(t.setKeyUnique(true), KeyViolation);
    EXPECT_FALSE(t.keyUnique());
    EXPECT_EQ(t.recordCount(), 6);
    t.setIndexFieldNames("srvr_ip;username");
    t.setKeyUnique(true);
    EXPECT_TRUE(t.keyUnique());
    EXPECT_THROW(addUser(t, "10.0.0.1", "b"), KeyViolation);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 6);

    // Clearing the definitions clears the key and makes it unique.
    t.setKeyUnique(false);
    t.clearFields();
    EXPECT_TRUE(t.keyUnique());
}

TEST_F(SharedKeyTable, TheRowChosenInAGridIsTheOneDeletedNotTheFirstOfItsKey) {
    DataSetModel grid(&t, {"srvr_ip", "username"});
    ASSERT_EQ(grid.rowCount(), 5);
    ASSERT_TRUE(grid.setCurrentRow(3));  // the second of 10.0.0.5
    EXPECT_EQ(here(t), "10.0.0.5/c");
    EXPECT_EQ(grid.currentRow(), 3);
    t.deleteRecord();
    EXPECT_EQ(here(t), "10.0.0.5/e");  // the row that followed
    EXPECT_EQ(walk(t), (QStringList{"10.0.0.1/b", "10.0.0.1/d", "10.0.0.5/a", "10.0.0.5/e"}));
    EXPECT_EQ(grid.index(2, 1).data().toString(), "a");
    EXPECT_EQ(grid.index(3, 1).data().toString(), "e");
}

TEST_F(SharedKeyTable, AFileKeepsEveryRowOfAKeyAndOnlyATableLettingThemShareItLoadsIt) {
    const QByteArray bytes = t.saveToBytes();

    // A table whose key may repeat takes the file's definitions, key and rows in order,
    // and still lets rows share the key.
    ClientDataSet loaded("Loaded");
    loaded.addField("other", FieldKind::Integer);
    loaded.createDataSet();
    loaded.setKeyUnique(false);
    loaded.loadFromBytes(bytes);
    EXPECT_FALSE(loaded.keyUnique());
    EXPECT_EQ(loaded.indexFieldNames(), "srvr_ip");
    EXPECT_EQ(walk(loaded), walk(t));
    EXPECT_EQ(loaded.saveToBytes(), bytes);
    addUser(loaded, "10.0.0.1", "g");
    EXPECT_EQ(walk(loaded), (QStringList{"10.0.0.1/b", "10.0.0.1/d", "10.0.0.1/g", "10.0.0.5/a", "10.0.0.5/c",
                                         "10.0.0.5/e"}));

    // A table whose key is unique refuses it and keeps what it had.
    ClientDataSet unique("Unique");
    defineUsers(unique);
    unique.setIndexFieldNames("srvr_ip");
    addUser(unique, "10.0.0.9", "z");
    const QByteArray before = unique.saveToBytes();
    EXPECT_THROW(unique.loadFromBytes(bytes), DataSetFileError);
    EXPECT_EQ(unique.saveToBytes(), before);

    // A file of a unique key (every table file written before keys could repeat) loads
    // into a table whose key may repeat, which then takes a repeat.
    ClientDataSet older("Older");
    older.setKeyUnique(false);
    older.loadFromBytes(before);
    EXPECT_FALSE(older.keyUnique());
    addUser(older, "10.0.0.9", "y");
    EXPECT_EQ(walk(older), (QStringList{"10.0.0.9/z", "10.0.0.9/y"}));
}

TEST(ClientDataSet, FieldKindsWidthsAndConversions) {
    ClientDataSet t("Kinds");
    t.addField("k", FieldKind::Integer);
    t.addField("ansi", FieldKind::AnsiText, 5);
    t.addField("wide", FieldKind::WideText, 5);
    t.addField("small", FieldKind::SmallInt);
    t.addField("flag", FieldKind::Boolean);
    t.addField("data", FieldKind::Blob);
    t.setIndexFieldNames("k");
    t.createDataSet();
    t.append();
    t.fieldByName("k").setValue(1);

    // Never set: empty, 0, false.
    for (const char* f : {"ansi", "wide", "small", "flag", "data"}) {
        EXPECT_TRUE(t.fieldByName(f).isNull()) << f;
        EXPECT_EQ(t.fieldByName(f).asString(), QString()) << f;
        EXPECT_EQ(t.fieldByName(f).asInteger(), 0) << f;
        EXPECT_FALSE(t.fieldByName(f).asBoolean()) << f;
    }

    struct Case {
        const char* field;
        QVariant in;
        QString stored;
    };
    const Case cases[] = {
        {"ansi", QString("abcdefgh"), "abcde"},                // cut to the width
        {"ansi", QString::fromUtf8("علی"), QString::fromUtf8("علي")},  // Persian Yeh: its best fit
        {"ansi", QString::fromUtf8("سلام"), QString::fromUtf8("سلام")},  // Arabic letters are
        {"ansi", QByteArray("\x80\xff", 2), QString::fromUtf8("€ے")},   // bytes stored as they are
        {"wide", QString::fromUtf8("دوربین شماره"), QString::fromUtf8("دوربی")},
        {"wide", QString::fromUtf8("abcd😀"), "abcd"},        // never half a surrogate pair
        {"small", QString(" 42 "), "42"},
        {"small", -32768, "-32768"},
        {"flag", QString("TRUE"), "True"},
        {"flag", 0, "False"},
        {"data", QByteArray("a\0b", 3), QString::fromLatin1("a\0b", 3)},
    };
    for (const Case& c : cases) {
        t.fieldByName(c.field).setValue(c.in);
        EXPECT_EQ(t.fieldByName(c.field).asString(), c.stored) << c.field << " " << c.in.toString().toStdString();
    }
    EXPECT_EQ(t.fieldByName("data").asBytes(), QByteArray("a\0b", 3));
    EXPECT_EQ(t.fieldByName("ansi").asBytes(), QByteArray("\x80\xff", 2));

    // Values the kind cannot hold are refused; the field keeps its value.
    EXPECT_THROW(t.fieldByName("small").setValue(32768), DataSetError);
    EXPECT_THROW(t.fieldByName("k").setValue("12x"), DataSetError);
    EXPECT_THROW(t.fieldByName("flag").setValue("maybe"), DataSetError);
    EXPECT_EQ(t.fieldByName("small").asInteger(), -32768);
    // An empty text clears a number.
    t.fieldByName("small").setValue("");
    EXPECT_TRUE(t.fieldByName("small").isNull());
    t.post();
    EXPECT_TRUE(t.findKey({"1"}));
    EXPECT_FALSE(t.findKey({"one"}));  // no integer key reads "one"
    EXPECT_THROW(t.fieldByName("nosuch"), DataSetError);
    EXPECT_THROW(t.addField("late", FieldKind::Integer), DataSetError);  // the table has rows
    EXPECT_THROW(t.fieldByName("ansi").asInteger(), DataSetError);
}

TEST(ClientDataSet, HooksRunOnNewRowAndBeforePost) {
    ClientDataSet t("Hooks");
    t.addField("id", FieldKind::Integer);
    t.addField("port", FieldKind::Integer);
    t.setIndexFieldNames("id");
    t.createDataSet();
    t.setOnNewRecord([](ClientDataSet& s) { s.fieldByName("port").setValue(9096); });
    int posts = 0;
    t.setBeforePost([&](ClientDataSet& s) {
        ++posts;
        if (s.fieldByName("id").asInteger() < 0) throw DataSetError("negative id");
        if (s.fieldByName("port").asInteger() == 0) s.fieldByName("port").setValue(1);
    });

    t.append();
    EXPECT_EQ(t.fieldByName("port").asInteger(), 9096);
    t.fieldByName("id").setValue(1);
    t.fieldByName("port").setValue(0);
    t.post();
    EXPECT_EQ(t.fieldByName("port").asInteger(), 1);

    t.append();
    t.fieldByName("id").setValue(-1);
    EXPECT_THROW(t.post(), DataSetError);
    EXPECT_EQ(t.state(), ClientDataSet::State::Insert);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(posts, 2);
}

namespace {

void defineAllKinds(ClientDataSet& t) {
    t.addField("id", FieldKind::SmallInt);
    t.addField("ansi", FieldKind::AnsiText, 30);
    t.addField("wide", FieldKind::WideText, 30);
    t.addField("n", FieldKind::Integer);
    t.addField("b", FieldKind::Boolean);
    t.addField("blob", FieldKind::Blob);
    t.setIndexFieldNames("id");
    t.createDataSet();
}

QByteArray sampleTableBytes(ClientDataSet& t) {
    defineAllKinds(t);
    const QByteArray allBytes = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i) b.append(char(i));
        return b;
    }();
    struct R {
        int id;
        QVariant ansi, wide, n, b, blob;
    };
    const R rows[] = {
        {3, QString::fromUtf8("دوربین ۱"), QString::fromUtf8("صفحه😀"), -2147483647 - 1, true, allBytes},
        {-32768, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {32767, QByteArray("\x81\xfe"), QString("x"), 2147483647, false, QByteArray(1, '\0')},
    };
    for (const R& r : rows) {
        t.append();
        t.fieldByName("id").setValue(r.id);
        t.fieldByName("ansi").setValue(r.ansi);
        t.fieldByName("wide").setValue(r.wide);
        t.fieldByName("n").setValue(r.n);
        t.fieldByName("b").setValue(r.b);
        t.fieldByName("blob").setValue(r.blob);
        t.post();
    }
    return t.saveToBytes();
}

// Every row as text, for comparing tables.
QStringList dump(ClientDataSet& t) {
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (int i = 0; i < t.fieldCount(); ++i)
            cells << (t.field(i).isNull() ? "<null>" : QString::fromLatin1(t.field(i).asBytes().toHex()) + "|" +
                                                           t.field(i).asString());
        out << cells.join(';');
    }
    return out;
}

// A saved table with its body changed and the checksum made right again.
QByteArray reseal(QByteArray bytes) {
    const qsizetype header = 24;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + header),
                                      uInt(bytes.size() - header)));
    qToLittleEndian<quint32>(crc, bytes.data() + 12);
    qToLittleEndian<quint64>(quint64(bytes.size() - header), bytes.data() + 16);
    return bytes;
}

}  // namespace

TEST(ClientDataSetFile, RoundTripsEveryKindDefinitionsAndKey) {
    ClientDataSet a("A");
    const QByteArray bytes = sampleTableBytes(a);

    ClientDataSet b("B");  // other definitions: the file's replace them
    b.addField("other", FieldKind::Integer);
    b.createDataSet();
    b.loadFromBytes(bytes);
    EXPECT_EQ(b.indexFieldNames(), "id");
    ASSERT_EQ(b.fieldCount(), a.fieldCount());
    for (int i = 0; i < a.fieldCount(); ++i) {
        EXPECT_EQ(b.fieldDefs()[i].name, a.fieldDefs()[i].name);
        EXPECT_EQ(b.fieldDefs()[i].kind, a.fieldDefs()[i].kind);
        EXPECT_EQ(b.fieldDefs()[i].size, a.fieldDefs()[i].size);
    }
    EXPECT_EQ(dump(b), dump(a));
    EXPECT_EQ(b.recordCount(), 3);
    b.first();
    EXPECT_TRUE(b.fieldByName("ansi").isNull());  // nulls stay null
    EXPECT_EQ(b.saveToBytes(), bytes);

    // Through a file, replacing an older one.
    QTemporaryDir dir;
    const QString path = dir.filePath("t.pgs");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    a.saveToFile(path);
    ClientDataSet c("C");
    c.loadFromFile(path);
    EXPECT_EQ(dump(c), dump(a));
    // The loaded table works as a keyed table.
    ASSERT_TRUE(c.findKey({32767}));
    EXPECT_EQ(c.fieldByName("n").asInteger(), 2147483647);
    c.append();
    c.fieldByName("id").setValue(3);
    EXPECT_THROW(c.post(), KeyViolation);
}

TEST(ClientDataSetFile, DamagedInputIsAnErrorAndLeavesTheTableAsItWas) {
    ClientDataSet source("S");
    const QByteArray good = sampleTableBytes(source);

    ClientDataSet t("T");
    t.addField("x", FieldKind::Integer);
    t.setIndexFieldNames("x");
    t.createDataSet();
    t.append();
    t.fieldByName("x").setValue(5);
    t.post();

    QByteArray flipped = good;
    flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x40);
    QByteArray badVersion = good;
    badVersion[8] = 9;
    // A body that is consistent on the surface but holds a text longer than its field.
    QByteArray tooLong = good;
    {
        const qsizetype at = tooLong.indexOf(QByteArray("\x1e\x00\x00\x00", 4), 24);  // width 30 of "ansi"
        ASSERT_GT(at, 0);
        tooLong[at] = 2;  // width 2 now: the stored texts are longer
        tooLong = reseal(tooLong);
    }
    // Two rows with the same key.
    QByteArray twice = good;
    {
        const QByteArray minKey("\x01\x00\x80\xff\xff", 5);  // present, -32768
        const QByteArray maxKey("\x01\xff\x7f\x00\x00", 5);  // present, 32767
        const qsizetype at = twice.indexOf(maxKey);
        ASSERT_GT(at, 0);
        twice.replace(at, maxKey.size(), minKey);
        twice = reseal(twice);
    }

    const QList<QPair<const char*, QByteArray>> inputs = {
        {"empty", QByteArray()},
        {"not a table", QByteArray("plain text, not a table")},
        {"header only", good.left(20)},
        {"truncated body", good.left(good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"flipped bit", flipped},
        {"other version", badVersion},
        {"text too long", tooLong},
        {"duplicate key", twice},
    };
    const QByteArray before = t.saveToBytes();
    for (const auto& [what, bytes] : inputs) {
        EXPECT_THROW(t.loadFromBytes(bytes), DataSetFileError) << what;
        EXPECT_EQ(t.saveToBytes(), before) << what;
    }
    // Every truncation of a good file is refused.
    for (qsizetype n = 0; n < good.size(); n += 7) EXPECT_THROW(t.loadFromBytes(good.left(n)), DataSetFileError) << n;

    QTemporaryDir dir;
    EXPECT_THROW(t.loadFromFile(dir.filePath("missing.pnl")), DataSetFileError);
    EXPECT_THROW(t.saveToFile(dir.filePath("no/such/folder/t.pnl")), DataSetFileError);
    EXPECT_EQ(t.saveToBytes(), before);
}

TEST(ClientDataSetFile, FilesPastTheSizeAndRowLimitsAreRefusedAndTheTableKeepsItsRows) {
    // A table of one unkeyed integer field and `rows` null rows: one byte a row on disk.
    const auto nullRows = [](quint32 rows, quint32 fields) {
        ClientDataSet shape("Shape");
        for (quint32 f = 0; f < fields; ++f) shape.addField(QStringLiteral("f%1").arg(f), FieldKind::Integer);
        shape.createDataSet();
        QByteArray bytes = shape.saveToBytes();  // zero rows: the count is the last four bytes
        bytes.chop(4);
        QByteArray count(4, Qt::Uninitialized);
        qToLittleEndian<quint32>(rows, count.data());
        bytes += count;
        bytes += QByteArray(qsizetype(rows) * fields, '\0');
        return reseal(bytes);
    };
    ClientDataSet t("T");
    t.addField("x", FieldKind::Integer);
    t.createDataSet();
    t.append();
    t.fieldByName("x").setValue(5);
    t.post();
    const QByteArray before = t.saveToBytes();

    EXPECT_NO_THROW(ClientDataSet("Ok").loadFromBytes(nullRows(1000, 1)));
    const QList<QPair<const char*, QByteArray>> inputs = {
        {"too many rows", nullRows(1000001, 1)},
        {"too many cells", nullRows(500000, 9)},
    };
    for (const auto& [what, bytes] : inputs) {
        EXPECT_THROW(t.loadFromBytes(bytes), DataSetFileError) << what;
        EXPECT_EQ(t.saveToBytes(), before) << what;
    }

    // A file past the size limit is refused before it is read (a sparse file here).
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.pnl");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(65LL * 1024 * 1024));
    }
    try {
        t.loadFromFile(path);
        ADD_FAILURE() << "a huge file was loaded";
    } catch (const DataSetFileError& e) {
        EXPECT_TRUE(e.message().contains("larger")) << e.message().toStdString();
    }
    EXPECT_EQ(t.saveToBytes(), before);
}
