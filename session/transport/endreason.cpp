/*
 * Turns an EndReason into the Persian text the operator is shown, and turns a Qt socket error into
 * an EndReason using two facts about the connection. Callers classify with EndReasonOfSocketError,
 * then display with EndReasonText. The socket mapping never yields None, NoHello or any of the
 * reply reasons.
 */
#include "session/transport/endreason.h"

namespace vsc::session {

QString EndReasonText(EndReason reason) {
    switch (reason) {
    case EndReason::None: return {};
    case EndReason::NothingListening: return QStringLiteral("اتصال پذیرفته نشد: سرویسی روی این درگاه پاسخ نمی دهد");
    case EndReason::Refused: return QStringLiteral("سرور اتصال را نپذیرفت");
    case EndReason::ServerClosed: return QStringLiteral("سرور اتصال را بست");
    case EndReason::HostNotFound: return QStringLiteral("نشانی سرور یافت نشد");
    case EndReason::Unreachable: return QStringLiteral("شبکه به سرور راه ندارد");
    case EndReason::TimedOut: return QStringLiteral("سرور در زمان مقرر پاسخ نداد");
    case EndReason::NoHello: return QStringLiteral("سرور در زمان مقرر ارتباط را آغاز نکرد");
    case EndReason::Certificate: return QStringLiteral("گواهی امنیتی سرور معتبر نیست");
    case EndReason::Tls: return QStringLiteral("برقراری ارتباط امن با سرور ممکن نشد");
    case EndReason::NotJson: return QStringLiteral("پاسخ سرور قالب درستی ندارد");
    case EndReason::TooLong: return QStringLiteral("پیام سرور از اندازه مجاز بزرگ تر است");
    case EndReason::Content: return QStringLiteral("محتوای پاسخ سرور باز نمی شود");
    case EndReason::TooManyRows: return QStringLiteral("تعداد ردیفهای پاسخ سرور از حد مجاز بیشتر است");
    case EndReason::NotHandled: return QStringLiteral("پاسخ سرور پردازش نشد");
    case EndReason::Network: return QStringLiteral("خطای شبکه");
    }
    // Reached only when reason holds a value outside the enumerators; it then reads empty, as None
    // does.
    return {};
}

EndReason EndReasonOfSocketError(QAbstractSocket::SocketError error, bool heardFrom, bool certificateRejected) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return EndReason::NothingListening;
    // A close before any message counts as a refusal. A close after one counts as the server
    // ending a connection it had spoken on.
    case QAbstractSocket::RemoteHostClosedError: return heardFrom ? EndReason::ServerClosed : EndReason::Refused;
    case QAbstractSocket::HostNotFoundError: return EndReason::HostNotFound;
    case QAbstractSocket::NetworkError: return EndReason::Unreachable;
    case QAbstractSocket::SocketTimeoutError: return EndReason::TimedOut;
    // A failed handshake reads Certificate only when certificateRejected is set; any other
    // handshake failure reads Tls.
    case QAbstractSocket::SslHandshakeFailedError:
        return certificateRejected ? EndReason::Certificate : EndReason::Tls;
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return EndReason::Tls;
    // Every socket error not listed above reads Network.
    default: return EndReason::Network;
    }
}

}  // namespace vsc::session
