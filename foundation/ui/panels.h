#pragma once
// Panels: TAdvPanel, TAdvToolPanel (a panel with a caption strip that can drag its
// window), TAdvToolPanelTab (a side strip holding tool panels), TAdvSmoothPanel and
// TAdvSmoothExpanderPanel. WindowDragger moves a window by any of its widgets.

#include <QFont>
#include <QFrame>
#include <QPoint>

class QStackedWidget;
class QTabBar;

namespace vsc::ui {

// Moves the top-level window of a handle: a left-button press on the handle records
// the pointer's position; while the pointer moves with the left button alone held
// and no modifier key, the window follows it.
class WindowDragger : public QObject {
    Q_OBJECT
public:
    // Installs a dragger on handle (once); enabled decides whether it drags.
    static WindowDragger* install(QWidget* handle);
    static WindowDragger* of(const QWidget* handle);
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    // Forgets the recorded origin (a new press records it again).
    void reset() { m_pressed = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowDragger(QWidget* handle);
    QWidget* m_handle;
    QPoint m_origin;
    bool m_pressed = false;
    bool m_enabled = true;
};

class Panel : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvPanel")
public:
    explicit Panel(QWidget* parent = nullptr);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

class ToolPanel : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvToolPanel")
public:
    enum BorderStyle { bsNone, bsSingle };
    Q_ENUM(BorderStyle)
    enum Bevel { bvNone, bvLowered, bvRaised };
    Q_ENUM(Bevel)

    explicit ToolPanel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int captionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int height);

    bool showCaption() const { return m_showCaption; }
    void setShowCaption(bool on);
    bool showCaptionBorder() const { return m_showCaptionBorder; }
    void setShowCaptionBorder(bool on);
    // Options of the caption's own buttons (the forms carry their own close button).
    // A close button at the caption strip's right end (the window's, at width - 27):
    // the caption keeps kCloseButtonRoom pixels free there.
    bool showClose() const { return m_showClose; }
    void setShowClose(bool on) {
        m_showClose = on;
        update();
    }
    static constexpr int kCloseButtonRoom = 32;
    bool showLock() const { return m_showLock; }
    void setShowLock(bool on) { m_showLock = on; }

    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    Bevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevel bevel);
    Bevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevel bevel);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

    // The colour of a focused caption: titles of the window take it.
    QColor focusCaptionFontColor() const;

    // The panel's body inside its border and bevels: what is drawn nearer the panel's
    // edge runs into its frame.
    QRect innerRect() const;

    // When on, the panel (and its caption strip) drags its window.
    void setDragsWindow(bool on);
    bool dragsWindow() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    int m_captionHeight = 26;
    bool m_showCaption = false;
    bool m_showCaptionBorder = false;
    bool m_showClose = false;
    bool m_showLock = false;
    BorderStyle m_borderStyle = bsNone;
    Bevel m_bevelInner = bvNone;
    Bevel m_bevelOuter = bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
};

class ToolPanelTab : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvToolPanelTab")
public:
    explicit ToolPanelTab(QWidget* parent = nullptr);
    void addPanel(ToolPanel* panel);
    int count() const;
    ToolPanel* panel(int index) const;

private:
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
};

class SmoothPanel : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvSmoothPanel")
public:
    explicit SmoothPanel(QWidget* parent = nullptr);
    QString captionText() const { return m_caption; }
    void setCaptionText(const QString& caption);
    QFont captionFont() const { return m_captionFont; }
    void setCaptionFont(const QFont& font);
    int shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(int offset);
    // Where the caption stands in its strip (default: vertically centred, at the left).
    Qt::Alignment captionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;
    int captionStripHeight() const;

private:
    QString m_caption;
    QFont m_captionFont;
    int m_shadowOffset = 0;
    Qt::Alignment m_captionAlignment = Qt::AlignVCenter | Qt::AlignLeading;
};

class SmoothExpanderPanel : public SmoothPanel {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvSmoothExpanderPanel")
public:
    explicit SmoothExpanderPanel(QWidget* parent = nullptr);
    QFont captionHtmlFont() const { return m_htmlFont; }
    void setCaptionHtmlFont(const QFont& font) { m_htmlFont = font; update(); }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool on);

signals:
    void expandedChanged(bool expanded);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont m_htmlFont;
    bool m_expanded = true;
    int m_expandedHeight = 0;
};

}  // namespace vsc::ui
