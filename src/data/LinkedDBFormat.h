#pragma once
// The layout of LinkedDB.kv3, the workstation's own database of links. It
// holds one row per linked table: the table's name, the connect text that
// names the data file (";DATABASE=" & data folder & file name) and the
// table's name in that file. Every connection that opens LinkedDB.kv3
// attaches the data files its links name, read-write and never created, so
// the linked tables answer to their plain names; a file that is missing is
// not attached, and a statement on one of its tables fails naming the file.
//
// The link table's name begins with "MSys", so validation and the live
// backup pass over it as they pass over every system table.
#include <QString>

namespace LinkedDBFormat {
inline const QString FileName = QStringLiteral("LinkedDB.kv3");
inline const QString LinkTable = QStringLiteral("MSysLinks");
// Columns, in this order; the links are read back in rowid order, which is
// the order in which they were made.
inline const QString NameColumn = QStringLiteral("Name");
inline const QString ConnectColumn = QStringLiteral("Connect");
inline const QString SourceTableColumn = QStringLiteral("SourceTableName");
inline const QString ConnectPrefix = QStringLiteral(";DATABASE=");

inline QString CreateLinkTableSql() {
    return "CREATE TABLE " + LinkTable + " (" + NameColumn + " TEXT(64) NOT NULL, " +
           ConnectColumn + " MEMO TEXT NOT NULL, " + SourceTableColumn + " TEXT(64) NOT NULL)";
}

// The connect text of a link to a data file.
inline QString ConnectOf(const QString &filePath) {
    return ConnectPrefix + filePath;
}

// The data file a connect text names; empty when the text is not a link.
inline QString FileOfConnect(const QString &connect) {
    if (!connect.startsWith(ConnectPrefix))
        return QString();
    return connect.mid(ConnectPrefix.size());
}
} // namespace LinkedDBFormat
