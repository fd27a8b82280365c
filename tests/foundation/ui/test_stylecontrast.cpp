// Texts on the selection stay readable in every style: the active page tab and the
// selected side-list item are drawn on the style's selection colour, so their text
// must stand out from it. Measured on the drawn pixels: the strongest contrast
// between the text and the background beside it, in the WCAG sense.

#include <QApplication>

#include <gtest/gtest.h>

#include "foundation/ui/formstyler.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/uifont.h"
#include "tests/support/contrast.h"

using namespace vsc;
using namespace vsc::ui;

namespace {

// The strongest contrast of any pixel of area with the background of its own row,
// taken at the area's edge (gradients run top to bottom, so a row has one colour).
double textContrast(const QImage& image, const QRect& area) {
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb back = image.pixel(area.left(), y);
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, vsc::test::contrastRatio(QColor(image.pixel(x, y)), QColor(back)));
    }
    return best;
}

}  // namespace

TEST(StyleContrast, TheActiveTabAndTheSelectedItemAreReadableInEveryStyle) {
    registerUiFontFromResources();
    for (int theme = 0; theme < kThemeCount; ++theme) {
        const StylerStyle style = *themeStyle(theme);
        QWidget form;
        form.setLayoutDirection(Qt::RightToLeft);
        FormStyler::of(&form, true)->setStyle(style);
        form.resize(420, 260);

        Pager pager(&form);
        pager.setTabSize(QSize(110, 30));
        pager.setGeometry(0, 0, 420, 120);
        pager.addPage(new PagerPage(QString::fromUtf8("پنل کنترل")));
        pager.addPage(new PagerPage(QString::fromUtf8("صفحه1")));
        pager.setActivePageIndex(1);

        SmoothListBox list(&form);
        list.setItemHeight(40);
        list.setGeometry(0, 130, 420, 120);
        list.addItem(QStringLiteral("127.0.0.1"), QString::fromUtf8("سرور مرکزی"));
        list.setCurrentRow(0);
        form.show();

        const QImage shot = form.grab().toImage();
        const std::string name = stylerStyleName(style).toStdString();
        const QRect tab = pager.tabRect(1).adjusted(3, 4, -3, -4);
        EXPECT_GE(textContrast(shot, tab), 4.5) << name << " active tab";
        const QRect item = list.visualRect(list.model()->index(0, 0)).translated(list.geometry().topLeft() +
                                                                                 list.viewport()->pos());
        EXPECT_GE(textContrast(shot, item.adjusted(8, 6, -8, -6)), 4.5) << name << " selected item";
    }
}
