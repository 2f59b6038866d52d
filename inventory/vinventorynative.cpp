/*
 * Loads the PostgreSQL and SQLite C libraries while the program runs and collects the functions it
 * needs from each in a table of pointers. Each accessor does this on its first call and hands out
 * the same pointer from then on. A null result means that the library could not be loaded or lacks
 * one of the functions, so a caller has to test for it before using the table. Each accessor is
 * compiled only when its macro is defined.
 */
#include "inventory/vinventorynative.h"

#include <QLibrary>

namespace {

// The pointer type is deduced from the table's field and the cast is unchecked: a field whose
// signature differs from the library's function still compiles and goes wrong only when called. A
// name that is not found stores null and gives false.
template<typename Function>
bool resolve(QLibrary &library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(library.resolve(name));
    return *function != nullptr;
}

} // namespace

#ifdef BRENOX_HAVE_LIBPQ
const VInventoryNative::LibPq *VInventoryNative::libpq()
{
    // The initializer of a local static runs once, and other threads arriving meanwhile wait for
    // it. A failure is kept as well: after a null result the library is not tried again until the
    // program restarts.
    static const LibPq *const functions = []() -> const LibPq * {
#ifdef Q_OS_WIN
        // The driver's own libpq.dll, beside the program.
        static QLibrary library(QStringLiteral("libpq"));
#else
        // With the version given, Qt looks for the runtime name (libpq.so.5 on Linux), so the
        // unversioned link that comes with development packages is not needed.
        static QLibrary library(QStringLiteral("pq"), 5);
#endif
        // Static because its address is handed out and has to outlive this function.
        static LibPq table;
        if (!library.load())
            return nullptr;
        // The chain stops at the first missing name and leaves the later fields null, which is why
        // a partly filled table is not handed out. A function added to the table needs its line
        // here too, or its field stays null although ok is true.
        const bool ok =
            resolve(library, "PQstatus", &table.status) && resolve(library, "PQsendQueryParams", &table.sendQueryParams)
            && resolve(library, "PQerrorMessage", &table.errorMessage) && resolve(library, "PQisBusy", &table.isBusy)
            && resolve(library, "PQsocket", &table.socket) && resolve(library, "PQconsumeInput", &table.consumeInput)
            && resolve(library, "PQgetResult", &table.getResult)
            && resolve(library, "PQresultStatus", &table.resultStatus)
            && resolve(library, "PQresultErrorMessage", &table.resultErrorMessage)
            && resolve(library, "PQclear", &table.clear) && resolve(library, "PQntuples", &table.ntuples)
            && resolve(library, "PQnfields", &table.nfields) && resolve(library, "PQcmdTuples", &table.cmdTuples)
            && resolve(library, "PQgetisnull", &table.getisnull) && resolve(library, "PQgetvalue", &table.getvalue)
            && resolve(library, "PQgetlength", &table.getlength)
            && resolve(library, "PQsetNoticeProcessor", &table.setNoticeProcessor);
        return ok ? &table : nullptr;
    }();
    return functions;
}
#endif

#ifdef BRENOX_HAVE_SQLITE3
// Works as libpq() does, with one load and one lasting answer. The first caller also pays for
// SQLite's own setup, so it is worth making that call ahead of time from a thread that can wait.
const VInventoryNative::Sqlite *VInventoryNative::sqlite()
{
    static const Sqlite *const functions = []() -> const Sqlite * {
        // Version 0 is a real version here (libsqlite3.so.0 on Linux), not a way of saying none.
        static QLibrary library(QStringLiteral("sqlite3"), 0);
        static Sqlite table;
#if defined(Q_OS_LINUX) && !defined(BRENOX_SANITIZED)
        // The library binds its ~1,600 references at load. Looked up in
        // its own scope first, they need not be sought through every
        // library the program has loaded before it: that search was most
        // of what loading it cost. (Its own functions are the only ones
        // that define those names; a sanitizer's runtime refuses the hint.)
        library.setLoadHints(QLibrary::DeepBindHint);
#endif
        // Load hints count only for a library that is not loaded yet, so they have to be set
        // before this call.
        if (!library.load())
            return nullptr;
        // Text goes through the functions ending in 16, which use UTF-16 as QString does, so no
        // conversion is needed. Their lengths are in bytes: sqlite3_column_bytes16 reports 10 for
        // a text of five Latin letters.
        const bool ok = resolve(library, "sqlite3_db_config", &table.dbConfig)
                        && resolve(library, "sqlite3_file_control", &table.fileControl)
                        && resolve(library, "sqlite3_busy_handler", &table.busyHandler)
                        && resolve(library, "sqlite3_initialize", &table.initialize)
                        && resolve(library, "sqlite3_open_v2", &table.openV2)
                        && resolve(library, "sqlite3_close_v2", &table.closeV2)
                        && resolve(library, "sqlite3_busy_timeout", &table.busyTimeout)
                        && resolve(library, "sqlite3_errmsg16", &table.errmsg16)
                        && resolve(library, "sqlite3_prepare16_v2", &table.prepare16V2)
                        && resolve(library, "sqlite3_finalize", &table.finalize)
                        && resolve(library, "sqlite3_reset", &table.reset)
                        && resolve(library, "sqlite3_step", &table.step)
                        && resolve(library, "sqlite3_changes", &table.changes)
                        && resolve(library, "sqlite3_bind_parameter_count", &table.bindParameterCount)
                        && resolve(library, "sqlite3_bind_null", &table.bindNull)
                        && resolve(library, "sqlite3_bind_int64", &table.bindInt64)
                        && resolve(library, "sqlite3_bind_double", &table.bindDouble)
                        && resolve(library, "sqlite3_bind_text16", &table.bindText16)
                        && resolve(library, "sqlite3_bind_blob", &table.bindBlob)
                        && resolve(library, "sqlite3_column_count", &table.columnCount)
                        && resolve(library, "sqlite3_column_type", &table.columnType)
                        && resolve(library, "sqlite3_column_int64", &table.columnInt64)
                        && resolve(library, "sqlite3_column_double", &table.columnDouble)
                        && resolve(library, "sqlite3_column_text16", &table.columnText16)
                        && resolve(library, "sqlite3_column_bytes16", &table.columnBytes16)
                        && resolve(library, "sqlite3_column_blob", &table.columnBlob)
                        && resolve(library, "sqlite3_column_bytes", &table.columnBytes)
                        && resolve(library, "sqlite3_column_name16", &table.columnName16);
        // SQLite sets itself up (memory, mutexes, its file layer) on first
        // use: here, where the library is loaded, ahead of the first open.
        if (ok)
            table.initialize();
        // A library too old to have one of these functions gives the same null as one that is not
        // installed; a caller cannot tell the two apart.
        return ok ? &table : nullptr;
    }();
    return functions;
}
#endif
