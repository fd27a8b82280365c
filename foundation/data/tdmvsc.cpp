/*
 * Builds and holds the program's in-memory tables in one object, which dmvsc() returns. The
 * constructor defines every table's fields and key through build(), creates each table empty, and
 * then attaches the record hooks. Only one instance may exist: it is recorded in g_instance, a
 * second construction throws, and dmvsc() throws until one exists. The remaining methods are
 * queries and hooks that read or set fields of the current row through fieldByName().
 */
#include "foundation/data/tdmvsc.h"

#include <stdexcept>

#include "foundation/messages/operatormessages.h"
#include "foundation/text/textcodec.h"

namespace vsc {

namespace {

// Set only after DataModuleCreate() has succeeded, so a constructor that throws leaves no instance
// recorded.
Tdmvsc* g_instance = nullptr;

// One-letter aliases for the field kinds, which keep the definition lists below compact.
constexpr FieldKind A = FieldKind::AnsiText;
constexpr FieldKind W = FieldKind::WideText;
constexpr FieldKind I = FieldKind::Integer;
constexpr FieldKind S = FieldKind::SmallInt;
constexpr FieldKind B = FieldKind::Boolean;
constexpr FieldKind L = FieldKind::Blob;

struct Def {
    const char* name;
    FieldKind kind;
    int size;
};

// Adds the field definitions in order, sets the key and creates the table empty.
void build(ClientDataSet& t, std::initializer_list<Def> defs, const char* key) {
    for (const Def& d : defs) t.addField(QString::fromLatin1(d.name), d.kind, d.size);
    t.setIndexFieldNames(QString::fromLatin1(key));
    t.createDataSet();
}

}  // namespace

Tdmvsc::Tdmvsc() {
    // A second instance while one is alive throws std::logic_error.
    if (g_instance) throw std::logic_error("the data module exists already");
    DataModuleCreate();
    g_instance = this;
}

Tdmvsc::~Tdmvsc() {
    // Clears the pointer only when it refers to this object.
    if (g_instance == this) g_instance = nullptr;
}

Tdmvsc& dmvsc() {
    if (!g_instance) throw std::logic_error("the data module has not been created");
    return *g_instance;
}

void Tdmvsc::DataModuleCreate() {
    build(CDSServerInfo,
          {{"srvr_ip", A, 50},   {"srvr_id", I, 0},    {"srvr_port", I, 0},  {"srvr_user", W, 50},
           {"srvr_pass", A, 50}, {"srvr_udnm", W, 50}, {"srvr_sess", A, 50}, {"srvr_comp", A, 50},
           {"srvr_clvr", A, 50}, {"srvr_host", A, 50}, {"srvr_name", W, 50}, {"srvr_amvr", A, 50},
           {"srvr_ipex", A, 50}, {"srvr_time", A, 20}, {"srvr_zone", I, 0},  {"srvr_cntn", L, 0},
           {"srvr_htpt", I, 0},  {"srvr_hten", B, 0},  {"cmpx_enbl", B, 0},  {"cmpx_latn", B, 0},
           {"cmpx_sufx", B, 0},  {"cmpx_alfa", B, 0},  {"cmpx_case", B, 0},  {"cmpx_numb", B, 0},
           {"cmpx_sign", B, 0},  {"cmpx_minl", I, 0},  {"cmpx_days", I, 0},  {"cmpx_pinl", I, 0},
           {"pass_crte", A, 50}, {"pass_xpir", A, 50}, {"pass_type", A, 50}, {"host_core", I, 0},
           {"host_load", I, 0},  {"host_totl", I, 0},  {"host_free", I, 0},  {"cams_user", A, 50},
           {"cams_pass", A, 50}, {"blck_adrs", I, 0},  {"blck_host", I, 0},  {"blck_maca", I, 0},
           {"blck_user", I, 0}},
          "srvr_ip");

    build(CDSUsersInfo,
          {{"srvr_ip", A, 50}, {"username", W, 50}, {"displayName", W, 50}, {"status", A, 50},
           {"enabled", B, 0},  {"home", A, 255},    {"meta", L, 0},         {"p_admn", B, 0},
           {"p_clip", B, 0},   {"p_lano", B, 0},    {"p_ptzs", B, 0},       {"p_push", B, 0},
           {"p_audo", B, 0},   {"c_runs", B, 0},    {"c_from", A, 50},      {"c_host", A, 50},
           {"c_maca", A, 50},  {"c_time", A, 50},   {"c_vers", A, 50},      {"b_limt", B, 0},
           {"b_qual", I, 0},   {"b_strm", I, 0},    {"g_enbl", B, 0},       {"g_list", A, 255},
           {"d_enbl", B, 0},   {"d_conf", A, 255},  {"n_enbl", B, 0},       {"n_path", A, 255},
           {"l_enbl", B, 0},   {"l_conn", I, 0},    {"l_totl", I, 0},       {"s_coki", A, 50},
           {"s_expi", A, 50},  {"s_idle", A, 50},   {"s_sign", A, 50}},
          "srvr_ip;username");

    build(CDSCamsInfo,
          {{"srvr_ip", A, 20},          {"shortName", A, 30},      {"address", A, 30},
           {"displayName", W, 99},      {"username", A, 30},       {"password", A, 30},
           {"enabled", B, 0},           {"hidden", B, 0},          {"active", I, 0},
           {"cameraType", I, 0},        {"portHttp", I, 0},        {"portOnvif", I, 0},
           {"portRtsp", I, 0},          {"urlCamNo", A, 20},       {"urlPath", A, 99},
           {"w_autoreset", B, 0},       {"w_enabled", B, 0},       {"w_autoresetTime", I, 0},
           {"w_retries", I, 0},         {"w_timeout", I, 0},       {"u_clip", B, 0},
           {"u_move", B, 0},            {"u_view", B, 0},          {"z_adminOnly", B, 0},
           {"z_enabled", B, 0},         {"z_ignoreMask", B, 0},    {"z_protocol", I, 0},
           {"z_ptzType", I, 0},         {"z_resume", I, 0},        {"z_n_alternativeIp", A, 20},
           {"z_n_usePort", B, 0},       {"z_p_cycle", B, 0},       {"z_p_last", A, 20},
           {"z_p_reverse", B, 0},       {"z_p_time", I, 0},        {"z_r_horizontal", B, 0},
           {"z_r_vertical", B, 0},      {"z_r_zoom", B, 0}},
          "srvr_ip;shortName");

    build(CDSPages,
          {{"pg_serl", S, 0}, {"pg_indx", S, 0}, {"pg_cols", S, 0}, {"pg_rows", S, 0}, {"pg_styl", S, 0},
           {"pg_panl", A, 20}, {"pg_name", A, 20}, {"pg_desc", W, 99}},
          "pg_serl");

    build(CDSPanls,
          {{"panel_id", A, 10}, {"srv_addr", A, 20}, {"cam_name", W, 50}, {"cam_vurl", W, 199},
           {"cam_titl", W, 199}, {"cam_size", A, 20}, {"cam_hwnd", I, 0}, {"cam_type", S, 0},
           {"cam_page", S, 0}, {"cam_enbl", B, 0}, {"cam_tour", B, 0}},
          "panel_id");

    build(CDSTours,
          {{"panel_id", A, 10}, {"srv_addr", A, 20}, {"cam_name", W, 30}, {"cam_time", S, 0}, {"cam_surl", W, 99}},
          "panel_id;srv_addr;cam_name");

    // The server list is built separately, so it can be rebuilt: InitSvListDataset() clears its
    // fields before defining them again.
    InitSvListDataset();

    // Hooks are attached after all tables exist, so creating the tables does not run them.
    CDSPages.setOnNewRecord([this](ClientDataSet& t) { CDSPagesNewRecord(t); });
    CDSSvList.setOnNewRecord([this](ClientDataSet& t) { CDSSvListNewRecord(t); });
    CDSSvList.setBeforePost([this](ClientDataSet& t) { CDSSvListBeforePost(t); });
}

void Tdmvsc::InitSvListDataset() {
    CDSSvList.clearFields();
    build(CDSSvList,
          {{"sv_adrs", A, 20}, {"sv_port", I, 0}, {"sv_user", W, 30}, {"sv_pass", A, 30}, {"sv_actv", B, 0},
           {"sv_show", A, 10}, {"sv_temp", A, 30}, {"sv_name", W, 199}},
          "sv_adrs");
    // Rows of this table may share the sv_adrs key, and KeyLess then orders them by when they were
    // added.
    CDSSvList.setKeyUnique(false);  // the same address may be entered twice
}

QString Tdmvsc::DisplayServerName(const QString& ip) {
    // findKey() moves the current row onto the match, and fieldByName() then reads from that row;
    // a missing server gives "?".
    if (!CDSServerInfo.findKey({ip})) return QStringLiteral("?");
    return CDSServerInfo.fieldByName(QStringLiteral("srvr_name")).asString();
}

bool Tdmvsc::PageHasCams(int pg) {
    ClientDataSet& t = CDSPanls;
    // Looks up the key built from the page number, e.g. page 101 gives "vp_" + "101" + "01" =
    // "vp_10101".
    if (!t.findKey({QStringLiteral("vp_") + QString::number(pg) + QStringLiteral("01")})) return false;
    const Field page = t.fieldByName(QStringLiteral("cam_page"));
    const Field url = t.fieldByName(QStringLiteral("cam_vurl"));
    // Walks forward from the found row until cam_page no longer equals pg. The answer is true as
    // soon as one of these rows has a non-empty cam_vurl.
    while (!t.eof()) {
        if (page.asInteger() != pg) return false;
        if (!url.asString().isEmpty()) return true;
        t.next();
    }
    return false;
}

void Tdmvsc::CDSPagesNewRecord(ClientDataSet& DataSet) {
    // The highest serial so far (the table's "Max(pg_serl)"); none, or any failure
    // to take it, starts at 101.
    int serial = 101;
    // Any std::exception while scanning falls back to 101. Null serials are skipped.
    try {
        bool any = false;
        int highest = 0;
        const int serl = DataSet.fieldIndex(QStringLiteral("pg_serl"));
        DataSet.forEachRecord([&](const RecordView& row) {
            const FieldReader f = row.field(serl);
            if (f.isNull()) return;
            const int v = f.asInteger();
            if (!any || v > highest) highest = v;
            any = true;
        });
        // Serials 101 and 103 give 104; an empty table keeps 101.
        if (any) serial = highest + 1;
    } catch (const std::exception&) {
        serial = 101;
    }
    // The new record is filled and posted at once. With serial 104: pg_name "pg_104", pg_panl
    // "vp_104", and pg_desc ends with 4, which is serial minus 100.
    DataSet.fieldByName(QStringLiteral("pg_serl")).setValue(serial);
    DataSet.fieldByName(QStringLiteral("pg_cols")).setValue(2);
    DataSet.fieldByName(QStringLiteral("pg_rows")).setValue(2);
    DataSet.fieldByName(QStringLiteral("pg_name")).setValue(QStringLiteral("pg_%1").arg(serial));
    DataSet.fieldByName(QStringLiteral("pg_panl")).setValue(QStringLiteral("vp_%1").arg(serial));
    DataSet.fieldByName(QStringLiteral("pg_desc")).setValue(QStringLiteral("صفحه%1").arg(serial - 100));
    DataSet.post();
}

void Tdmvsc::CDSSvListNewRecord(ClientDataSet& DataSet) {
    // Defaults for a new server-list row; the user can change them before posting.
    DataSet.fieldByName(QStringLiteral("sv_port")).setValue(9096);
    DataSet.fieldByName(QStringLiteral("sv_show")).setValue(QStringLiteral("****"));
    DataSet.fieldByName(QStringLiteral("sv_actv")).setValue(false);
}

void Tdmvsc::CDSSvListBeforePost(ClientDataSet& DataSet) {
    Field actv = DataSet.fieldByName(QStringLiteral("sv_actv"));
    const QString pass = DataSet.fieldByName(QStringLiteral("sv_pass")).asString();
    // An active row whose password is non-empty and made only of digits is switched to inactive
    // before it posts, and a message is shown.
    if (actv.asBoolean() && !pass.isEmpty() && IsAllDigits(pass)) {
        actv.setValue(false);
        messages().dbPrsDlg(12212);
    }
}

}  // namespace vsc
