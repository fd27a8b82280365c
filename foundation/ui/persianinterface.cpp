#include "foundation/ui/persianinterface.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vsc::ui {

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallPersianInterface() {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    auto* translator = new QTranslator(qApp);
    const QString folder = qtTranslationsFolder();
    // qtbase holds the widgets' texts; qt_fa is the catalogue that names it.
    if (!translator->load(QStringLiteral("qtbase_fa"), folder) && !translator->load(QStringLiteral("qt_fa"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace vsc::ui
