#pragma once
// Lists: TListBox, TCheckListBox, TOutline, the smooth list box TAdvSmoothListBox
// (items with a caption, an info line, a picture and a button, under a header), and
// the file-system lists TDriveComboBox, TDirectoryListBox, TFileListBox.

#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>

class QLabel;

namespace vsc::ui {

class ListBox : public QListWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TListBox")
public:
    explicit ListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
    // An item longer than the list is wide goes on over further lines (where its words
    // break, after a space or a hyphen; a word wider than the list anywhere but inside
    // joined Persian letters), as high as its lines; an item that fits keeps its one
    // line. The list then never scrolls sideways.
    void setWrapsLongItems(bool on);
    bool wrapsLongItems() const { return m_wraps; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_wraps = false;
};

class CheckListBox : public QListWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TCheckListBox")
public:
    explicit CheckListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
    void addCheckItem(const QString& caption, bool checked = false);
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
};

class Outline : public QTreeWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TOutline")
public:
    explicit Outline(QWidget* parent = nullptr);
};

class SmoothListBox : public QListWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvSmoothListBox")
public:
    enum Role { InfoRole = Qt::UserRole + 101, ButtonRole, ButtonVisibleRole, PictureRole };

    explicit SmoothListBox(QWidget* parent = nullptr);

    // Appends an item; answers its index.
    int addItem(const QString& caption, const QString& info = QString(), const QPixmap& picture = QPixmap());
    void removeItemAt(int index);
    QString caption(int index) const;
    void setCaption(int index, const QString& caption);
    QString info(int index) const;
    void setInfo(int index, const QString& info);
    void setPicture(int index, const QPixmap& picture);
    void setButton(int index, const QString& caption, bool visible = true);
    // The index of the item whose caption is exactly caption, or -1.
    int findCaption(const QString& caption) const;
    int selectedIndex() const { return currentRow(); }

    int itemHeight() const { return m_itemHeight; }
    // The designed item height.
    void setItemHeight(int height);
    // The item height the items' texts need at their fonts: the designed height while
    // it keeps the letters of every caption and information line whole, else taller,
    // each row then at least as high as an item's picture (kRowPicture, beside the
    // caption; the information line runs under it across the item).
    void fitItemHeight();
    static constexpr int kPictureSide = 28;  // the picture's largest side
    static constexpr int kRowPicture = 24;   // the picture of a grown item

    QString headerCaption() const;
    void setHeaderCaption(const QString& caption);
    QFont headerFont() const;
    void setHeaderFont(const QFont& font);
    QLabel* header() const { return m_header; }

    // The bounds of an item's button within the viewport.
    QRect buttonRect(int index) const;

    // Where an item's picture, button, caption and info line are painted (within the
    // viewport; empty when the item has none) and the fonts of its two texts. A text
    // longer than its place is elided.
    struct ItemPlaces {
        QRect picture, button, caption, info;
        QFont captionFont, infoFont;
    };
    ItemPlaces itemPlaces(int index) const;
    ItemPlaces itemPlaces(const QRect& itemRect, const QFont& font, const QModelIndex& index) const;

signals:
    void itemButtonClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeHeader();
    QLabel* m_header;
    int m_itemHeight = 48;
    int m_designItemHeight = 48;
};

class DriveComboBox : public QComboBox {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDriveComboBox")
public:
    explicit DriveComboBox(QWidget* parent = nullptr);
};

class DirectoryListBox : public QListWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDirectoryListBox")
public:
    explicit DirectoryListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
    QString directory() const { return m_dir; }
    void setDirectory(const QString& dir);

private:
    QString m_dir;
};

class FileListBox : public QListWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TFileListBox")
public:
    explicit FileListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
    void setDirectory(const QString& dir, const QStringList& nameFilters = {});
};

}  // namespace vsc::ui
