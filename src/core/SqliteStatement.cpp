/*
 * Wraps one prepared statement in a unique_ptr that finalizes it. The constructor prepares against
 * an open connection; when the connection is closed or SQLite refuses the SQL, stmt_ stays null
 * and every method does nothing, with Step answering SQLITE_MISUSE and column reads giving empty
 * text or 0. Callers bind, Step until it stops returning SQLITE_ROW, and may Reset and
 * ClearBindings to run it again.
 */
#include "core/SqliteStatement.h"

#include "base/TextConversion.h"

SqliteStatement::SqliteStatement(const SqliteConnection& db, const char* sql) {
    if (!db) return;
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled and any text after it is ignored; on failure the
    // handle is finalized, which SQLite treats as a no-op when it is null.
    if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) == SQLITE_OK) stmt_.reset(stmt);
    else sqlite3_finalize(stmt);
}

void SqliteStatement::BindText(int index, const CString& ansiText) {
    BindUtf8(index, AnsiToUtf8(ansiText));
}

void SqliteStatement::BindUtf8(int index, const std::string& utf8Text) {
    if (!stmt_) return;
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the text may be a
    // temporary, as it is when BindText passes AnsiToUtf8's result.
    sqlite3_bind_text(stmt_.get(), index, utf8Text.data(), static_cast<int>(utf8Text.size()),
                      SQLITE_TRANSIENT);
}

void SqliteStatement::BindInt(int index, int value) {
    if (stmt_) sqlite3_bind_int(stmt_.get(), index, value);
}

int SqliteStatement::Step() { return stmt_ ? sqlite3_step(stmt_.get()) : SQLITE_MISUSE; }

void SqliteStatement::Reset() {
    if (stmt_) sqlite3_reset(stmt_.get());
}

void SqliteStatement::ClearBindings() {
    if (stmt_) sqlite3_clear_bindings(stmt_.get());
}

int SqliteStatement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_.get()) : 0; }

std::string SqliteStatement::ColumnUtf8(int column) const {
    if (!stmt_) return std::string();
    const unsigned char* text = sqlite3_column_text(stmt_.get(), column);
    if (!text) return std::string();
    // sqlite3_column_bytes is read after sqlite3_column_text, so it counts the UTF-8 bytes of the
    // text just fetched.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

CString SqliteStatement::ColumnText(int column) const {
    if (!stmt_) return CString();
    // Straight from SQLite's buffer: a contact list reads this by the thousand.
    const unsigned char* text = sqlite3_column_text(stmt_.get(), column);
    if (!text) return CString();
    const std::string ansi =
        Utf8ToAnsi(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_.get(), column));
    return CString(ansi.c_str(), static_cast<int>(ansi.size()));
}

int SqliteStatement::ColumnInt(int column) const {
    return stmt_ ? sqlite3_column_int(stmt_.get(), column) : 0;
}
