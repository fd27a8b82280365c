/*
 * Checks that DataSetModel shows a ClientDataSet as a Qt item model. Its columns come from all the
 * table's fields or from a chosen list, and its rows follow the table's index order and filter.
 * Table changes reach the model as modelReset or dataChanged signals, and setCurrentRow moves the
 * table's cursor the other way.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "foundation/data/clientdataset.h"
#include "foundation/data/datasetmodel.h"

using namespace vsc;

namespace {

// Builds a four-field table keyed on srvr_ip then shortName, so rows sort by address first and by
// name within one address; createDataSet comes last, once the fields and key are in place.
void defineCams(ClientDataSet& t) {
    t.addField("srvr_ip", FieldKind::AnsiText, 20);
    t.addField("shortName", FieldKind::AnsiText, 30);
    t.addField("enabled", FieldKind::Boolean);
    t.addField("meta", FieldKind::Blob);
    t.setIndexFieldNames("srvr_ip;shortName");
    t.createDataSet();
}

// Each camera goes through append, set and post, leaving meta unset, so the model only ever sees
// completed rows.
void addCam(ClientDataSet& t, const QString& ip, const QString& name, bool enabled) {
    t.append();
    t.fieldByName("srvr_ip").setValue(ip);
    t.fieldByName("shortName").setValue(name);
    t.fieldByName("enabled").setValue(enabled);
    t.post();
}

}  // namespace

TEST(DataSetModel, ShowsTheVisibleRowsAndFollowsTheTable) {
    ClientDataSet t("Cams");
    defineCams(t);
    addCam(t, "10.0.0.2", "cam2", true);
    addCam(t, "10.0.0.1", "cam1", false);

    DataSetModel all(&t);
    EXPECT_EQ(all.columnCount(), 4);
    EXPECT_EQ(all.headerData(1, Qt::Horizontal).toString(), "shortName");
    ASSERT_EQ(all.rowCount(), 2);
    EXPECT_EQ(all.index(0, 1).data().toString(), "cam1");
    // Boolean fields answer CheckStateRole: cam1 was added disabled, so Unchecked, while cam2 in
    // row 1 is Checked.
    EXPECT_EQ(all.index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(all.index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    DataSetModel chosen(&t, {"shortName", "enabled"});
    ASSERT_EQ(chosen.columnCount(), 2);
    EXPECT_TRUE(chosen.setHeaderData(0, Qt::Horizontal, QString::fromUtf8("دوربین")));
    EXPECT_EQ(chosen.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("دوربین"));

    // New rows, filters and deletions reset the model; an edit updates its row.
    QSignalSpy resets(&chosen, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&chosen, &QAbstractItemModel::dataChanged);
    addCam(t, "10.0.0.1", "cam0", true);
    EXPECT_EQ(chosen.rowCount(), 3);
    EXPECT_EQ(chosen.index(0, 0).data().toString(), "cam0");
    t.setFilter({{"srvr_ip", "10.0.0.1"}});
    EXPECT_EQ(chosen.rowCount(), 2);
    ASSERT_TRUE(t.findKey({"10.0.0.1", "cam1"}));
    // The filter leaves cam0 and cam1; findKey puts the table's cursor on cam1, which the model
    // reports as current row 1.
    EXPECT_EQ(chosen.currentRow(), 1);
    t.edit();
    t.fieldByName("enabled").setValue(true);
    t.post();
    // Editing one field gives exactly one dataChanged, and its top-left index is the edited row,
    // not a reset.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(chosen.index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // At least the added row and the filter each reset the model; more resets are allowed.
    EXPECT_GE(resets.count(), 2);

    // Selecting a grid row moves the table.
    ASSERT_TRUE(chosen.setCurrentRow(0));
    // Row 0 under the filter is cam0, so the table's cursor lands on it.
    EXPECT_EQ(t.fieldByName("shortName").asString(), "cam0");
    // Row 5 is past the two visible rows, so the move is refused.
    EXPECT_FALSE(chosen.setCurrentRow(5));

    t.clearFilter();
    t.emptyDataSet();
    EXPECT_EQ(chosen.rowCount(), 0);
    // With no rows left, currentRow reports -1.
    EXPECT_EQ(chosen.currentRow(), -1);
}
