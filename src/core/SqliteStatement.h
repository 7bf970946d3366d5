// A prepared statement, finalized with its owner. Text goes in and out in the
// ANSI code page and is stored as UTF-8; outside values are always bound.
#pragma once

#include "core/SqliteConnection.h"

#include <afx/CString.h>

#include <sqlcipher/sqlite3.h>

#include <memory>
#include <string>

class SqliteStatement {
public:
    SqliteStatement(const SqliteConnection& db, const char* sql);

    // False when SQLite refused the statement (a missing table, a closed database).
    bool ok() const { return stmt_ != nullptr; }

    void BindText(int index, const CString& ansiText);  // converted to UTF-8
    void BindUtf8(int index, const std::string& utf8Text);
    void BindInt(int index, int value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    bool StepRow() { return Step() == SQLITE_ROW; }
    void Reset();
    void ClearBindings();

    int ColumnCount() const;
    CString ColumnText(int column) const;  // NULL reads as ""
    std::string ColumnUtf8(int column) const;
    int ColumnInt(int column) const;       // NULL reads as 0

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};
