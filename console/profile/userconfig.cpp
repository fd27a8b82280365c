/*
 * Turns a profile's settings to and from one line of JSON text through one table of accessors,
 * each pairing a key name and kind with a getter over MainState, UiGlobals or the window rectangle
 * and a setter that stores a file value. Write walks the table in its own order and formats each
 * value by its kind. Read parses the text, then walks readOrder, finds each name in the table,
 * puts an empty value in for a missing or null key, and stops at the first value of the wrong
 * kind. The logUsr value never reaches the state: its setter keeps it in Fields, and Read returns
 * it.
 */
#include "console/profile/userconfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "foundation/core/wholenumber.h"
#include "foundation/text/textcodec.h"

namespace vsc::console {

namespace {

// What every getter and setter works on; window is set only by Write, and Read may leave it null
// because it calls setters only, and the position setters store into s.pTop and the other position
// fields instead.
struct Fields {
    MainState& s;
    UiGlobals& ui;
    const QRect* window;  // writing only
    QString logUsr;
};

using Value = QJsonValue;

// Read calls set only after readable() has passed or emptyOf() has supplied the value, so a setter
// can convert without checking the kind.
struct Accessor {
    const char* name;
    UserConfig::Kind kind;
    std::function<Value(const Fields&)> get;
    std::function<void(Fields&, const Value&)> set;  // the value has the key's kind
};

constexpr UserConfig::Kind B = UserConfig::Kind::Boolean;
constexpr UserConfig::Kind I = UserConfig::Kind::Integer;
constexpr UserConfig::Kind T = UserConfig::Kind::Text;

// toInteger gives a 64-bit value; on reading, readable() has already bounded it to qint32, so the
// cast keeps it whole.
int toInt(const Value& v) { return static_cast<int>(v.toInteger()); }

// Bytes and 16-bit fields keep the low bits of what the file holds.
int asByte(const Value& v) { return toInt(v) & 0xFF; }

// Each macro expands to one Accessor initializer whose stateless lambdas reach the field through
// the member path expr, such as s.AddCamQ.
#define BOOL_KEY(key, expr) \
    {key, B, [](const Fields& f) { return Value(f.expr); }, [](Fields& f, const Value& v) { f.expr = v.toBool(); }}
#define INT_KEY(key, expr) \
    {key, I, [](const Fields& f) { return Value(f.expr); }, [](Fields& f, const Value& v) { f.expr = toInt(v); }}
// The setter masks the file value, so 300 loads as 44.
#define BYTE_KEY(key, expr) \
    {key, I, [](const Fields& f) { return Value(f.expr); }, [](Fields& f, const Value& v) { f.expr = asByte(v); }}
#define TEXT_KEY(key, expr) \
    {key, T, [](const Fields& f) { return Value(f.expr); }, [](Fields& f, const Value& v) { f.expr = v.toString(); }}

// The keys in the file's order.
const QList<Accessor>& accessors() {
    // Built once on first use; its order is the write order and that of keys(). In the custom
    // entries, colors go out as signed 32-bit, so 0xFFFFFFFF is written as -1 and reads back as
    // 4294967295; the pos getters read the window but the setters fill pTop, pLeft, pHeight and
    // pWidth; tmpPth is written Base64-encoded but stored as read; vMargn keeps only 16 bits.
    static const QList<Accessor> list = {
        BOOL_KEY("adCamq", s.AddCamQ),
        BOOL_KEY("autoLg", s.AutoLogin),
        BOOL_KEY("capBtn", s.CaptionBtns),
        INT_KEY("clCpuX", s.clMxCPU),
        INT_KEY("clIniV", s.clientIniVer),
        {"colorD", I, [](const Fields& f) { return Value(static_cast<qint32>(f.s.ClrD)); },
         [](Fields& f, const Value& v) { f.s.ClrD = static_cast<unsigned>(toInt(v)); }},
        {"colorM", I, [](const Fields& f) { return Value(static_cast<qint32>(f.s.ClrM)); },
         [](Fields& f, const Value& v) { f.s.ClrM = static_cast<unsigned>(toInt(v)); }},
        BYTE_KEY("fontCs", ui.UiCharset),
        TEXT_KEY("fontNm", ui.UiFontName),
        BYTE_KEY("fontSz", ui.UiFontSize),
        BOOL_KEY("hintSw", s.HintShow),
        INT_KEY("idleTm", s.IdleTime),
        TEXT_KEY("langCd", ui.UiLangCode),
        {"logUsr", T, [](const Fields& f) { return Value(f.s.lgnUSER); },
         [](Fields& f, const Value& v) { f.logUsr = v.toString(); }},
        INT_KEY("limcpu", s.lCPU),
        INT_KEY("limram", s.lRAM),
        INT_KEY("logaut", s.lAUT),
        INT_KEY("msgeTm", s.MsgTime),
        BOOL_KEY("msgLog", s.SaveUserLog),
        INT_KEY("packet", s.PacketTm),
        INT_KEY("panlCl", s.EmptyColor),
        {"posTop", I, [](const Fields& f) { return Value(f.window->top()); },
         [](Fields& f, const Value& v) { f.s.pTop = toInt(v); }},
        {"posLft", I, [](const Fields& f) { return Value(f.window->left()); },
         [](Fields& f, const Value& v) { f.s.pLeft = toInt(v); }},
        {"posHgt", I, [](const Fields& f) { return Value(f.window->height()); },
         [](Fields& f, const Value& v) { f.s.pHeight = toInt(v); }},
        {"posWdt", I, [](const Fields& f) { return Value(f.window->width()); },
         [](Fields& f, const Value& v) { f.s.pWidth = toInt(v); }},
        INT_KEY("reszTp", s.ResizeType),
        INT_KEY("rptRow", s.RptRowH),
        BOOL_KEY("scaled", s.ScaledBmp),
        BOOL_KEY("shwCpu", s.ShowUsage),
        INT_KEY("strmTp", s.StreamTP),
        INT_KEY("strVid", s.strVideo),
        BOOL_KEY("strAud", s.strAudio),
        BYTE_KEY("themeC", ui.UiTheme),
        {"tmpPth", T, [](const Fields& f) { return Value(Base64EncodeText(f.s.tmp_Path)); },
         [](Fields& f, const Value& v) { f.s.tmp_Path = v.toString(); }},
        INT_KEY("tourTm", s.TourTime),
        {"vMargn", I, [](const Fields& f) { return Value(f.s.dMargin); },
         [](Fields& f, const Value& v) { f.s.dMargin = static_cast<qint16>(toInt(v)); }},
        BOOL_KEY("vidBtn", s.VideoBtns),
        INT_KEY("vidFps", s.Videofps),
        INT_KEY("vidGrb", s.VideoWait),
        INT_KEY("vidoTp", s.dVideoTP),
        INT_KEY("zoomFc", s.zFactor),
    };
    return list;
}

#undef BOOL_KEY
#undef INT_KEY
#undef BYTE_KEY
#undef TEXT_KEY

// A linear search over the 41 keys.
const Accessor& accessor(const QString& name) {
    for (const Accessor& a : accessors())
        if (QLatin1String(a.name) == name) return a;
    // Reached only when readOrder names a key that is not in the table; Read does not catch it.
    throw std::logic_error("unknown settings key");
}

// A present value of the wrong kind cannot be read; a missing one reads as empty.
bool readable(const Value& v, UserConfig::Kind kind) {
    switch (kind) {
    case UserConfig::Kind::Boolean:
        return v.isBool();
    case UserConfig::Kind::Integer:
        // Range and finiteness first: converting a value such as 1e300 or NaN to an
        // integer is undefined.
        return v.isDouble() && WholeInteger<qint32>(v.toDouble()).has_value();
    case UserConfig::Kind::Text:
        return v.isString();
    }
    // Only for a Kind value outside the three enumerators.
    return false;
}

// Each empty value passes readable() for its kind, so a missing or null key never stops Read.
Value emptyOf(UserConfig::Kind kind) {
    switch (kind) {
    case UserConfig::Kind::Boolean:
        return Value(false);
    case UserConfig::Kind::Integer:
        return Value(0);
    case UserConfig::Kind::Text:
        return Value(QString());
    }
    return {};
}

}  // namespace

// Derived from the accessor table, so names and kinds stay in its order.
const QList<UserConfig::Key>& UserConfig::keys() {
    static const QList<Key> list = [] {
        QList<Key> out;
        for (const Accessor& a : accessors()) out.append({a.name, a.kind});
        return out;
    }();
    return list;
}

// Holds the same 41 names as the table in another order. The order decides what a failed read
// leaves behind: with clIniV and logUsr first, a text in themeC leaves those two loaded and the
// user name returned, while the remaining fields keep their earlier values.
QStringList UserConfig::readOrder() {
    return {QStringLiteral("clIniV"), QStringLiteral("logUsr"), QStringLiteral("themeC"), QStringLiteral("colorD"),
            QStringLiteral("colorM"), QStringLiteral("fontNm"), QStringLiteral("fontSz"), QStringLiteral("fontCs"),
            QStringLiteral("rptRow"), QStringLiteral("msgeTm"), QStringLiteral("langCd"), QStringLiteral("vMargn"),
            QStringLiteral("msgLog"), QStringLiteral("hintSw"), QStringLiteral("scaled"), QStringLiteral("limcpu"),
            QStringLiteral("limram"), QStringLiteral("logaut"), QStringLiteral("zoomFc"), QStringLiteral("autoLg"),
            QStringLiteral("idleTm"), QStringLiteral("tourTm"), QStringLiteral("strmTp"), QStringLiteral("vidoTp"),
            QStringLiteral("panlCl"), QStringLiteral("adCamq"), QStringLiteral("vidBtn"), QStringLiteral("capBtn"),
            QStringLiteral("reszTp"), QStringLiteral("strVid"), QStringLiteral("strAud"), QStringLiteral("vidFps"),
            QStringLiteral("posTop"), QStringLiteral("posLft"), QStringLiteral("posHgt"), QStringLiteral("posWdt"),
            QStringLiteral("packet"), QStringLiteral("clCpuX"), QStringLiteral("tmpPth"), QStringLiteral("vidGrb"),
            QStringLiteral("shwCpu")};
}

// Builds the text by hand, so the members follow the table's order and strings are quoted by
// JsonQuote; the logUsr getter reads s.lgnUSER, so the empty logUsr in Fields is never written.
QString UserConfig::Write(const MainState& state, const UiGlobals& ui, const QRect& window) {
    // The getters only read: the fields are not changed through these references.
    const Fields f{const_cast<MainState&>(state), const_cast<UiGlobals&>(ui), &window, {}};
    QString out(QLatin1Char('{'));
    bool first = true;
    for (const Accessor& a : accessors()) {
        if (!first) out.append(QLatin1Char(','));
        first = false;
        out.append(JsonQuote(QLatin1String(a.name))).append(QLatin1Char(':'));
        const Value v = a.get(f);
        switch (a.kind) {
        case Kind::Boolean:
            out.append(v.toBool() ? QLatin1String("true") : QLatin1String("false"));
            break;
        // Printed in decimal from the 64-bit value, so a signed color such as -1 appears with its
        // sign.
        case Kind::Integer:
            out.append(QString::number(v.toInteger()));
            break;
        case Kind::Text:
            out.append(JsonQuote(v.toString()));
            break;
        }
    }
    out.append(QLatin1Char('}'));
    return out;
}

// When the text is not a JSON object, parsed stays false and no field is touched.
UserConfig::ReadResult UserConfig::Read(const QString& text, MainState& state, UiGlobals& ui) {
    ReadResult result;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return result;
    result.parsed = true;
    const QJsonObject object = doc.object();
    // No window: reading never calls a getter.
    Fields f{state, ui, nullptr, {}};
    for (const QString& name : readOrder()) {
        const Accessor& a = accessor(name);
        Value v = object.value(name);
        // A wrong-kind value is not replaced, only a missing or null one.
        if (v.isUndefined() || v.isNull()) v = emptyOf(a.kind);
        // Stops here; fields set earlier keep their new values, and the user name is returned if
        // it was read before the failure.
        if (!readable(v, a.kind)) {
            result.logUsr = f.logUsr;
            return result;
        }
        a.set(f, v);
    }
    // Complete only once every key in readOrder has been set.
    result.logUsr = f.logUsr;
    result.complete = true;
    return result;
}

}  // namespace vsc::console
