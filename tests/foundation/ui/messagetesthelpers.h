#pragma once
// A seeded message database in a temporary folder, and a way to answer a modal
// window from inside its own loop.

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "foundation/core/sharedstate.h"
#include "foundation/db/localdatabase.h"

namespace vsc::test {

struct SeededDatabase {
    QTemporaryDir dir;
    LocalDatabase db;
    SeededDatabase() {
        db.open(dir.filePath("uclient.db"));
        db.createTables();
        db.FillTableOfMsgs();
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(db.ADConnection());
        q.prepare(sql);
        for (const QVariant& v : values) q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    bool exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(db.ADConnection());
        q.prepare(sql);
        for (const QVariant& v : values) q.addBindValue(v);
        return q.exec();
    }
};

// Runs action on the modal window once it is up (from inside its loop).
inline void whenModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// The start state of the globals with the Persian interface.
inline void persianInterface() {
    resetSharedState();
    uiGlobals().UiLangCode = "per";
    uiGlobals().UiRightToLeft = true;
    uiGlobals().UiFontName = "VantorFont";
    uiGlobals().UiFontSize = 10;
}

}  // namespace vsc::test
