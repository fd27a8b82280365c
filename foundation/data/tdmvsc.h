#pragma once
// The data module: the seven shared tables every subsystem meets in, their rules,
// and (with the local database) the database components.
//
// The program block creates the one instance first and destroys it last; everyone
// else reaches it through vsc::dmvsc(). Tables start empty; the module writes none
// of their contents itself except through the rules of CDSPages and CDSSvList.

#include <QString>

#include "foundation/data/clientdataset.h"
#include "foundation/db/localdatabase.h"

namespace vsc {

class Tdmvsc {
public:
    // Builds the seven tables in order (servers, users, cameras, pages, panels, tours,
    // server list) and registers this instance as dmvsc(). Only one may exist at a time.
    Tdmvsc();
    ~Tdmvsc();
    Tdmvsc(const Tdmvsc&) = delete;
    Tdmvsc& operator=(const Tdmvsc&) = delete;

    ClientDataSet CDSServerInfo{QStringLiteral("CDSServerInfo")};  // key srvr_ip
    ClientDataSet CDSUsersInfo{QStringLiteral("CDSUsersInfo")};    // key srvr_ip;username
    ClientDataSet CDSCamsInfo{QStringLiteral("CDSCamsInfo")};      // key srvr_ip;shortName
    ClientDataSet CDSPages{QStringLiteral("CDSPages")};            // key pg_serl
    ClientDataSet CDSPanls{QStringLiteral("CDSPanls")};            // key panel_id
    ClientDataSet CDSTours{QStringLiteral("CDSTours")};            // key panel_id;srv_addr;cam_name
    ClientDataSet CDSSvList{QStringLiteral("CDSSvList")};          // key sv_adrs, not unique

    // The local database "uclient.db": its connection and the one general query
    // every statement runs through (opened by the main window at start).
    LocalDatabase LocalDb;
    QSqlDatabase& ADConnection() { return LocalDb.ADConnection(); }
    GeneralQuery& QueryGeneral() { return LocalDb.QueryGeneral(); }

    // Defines the server list's eight fields and key and leaves it empty. Clears any
    // definitions first, so it also starts a profile's list afresh. The key orders the
    // list by address; an address may be listed more than once (its rows in the order
    // they were added).
    void InitSvListDataset();
    // The display name of the server at ip (may be empty), or "?" when CDSServerInfo
    // has no such row. Leaves CDSServerInfo on the row when there is one.
    QString DisplayServerName(const QString& ip);
    // True when some panel of page pg has a stream address. CDSPanls is left where
    // the scan stopped.
    bool PageHasCams(int pg);

    // Rules of the tables (installed as their hooks by the constructor).
    void CDSPagesNewRecord(ClientDataSet& DataSet);
    void CDSSvListNewRecord(ClientDataSet& DataSet);
    void CDSSvListBeforePost(ClientDataSet& DataSet);

private:
    void DataModuleCreate();
};

// The instance the program block (or a test) created. Throws std::logic_error when
// there is none.
Tdmvsc& dmvsc();

}  // namespace vsc
