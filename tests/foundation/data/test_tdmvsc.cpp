/*
 * Exercises Tdmvsc, the data module that holds seven in-memory ClientDataSet tables, and dmvsc(),
 * which returns the one live module. The DataModule fixture builds a module for each test,
 * together with ScriptedMessages, through which the tests read the dialogs the table rules raise.
 * The tests cover each table's fields and key, the rules that fill new rows (page serials,
 * server-list defaults, the digits-only password check) and the lookups DisplayServerName and
 * PageHasCams, which also move a table's cursor.
 */
#include <gtest/gtest.h>

#include "foundation/data/tdmvsc.h"
#include "tests/support/scriptedmessages.h"

using namespace vsc;

namespace {

class DataModule : public ::testing::Test {
protected:
    // Constructing the fixture registers dm as the instance dmvsc() returns.
    Tdmvsc dm;
    test::ScriptedMessages msgs;

    void addPage() {
        dm.CDSPages.append();  // the new-page rule fills and posts the row
    }
    // Panel ids are vp_ followed by the page and a two-digit panel number, so page 102 panel 3
    // becomes vp_10203 and the panels of one page sort together in panel order.
    void addPanel(int page, int n, const QString& url) {
        ClientDataSet& p = dm.CDSPanls;
        p.append();
        p.fieldByName("panel_id").setValue(QStringLiteral("vp_%1%2").arg(page).arg(n, 2, 10, QLatin1Char('0')));
        p.fieldByName("cam_page").setValue(page);
        p.fieldByName("cam_vurl").setValue(url);
        p.post();
    }
};

}  // namespace

TEST_F(DataModule, BuildsTheSevenTablesWithTheirKeysAndRegistersItself) {
    EXPECT_EQ(&dmvsc(), &dm);
    // A second module while one is alive throws std::logic_error and leaves the registered
    // instance unchanged.
    EXPECT_THROW(Tdmvsc second, std::logic_error);
    EXPECT_EQ(&dmvsc(), &dm);

    // One row per table: its field count, index field names, whether the key is unique, and its
    // first and last field names, which pin the field order at both ends.
    const struct {
        ClientDataSet* table;
        int fields;
        const char* key;
        bool unique;
        const char* first;
        const char* last;
    } tables[] = {
        {&dm.CDSServerInfo, 41, "srvr_ip", true, "srvr_ip", "blck_user"},
        {&dm.CDSUsersInfo, 35, "srvr_ip;username", true, "srvr_ip", "s_sign"},
        {&dm.CDSCamsInfo, 38, "srvr_ip;shortName", true, "srvr_ip", "z_r_zoom"},
        {&dm.CDSPages, 8, "pg_serl", true, "pg_serl", "pg_desc"},
        {&dm.CDSPanls, 11, "panel_id", true, "panel_id", "cam_tour"},
        {&dm.CDSTours, 5, "panel_id;srv_addr;cam_name", true, "panel_id", "cam_surl"},
        {&dm.CDSSvList, 8, "sv_adrs", false, "sv_adrs", "sv_name"},  // an address may be listed twice
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table->name().toStdString());
        EXPECT_EQ(t.table->fieldCount(), t.fields);
        EXPECT_EQ(t.table->indexFieldNames(), t.key);
        EXPECT_EQ(t.table->keyUnique(), t.unique);
        EXPECT_EQ(t.table->fieldDefs().first().name, t.first);
        EXPECT_EQ(t.table->fieldDefs().last().name, t.last);
        // Every table starts with no rows.
        EXPECT_TRUE(t.table->isEmpty());
    }

    // Two rows of one key: refused by every table but the server list, which keeps both.
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table->name().toStdString());
        ClientDataSet& table = *t.table;
        const auto addRow = [&table] {
            table.append();
            table.edit();  // a new page is posted at once
            for (const QString& key : table.indexFieldNames().split(';')) {
                Field f = table.fieldByName(key);
                if (f.kind() == FieldKind::AnsiText || f.kind() == FieldKind::WideText) f.setValue("10.0.0.1");
                else f.setValue(101);
            }
            table.post();
        };
        addRow();
        if (t.unique) {
            EXPECT_THROW(addRow(), KeyViolation);
            // cancel drops the refused row so that the count below sees only the first one.
            table.cancel();
        } else {
            addRow();
        }
        // Counts the rows whose first key field holds the test value: one for a unique table, two
        // for the server list.
        int sharing = 0;
        const QString first = table.indexFieldNames().split(';').first();
        table.forEachRecord([&](const RecordView& r) {
            const QString v = r.fieldByName(first).asString();
            if (v == "10.0.0.1" || v == "101") ++sharing;
        });
        EXPECT_EQ(sharing, t.unique ? 1 : 2);
    }
}

