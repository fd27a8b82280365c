#include "foundation/db/messagestore.h"

#include <QStringDecoder>

#include "foundation/db/localdatabase.h"
#include "foundation/text/textcodec.h"

namespace vsc {

std::optional<QString> decodeMessageText(const QVariant& stored) {
    if (stored.isNull()) return QString();
    const QByteArray base64 = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray()
                                                                         : stored.toString().toLatin1();
    const QByteArray bytes = Base64DecodeLenient(base64);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                  QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

MessageLookup lookupMessageText(LocalDatabase& db, int code, const QString& langCode) {
    GeneralQuery& query = db.QueryGeneral();
    query.setText(QStringLiteral("select err_text, err_pidx from uts_errs"
                                 " where err_code = :code and err_lang = :lang"));
    query.bindValue(QStringLiteral(":code"), code);
    query.bindValue(QStringLiteral(":lang"), langCode);

    MessageLookup result;
    if (!query.open()) {
        result.status = MessageLookup::Unreadable;
    } else if (query.next()) {
        if (const std::optional<QString> text = decodeMessageText(query.value(0))) {
            result.status = MessageLookup::Found;
            result.text = *text;
        } else {
            result.status = MessageLookup::Unreadable;
        }
    }
    query.close();
    return result;
}

bool insertMessageLog(LocalDatabase& db, const QString& src, int code, const QString& text,
                      const QString& persianTime, const QString& user) {
    QString logText = text;
    logText.remove(QLatin1Char('\r'));
    logText.remove(QLatin1Char('\n'));

    QString address = src;
    QString status = QStringLiteral("0");
    const qsizetype hash = src.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        address = src.left(hash);
        status = src.mid(hash + 1, 10);
    }
    bool isNumber = false;
    const int statusNumber = status.toInt(&isNumber);
    if (!isNumber) return false;

    GeneralQuery& query = db.QueryGeneral();
    query.setText(QStringLiteral("insert into uts_mlog (log_svip, log_time, log_midx, log_sidx, log_user, log_text)"
                                 " values (:ip, :tm, :mi, :si, :us, :ms)"));
    query.bindValue(QStringLiteral(":ip"), address);
    query.bindValue(QStringLiteral(":tm"), persianTime);
    query.bindValue(QStringLiteral(":mi"), code);
    query.bindValue(QStringLiteral(":si"), statusNumber);
    query.bindValue(QStringLiteral(":us"), user);
    query.bindValue(QStringLiteral(":ms"), logText);
    const bool written = query.execute();
    query.clear();
    return written;
}

}  // namespace vsc
