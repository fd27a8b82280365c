#pragma once
// The office pager (TAdvOfficePager) with its pages (TAdvOfficePage) and its tab
// styler (TAdvOfficePagerOfficeStyler). The tab strip stands where tabPosition says
// (left, right, top or bottom) whatever the layout direction: a right-to-left window
// does not move it.

#include <QFont>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace vsc::ui {

class Pager;

class PagerStyler : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvOfficePagerOfficeStyler")
public:
    explicit PagerStyler(QObject* parent = nullptr) : QObject(parent) {}
    QFont tabFont() const { return m_tabFont; }
    void setTabFont(const QFont& font);

signals:
    void changed();

private:
    QFont m_tabFont;
};

class PagerPage : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvOfficePage")
public:
    explicit PagerPage(const QString& caption = QString(), QWidget* parent = nullptr);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    bool tabVisible() const { return m_tabVisible; }
    void setTabVisible(bool on);
    // A disabled tab is drawn greyed and takes no click; the page itself keeps its own
    // enabled state.
    bool tabEnabled() const { return m_tabEnabled; }
    void setTabEnabled(bool on);
    // Index among the pager's pages (-1 outside a pager); setting it moves the page.
    int pageIndex() const;
    void setPageIndex(int index);
    Pager* pager() const { return m_pager; }

private:
    friend class Pager;
    QString m_caption;
    QIcon m_icon;
    bool m_tabVisible = true;
    bool m_tabEnabled = true;
    QPointer<Pager> m_pager;
};

class Pager : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvOfficePager")
public:
    enum TabPosition { tpTop, tpBottom, tpLeft, tpRight };
    Q_ENUM(TabPosition)

    explicit Pager(QWidget* parent = nullptr);

    int addPage(PagerPage* page);
    int insertPage(int index, PagerPage* page);
    // Takes the page out (it is not deleted).
    void removePage(PagerPage* page);
    int pageCount() const { return int(m_pages.size()); }
    PagerPage* page(int index) const;
    int indexOf(const PagerPage* page) const { return int(m_pages.indexOf(const_cast<PagerPage*>(page))); }
    void movePage(PagerPage* page, int index);

    PagerPage* activePage() const;
    int activePageIndex() const { return m_active; }
    void setActivePageIndex(int index);
    void setActivePage(PagerPage* page) { setActivePageIndex(indexOf(page)); }

    TabPosition tabPosition() const { return m_position; }
    void setTabPosition(TabPosition position);
    QSize tabSize() const { return m_tabSize; }
    void setTabSize(const QSize& size);
    Qt::Alignment tabTextAlignment() const { return m_textAlignment; }
    void setTabTextAlignment(Qt::Alignment alignment);

    // Ctrl+Tab and Ctrl+Shift+Tab, anywhere in the pager's window, show the next or the
    // previous page whose tab is shown and enabled (round the end). Off by default.
    void setSwitchedByKeys(bool on);
    // The page index of the next (step 1) or previous (step -1) such tab from the
    // active one; -1 when there is none other.
    int neighbourTab(int step) const;

    PagerStyler* styler() const { return m_styler; }
    void setStyler(PagerStyler* styler);

    // The bounds of tab index in the pager (empty when hidden).
    QRect tabRect(int index) const;
    // The tabs' size: as designed, or wider when a caption would not read whole.
    QSize shownTabSize() const;
    QFont tabFont() const;
    // Whether a side tab lays caption along itself (on more lines if need be) in the
    // caption's place textRect, rather than across.
    bool readsAlong(const QString& caption, const QRect& textRect) const;
    int tabAt(const QPoint& pos) const;

signals:
    void currentChanged(int index);
    void tabClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PagerPage;
    void relayout();
    void paintStrip(QWidget* strip);
    QRect stripRect() const;

    QList<PagerPage*> m_pages;
    int m_active = -1;
    TabPosition m_position = tpTop;
    QSize m_tabSize{100, 28};
    Qt::Alignment m_textAlignment = Qt::AlignCenter;
    QPointer<PagerStyler> m_styler;
    QWidget* m_strip;
    QStackedWidget* m_stack;
    QList<QObject*> m_keys;  // the shortcuts of setSwitchedByKeys
};

}  // namespace vsc::ui