TEST(DataModuleInstance, IsGoneWithTheModule) {
    { Tdmvsc dm; }
    // Once the module is destroyed, dmvsc() has no instance and throws std::logic_error.
    EXPECT_THROW(dmvsc(), std::logic_error);
}

TEST_F(DataModule, NewPagesTakeTheNextSerialAndArePostedAtOnce) {
    ClientDataSet& p = dm.CDSPages;
    // The append posts the page at once, so the table is back in Browse with serial 101, a 2 by 2
    // grid, and a name and panel id built from the serial.
    addPage();
    EXPECT_EQ(p.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(p.fieldByName("pg_serl").asInteger(), 101);
    EXPECT_EQ(p.fieldByName("pg_cols").asInteger(), 2);
    EXPECT_EQ(p.fieldByName("pg_rows").asInteger(), 2);
    EXPECT_EQ(p.fieldByName("pg_name").asString(), "pg_101");
    EXPECT_EQ(p.fieldByName("pg_panl").asString(), "vp_101");
    EXPECT_EQ(p.fieldByName("pg_desc").asString(), QString::fromUtf8("صفحه1"));
    addPage();
    EXPECT_EQ(p.fieldByName("pg_serl").asInteger(), 102);
    EXPECT_EQ(p.fieldByName("pg_desc").asString(), QString::fromUtf8("صفحه2"));

    // 101, 102, 103 less 102 gives 104 next; deleting the highest frees its serial.
    addPage();
    ASSERT_TRUE(p.findKey({102}));
    p.deleteRecord();
    addPage();
    EXPECT_EQ(p.fieldByName("pg_serl").asInteger(), 104);
    // pg_desc carries 4 for serial 104 while only three pages exist, so its number follows the
    // serial, not the count of pages.
    EXPECT_EQ(p.fieldByName("pg_desc").asString(), QString::fromUtf8("صفحه4"));
    // The cursor is on the page just added, so 104 is deleted; 103 is then the highest, and 104 is
    // given out again, leaving 101, 103 and 104.
    p.deleteRecord();
    addPage();
    EXPECT_EQ(p.fieldByName("pg_serl").asInteger(), 104);
    EXPECT_EQ(p.recordCount(), 3);
}

TEST_F(DataModule, ServerEntryDefaultsAndTheDigitsOnlyPasswordRule) {
    ClientDataSet& s = dm.CDSSvList;
    // A new server-list row already holds its defaults before any field is set: port 9096, sv_show
    // masked, and inactive.
    s.append();
    EXPECT_EQ(s.fieldByName("sv_port").asInteger(), 9096);
    EXPECT_EQ(s.fieldByName("sv_show").asString(), "****");
    EXPECT_FALSE(s.fieldByName("sv_actv").asBoolean());
    s.cancel();

    // Only an active entry whose password is all digits is switched off on post and raises message
    // 12212; a letter in the password, an empty password or an inactive entry keep sv_actv as set,
    // with no dialog.
    const struct {
        const char* adrs;
        const char* pass;
        bool actv;
        bool keptOn;
        bool told;
    } cases[] = {
        {"10.0.0.1", "123456", true, false, true},
        {"10.0.0.2", "12a456", true, true, false},
        {"10.0.0.3", "", true, true, false},
        {"10.0.0.4", "123456", false, false, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the dialog count covers one post only.
        msgs.clear();
        s.append();
        s.fieldByName("sv_adrs").setValue(c.adrs);
        s.fieldByName("sv_pass").setValue(c.pass);
        s.fieldByName("sv_actv").setValue(c.actv);
        s.post();  // never refused
        ASSERT_TRUE(s.findKey({c.adrs})) << c.adrs;
        EXPECT_EQ(s.fieldByName("sv_actv").asBoolean(), c.keptOn) << c.adrs;
        EXPECT_EQ(msgs.dialogs().size(), c.told ? 1 : 0) << c.adrs;
        if (c.told) {
            EXPECT_EQ(msgs.dialogs().first().code, 12212);
        }
    }

    // Also on an edit.
    msgs.clear();
    ASSERT_TRUE(s.findKey({"10.0.0.2"}));
    s.edit();
    s.fieldByName("sv_pass").setValue("999");
    s.post();
    EXPECT_FALSE(s.fieldByName("sv_actv").asBoolean());
    EXPECT_EQ(msgs.codes(), QList<int>{12212});
}

TEST_F(DataModule, InitSvListDatasetStartsAnEmptyListWithItsRules) {
    ClientDataSet& s = dm.CDSSvList;
    s.append();
    s.fieldByName("sv_adrs").setValue("10.0.0.1");
    s.post();
    // clearFields removes the field definitions, so the checks below show InitSvListDataset
    // rebuilding all eight fields, the port default and the non-unique key.
    s.clearFields();
    dm.InitSvListDataset();
    EXPECT_EQ(s.fieldCount(), 8);
    EXPECT_TRUE(s.isEmpty());
    s.append();
    EXPECT_EQ(s.fieldByName("sv_port").asInteger(), 9096);
    // The list afresh still takes an address twice.
    for (int i = 0; i < 2; ++i) {
        if (i) s.append();
        s.fieldByName("sv_adrs").setValue("10.0.0.1");
        s.post();
    }
    EXPECT_EQ(s.recordCount(), 2);
}

TEST_F(DataModule, DisplayServerName) {
    ClientDataSet& t = dm.CDSServerInfo;
    for (const char* ip : {"10.0.0.1", "10.0.0.2"}) {
        t.append();
        t.fieldByName("srvr_ip").setValue(ip);
        t.post();
    }
    ASSERT_TRUE(t.findKey({"10.0.0.1"}));
    t.edit();
    t.fieldByName("srvr_name").setValue(QString::fromUtf8("سرور مرکزی"));
    t.post();

    // An address with no row gives "?", while a known server without a name gives an empty string,
    // so the two cases can be told apart.
    EXPECT_EQ(dm.DisplayServerName("10.0.0.9"), "?");
    EXPECT_EQ(dm.DisplayServerName("10.0.0.2"), "");
    EXPECT_EQ(t.fieldByName("srvr_ip").asString(), "10.0.0.2");  // left on the row
    EXPECT_EQ(dm.DisplayServerName("10.0.0.1"), QString::fromUtf8("سرور مرکزی"));
}

TEST_F(DataModule, PageHasCams) {
    // Page 101 has four panels without a URL, page 102 has one only on panel 3, page 103 has no
    // panel 01, and page 104 has one empty panel.
    for (int n = 1; n <= 4; ++n) addPanel(101, n, "");
    for (int n = 1; n <= 4; ++n) addPanel(102, n, n == 3 ? "http://10.0.0.1:8080/cam" : "");
    addPanel(103, 2, "http://10.0.0.1:8080/cam");  // no first panel
    addPanel(104, 1, "");

    EXPECT_FALSE(dm.PageHasCams(101));  // stops at page 102's rows
    EXPECT_TRUE(dm.PageHasCams(102));
    EXPECT_EQ(dm.CDSPanls.fieldByName("panel_id").asString(), "vp_10203");
    // Page 103 is reported false although vp_10302 has a URL, so the answer depends on the page's
    // first panel being present.
    EXPECT_FALSE(dm.PageHasCams(103));
    EXPECT_FALSE(dm.PageHasCams(104));  // the walk reaches the end
    EXPECT_FALSE(dm.PageHasCams(105));
}

TEST_F(DataModule, WidthsAndTheCodePageOfTheSharedTables) {
    ClientDataSet& s = dm.CDSServerInfo;
    s.append();
    s.fieldByName("srvr_ip").setValue("10.0.0.1");
    s.fieldByName("srvr_user").setValue(QString(60, QChar(0x0645)));  // 60 Persian letters
    s.post();
    // srvr_user keeps at most 50 characters: posting 60 stores the first 50 rather than refusing
    // the row.
    EXPECT_EQ(s.fieldByName("srvr_user").asString(), QString(50, QChar(0x0645)));

    // username in the camera table goes through a narrow code page, so a character it lacks is
    // replaced by its closest match.
    ClientDataSet& c = dm.CDSCamsInfo;
    c.append();
    c.fieldByName("srvr_ip").setValue("10.0.0.1");
    c.fieldByName("shortName").setValue("cam1");
    c.fieldByName("username").setValue(QString::fromUtf8("کاربر پیمان"));  // the Persian Yeh takes its best fit
    c.post();
    EXPECT_EQ(c.fieldByName("username").asString(), QString::fromUtf8("کاربر پيمان"));  // the Arabic Yeh
}
