#pragma once
// Grids: TDBAdvGrid (a grid over a table model, with its columns
// TDBGridColumnItem bound to fields by name) and TAdvStringGrid (a grid of texts).

#include <QFont>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>

class QAbstractItemModel;

namespace vsc::ui {

class DBAdvGrid;

class GridColumn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBGridColumnItem")
public:
    explicit GridColumn(DBAdvGrid* grid);

    QString fieldName() const { return m_field; }
    void setFieldName(const QString& field);
    QString header() const { return m_header; }
    void setHeader(const QString& header);
    int width() const;
    void setWidth(int width);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // An unset font (no family) means the grid's font.
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QFont headerFont() const { return m_headerFont; }
    void setHeaderFont(const QFont& font);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    // A text as wide as the column's values are (a time stamp, an address): a larger
    // font widens the column to hold it (FitColumnsToTitles).
    QString contentSample() const { return m_sample; }
    void setContentSample(const QString& sample) { m_sample = sample; }
    // A column of texts as long as its designed width holds at the design font (a
    // message): a larger font wraps them onto more lines, and the grid's rows grow to
    // show those lines (FitRowsToWrappedColumns).
    bool wrapsText() const { return m_wraps; }
    void setWrapsText(bool on) { m_wraps = on; }
    int index() const;

private:
    friend class DBAdvGrid;
    DBAdvGrid* m_grid;
    QString m_field;
    QString m_header;
    int m_width = 64;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QFont m_font;
    QFont m_headerFont;
    bool m_readOnly = false;
    QString m_sample;
    bool m_wraps = false;
};

class DBAdvGrid : public QTableView {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvGrid")
public:
    explicit DBAdvGrid(QWidget* parent = nullptr);
    ~DBAdvGrid() override;

    // The table shown: each source column is a field, named by its horizontal header
    // (Qt::UserRole when given, else the display text).
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;

    GridColumn* addColumn(const QString& field, const QString& header = QString(), int width = 64);
    int columnCount() const { return int(m_columns.size()); }
    GridColumn* column(int index) const;
    // Moves a column to another index.
    void moveColumn(int from, int to);
    void clearColumns();

    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);

    // The source row of the current row (-1 when none).
    int currentSourceRow() const;

protected:
    // A last column that stretches gives back the width a vertical scroll bar takes
    // when the bar comes after it stretched (the header does not narrow it again).
    void updateGeometries() override;

private:
    friend class GridColumn;
    void columnsChanged();
    void columnChanged(const GridColumn* column);
    class ColumnModel;
    QList<GridColumn*> m_columns;
    ColumnModel* m_model;
};

// Widens each column whose title its header font cuts (or, for a DBAdvGrid column
// with a content sample, whose values its font cuts): from the room the grid has
// beyond its columns, then from the widest columns (none narrower than what it needs
// itself). Columns that fit keep their widths. Answers whether any changed.
bool FitColumnsToTitles(QTableView* grid);

// Makes the rows of grid as high as its wrapping columns need (GridColumn::wrapsText):
// a text as wide as such a column's designed width at the design font takes as many
// lines at the grid's font as the column is now too narrow for, every line whole. At
// the design font the rows keep their height. Answers whether they grew.
bool FitRowsToWrappedColumns(DBAdvGrid* grid);

class StringGrid : public QTableWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvStringGrid")
public:
    explicit StringGrid(QWidget* parent = nullptr);
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);
    QFont fixedFont() const;
    void setFixedFont(const QFont& font);
};

}  // namespace vsc::ui
