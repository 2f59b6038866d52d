#pragma once

// The C libraries under the inventory's connections: libpq under Qt's
// PostgreSQL driver, for what the driver does not offer (bound parameters
// in one round trip with a deadline of their own); SQLite's library for
// the whole of an SQLite connection (VSqliteDriver: no checkpoint when a
// command's connection closes, a busy wait that ends when the program is
// told to end). Resolved at run time (libpq.so.5, libsqlite3.so.0), so
// that a program that never opens a database does not load them and a
// build without their headers still works (through Qt's drivers alone).
#ifdef BRENOX_HAVE_LIBPQ
#include <libpq-fe.h>
#endif
#ifdef BRENOX_HAVE_SQLITE3
#include <sqlite3.h>
#endif

class VInventoryNative
{
public:
#ifdef BRENOX_HAVE_LIBPQ
    struct LibPq
    {
        decltype(&::PQstatus) status = nullptr;
        decltype(&::PQsendQueryParams) sendQueryParams = nullptr;
        decltype(&::PQerrorMessage) errorMessage = nullptr;
        decltype(&::PQisBusy) isBusy = nullptr;
        decltype(&::PQsocket) socket = nullptr;
        decltype(&::PQconsumeInput) consumeInput = nullptr;
        decltype(&::PQgetResult) getResult = nullptr;
        decltype(&::PQresultStatus) resultStatus = nullptr;
        decltype(&::PQresultErrorMessage) resultErrorMessage = nullptr;
        decltype(&::PQclear) clear = nullptr;
        decltype(&::PQntuples) ntuples = nullptr;
        decltype(&::PQnfields) nfields = nullptr;
        decltype(&::PQcmdTuples) cmdTuples = nullptr;
        decltype(&::PQgetisnull) getisnull = nullptr;
        decltype(&::PQgetvalue) getvalue = nullptr;
        decltype(&::PQgetlength) getlength = nullptr;
        decltype(&::PQsetNoticeProcessor) setNoticeProcessor = nullptr;
    };
    // Null when libpq cannot be loaded or lacks a function.
    static const LibPq *libpq();
#endif
#ifdef BRENOX_HAVE_SQLITE3
    struct Sqlite
    {
        decltype(&::sqlite3_db_config) dbConfig = nullptr;
        decltype(&::sqlite3_file_control) fileControl = nullptr;
        decltype(&::sqlite3_busy_handler) busyHandler = nullptr;
        // The connection and its statements (VSqliteDriver).
        decltype(&::sqlite3_initialize) initialize = nullptr;
        decltype(&::sqlite3_open_v2) openV2 = nullptr;
        decltype(&::sqlite3_close_v2) closeV2 = nullptr;
        decltype(&::sqlite3_busy_timeout) busyTimeout = nullptr;
        decltype(&::sqlite3_errmsg16) errmsg16 = nullptr;
        decltype(&::sqlite3_prepare16_v2) prepare16V2 = nullptr;
        decltype(&::sqlite3_finalize) finalize = nullptr;
        decltype(&::sqlite3_reset) reset = nullptr;
        decltype(&::sqlite3_step) step = nullptr;
        decltype(&::sqlite3_changes) changes = nullptr;
        decltype(&::sqlite3_bind_parameter_count) bindParameterCount = nullptr;
        decltype(&::sqlite3_bind_null) bindNull = nullptr;
        decltype(&::sqlite3_bind_int64) bindInt64 = nullptr;
        decltype(&::sqlite3_bind_double) bindDouble = nullptr;
        decltype(&::sqlite3_bind_text16) bindText16 = nullptr;
        decltype(&::sqlite3_bind_blob) bindBlob = nullptr;
        decltype(&::sqlite3_column_count) columnCount = nullptr;
        decltype(&::sqlite3_column_type) columnType = nullptr;
        decltype(&::sqlite3_column_int64) columnInt64 = nullptr;
        decltype(&::sqlite3_column_double) columnDouble = nullptr;
        decltype(&::sqlite3_column_text16) columnText16 = nullptr;
        decltype(&::sqlite3_column_bytes16) columnBytes16 = nullptr;
        decltype(&::sqlite3_column_blob) columnBlob = nullptr;
        decltype(&::sqlite3_column_bytes) columnBytes = nullptr;
        decltype(&::sqlite3_column_name16) columnName16 = nullptr;
    };
    static const Sqlite *sqlite();
#endif
};
