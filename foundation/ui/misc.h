#pragma once
// Menu items (TMenuItem) and the status bar (TStatusBar) with its numbered panels.

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QList>

class QLabel;

namespace vsc::ui {

class MenuItem : public QAction {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TMenuItem")
public:
    explicit MenuItem(QObject* parent = nullptr) : QAction(parent) {}
    MenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {}
};

class StatusBar : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TStatusBar")
public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Panels laid out from the leading edge, each as wide as given or as its text
    // needs at the bar's font (while the bar has room; the widest that grew give it
    // back first); the last one takes the remaining width.
    void setPanelWidths(const QList<int>& widths);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const;
    // The text a panel shows: its whole text when it fits, otherwise elided in the
    // middle; a label that ends in " : " ("Profile : ") stays whole while the rest of
    // the panel can hold it.
    QString shownText(int index) const;
    static QString elidedPanelText(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    // The width panel index needs for its whole text (0 without text).
    int neededWidth(int index) const;
    QList<QLabel*> m_panels;
    QList<int> m_widths;
};

}  // namespace vsc::ui
