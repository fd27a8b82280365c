/*
 * Holds the process-wide Platform pointer and the parts of Platform that need no system access: a
 * per-text title search, a ping that always reports failure, a file-size lookup that accepts
 * wildcards, and version parsing. platform() falls back to a FakePlatform created on first use, so
 * callers always get a reference. GetFileVersionText builds on GetFileVersionParts, which parses
 * the build-time VSC_FILE_VERSION text through ParseVersionText.
 */
#include "foundation/platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "foundation/platform/fakeplatform.h"

#ifndef VSC_FILE_VERSION
#define VSC_FILE_VERSION ""
#endif

namespace vsc {

namespace {

// Not owned here: setPlatform stores the caller's pointer as given, and a null pointer selects the
// inert fake.
Platform* g_platform = nullptr;

Platform& inertPlatform() {
    // A function-local static, constructed once on the first call and shared by every caller while
    // no platform is installed.
    static FakePlatform inert(false);
    return inert;
}

}  // namespace

Platform& platform() { return g_platform ? *g_platform : inertPlatform(); }

void setPlatform(Platform* instance) { g_platform = instance; }

QList<WindowId> Platform::FindWindowsByTitleParts(const QStringList& texts, const QList<qint64>& pids) {
    QList<WindowId> out;
    // Default version: one FindWindowByTitlePart call per text. pids.value(i, 0) gives 0 past the
    // end of pids, so three texts with one pid search the second and third texts with pid 0.
    for (qsizetype i = 0; i < texts.size(); ++i) out.append(FindWindowByTitlePart(texts[i], pids.value(i, 0)));
    return out;
}

QString PingStatusText(int status) {
    switch (status) {
    case kPingSuccess: return QStringLiteral("Success");
    case kPingDestNetUnreachable: return QStringLiteral("Destination net unreachable");
    case kPingDestHostUnreachable: return QStringLiteral("Destination host unreachable");
    case kPingDestProtUnreachable: return QStringLiteral("Destination protocol unreachable");
    case kPingDestPortUnreachable: return QStringLiteral("Destination port unreachable");
    case kPingTimedOut: return QStringLiteral("Request timed out");
    case kPingTtlExpired: return QStringLiteral("TTL expired in transit");
    // Any other number, kPingGeneralFailure included, gets this text.
    default: return QStringLiteral("General failure");
    }
}

void Platform::pingIPv4(const QString& address, const QByteArray&, int, int, std::function<void(const PingReply&)> done) {
    PingReply r;
    r.address = address;
    r.status = kPingGeneralFailure;
    r.error = QStringLiteral("ICMP echo is not available");
    // The zero-delay timer keeps done out of this call, as the interface requires, so it needs a
    // running event loop. The lambda captures its own copy of the reply.
    QTimer::singleShot(0, [done = std::move(done), r] { done(r); });
}

qint64 GetFileSizeOf(const QString& fileName) {
    if (fileName.isEmpty()) return -1;
    const QFileInfo fi(fileName);
    const QString name = fi.fileName();
    // Only the last component may hold a wildcard: the folder part is used literally and the name
    // becomes a filter, and the first entry in name order gives the size. E.g. "/tmp/log*.txt"
    // lists /tmp filtered by "log*.txt".
    if (name.contains('*') || name.contains('?')) {
        const QFileInfoList found = QDir(fi.path()).entryInfoList(
            {name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        return found.isEmpty() ? -1 : found.first().size();
    }
    if (!fi.exists()) return -1;
    return fi.size();
}

// Fails on blank text or more than four dot parts; each part must convert and lie in 0..65535.
// parts is written only after every part has passed, so a failure leaves it untouched. E.g. "2.5"
// gives 2, 5, 0, 0; "1..2" fails because the empty middle part does not convert; "-1" converts but
// fails the range.
bool ParseVersionText(const QString& text, int parts[4]) {
    const QStringList p = text.trimmed().split('.');
    if (text.trimmed().isEmpty() || p.size() > 4) return false;
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < p.size(); ++i) {
        bool ok = false;
        v[i] = p[i].toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 65535) return false;
    }
    for (int i = 0; i < 4; ++i) parts[i] = v[i];
    return true;
}

void GetFileVersionParts(int& major, int& minor, int& release, int& build) {
    int v[4];
    if (!ParseVersionText(QStringLiteral(VSC_FILE_VERSION), v)) return;
    major = v[0];
    minor = v[1];
    release = v[2];
    build = v[3];
}

QString GetFileVersionText() {
    int v[4] = {0, 0, 0, 0};
    GetFileVersionParts(v[0], v[1], v[2], v[3]);
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

}  // namespace vsc
