#include "data/RowChangeCheck.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"

namespace RowChangeCheck {

int32_t NumberOf(const Value &ChangeNumber) {
    return ChangeNumber.IsNull() ? 0 : ChangeNumber.ToLong();
}

std::optional<int32_t> Stored(SqliteDb &Db, const QString &Table, const Value &Key,
                              const QString &KeyField) {
    // COUNT tells a missing row from a row whose number is Null.
    const SqliteResult r =
        Db.Query(QStringLiteral("SELECT COUNT(*), MAX(ChangeNumber) FROM ") + QuoteIdent(Table) +
                     QStringLiteral(" WHERE ") + QuoteIdent(KeyField) + QStringLiteral(" = ?"),
                 {Key});
    if (r.rows.empty() || r.rows[0][0].ToInt64() == 0)
        return std::nullopt;
    return NumberOf(r.rows[0][1]);
}

bool Unchanged(SqliteDb &Db, const QString &Table, const Value &Key, int32_t Loaded,
               const QString &KeyField) {
    const std::optional<int32_t> stored = Stored(Db, Table, Key, KeyField);
    return !stored || *stored == Loaded;
}

QString Question(const QString &Record) {
    return QStringLiteral("This ") + Record +
           QStringLiteral(" was changed on another workstation since you opened it. Overwrite "
                          "those changes?");
}

bool AskOverwrite(const QString &Record) {
    // No is the default: a reflex Enter, like Esc, keeps what the other
    // workstation saved.
    return Dialogs::MsgBox(Question(Record), Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2) ==
           Msg::Yes;
}

} // namespace RowChangeCheck
