// Persian texts drawn by the kit's own controls run right to left whatever the
// application's direction: the pan-tilt-zoom mark "±" that starts a camera's text
// stands at its right end in a side list and in a cell's caption strip.

#include <QPainter>

#include <gtest/gtest.h>

#include "foundation/ui/lists.h"
#include "foundation/ui/panels.h"
#include "tests/support/testsupport.h"

using namespace vsc::ui;

namespace {

const QString kName = QString::fromUtf8("درب ورودی");
const QString kMarked = QString::fromUtf8("±") + kName;

// The lower (info) half of a list item, without its rounded border.
QImage infoLine(SmoothListBox& list, int row) {
    const QRect r = list.visualRect(list.model()->index(row, 0)).adjusted(10, 4, -10, -4);
    const QImage all = list.viewport()->grab().toImage();
    return all.copy(QRect(r.left(), r.center().y() + 1, r.width(), r.bottom() - r.center().y() - 1));
}

}  // namespace

TEST(RightToLeftTexts, TheMarkStartsTheCameraTextAtItsRightEndInASideList) {
    QWidget host;  // left to right, like the application without a direction of its own
    host.setLayoutDirection(Qt::LeftToRight);
    SmoothListBox list(&host);
    list.setLayoutDirection(Qt::RightToLeft);
    list.setItemHeight(40);
    list.resize(280, 200);
    list.addItem("cam1", kMarked);
    list.addItem("cam1", kName);
    host.resize(300, 220);
    host.show();
    const QImage marked = infoLine(list, 0), plain = infoLine(list, 1);
    ASSERT_EQ(marked.size(), plain.size());
    // Both are right aligned: the mark at the right end changes the right end of the
    // line; a mark drawn at the left end would leave it as it is without the mark.
    const int w = QFontMetrics(list.font()).horizontalAdvance(QString::fromUtf8("±")) + 2;
    const QRect rightEnd(marked.width() - w, 0, w, marked.height());
    EXPECT_NE(marked.copy(rightEnd), plain.copy(rightEnd));
    marked.save(vsc::test::artifactsDir() + "/side-list-ptz-mark.png");
}

TEST(RightToLeftTexts, ACaptionPanelDrawsItsTextInItsOwnDirection) {
    QWidget cell;
    cell.setLayoutDirection(Qt::LeftToRight);  // as the wall's cells are
    Panel caption(&cell);
    caption.setLayoutDirection(Qt::RightToLeft);
    caption.setFrameShape(QFrame::NoFrame);
    caption.resize(240, 20);
    caption.setCaption(QString::fromUtf8("H« ") + kMarked);
    const auto drawn = [&](Qt::LayoutDirection direction) {
        QImage image(caption.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setFont(caption.font());
        p.setLayoutDirection(direction);
        p.setPen(caption.palette().color(QPalette::WindowText));
        p.drawText(caption.rect(), Qt::AlignCenter, caption.caption());
        return image;
    };
    QImage shown(caption.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    caption.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_NE(drawn(Qt::RightToLeft), drawn(Qt::LeftToRight));  // the direction shows
    EXPECT_EQ(shown, drawn(Qt::RightToLeft));
}
