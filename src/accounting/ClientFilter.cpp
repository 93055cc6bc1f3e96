#include "accounting/ClientFilter.h"
#include "data/GUIDUtilityModule.h"

namespace ClientFilter {

namespace {
// The typed text as a LIKE pattern with "\" as its escape: the engine's
// own wildcards match only themselves; an asterisk matches any run of
// characters only when the user's report reads it so.
QString LikePattern(const QString &typed, Wildcards star) {
    QString out;
    for (QChar c : typed) {
        if (c == QLatin1Char('*') && star == Wildcards::StarMatchesAny)
            out += QLatin1Char('%');
        else if (c == QLatin1Char('*') && star == Wildcards::StarIsPercent)
            out += QStringLiteral("\\%");
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + QLatin1Char('%');
}
// A name bound for a range: the check report's asterisk is a percent sign.
QString Bound(const QString &typed, Wildcards star) {
    return star == Wildcards::StarIsPercent ? QString(typed).replace('*', '%') : typed;
}
} // namespace

Condition Build(const PanelState &s, Wildcards star) {
    Condition c;
    QString where;
    if (s.mode == Mode::OneClient) {
        if (s.HeldNumber != 0) {
            where = QStringLiteral("SerialNumber = ?");
            c.Params.push_back(Value::Long(s.HeldNumber));
        } else {
            where = QStringLiteral("FirmName LIKE ? ESCAPE '\\'");
            c.Params.push_back(Value(LikePattern(s.FirstName, star)));
        }
    } else if (s.mode == Mode::NameRange) {
        if (!s.FirstName.isEmpty()) {
            GUIDUtilityModule::AppendAndCondition(where, QStringLiteral("FirmName >= ?"));
            c.Params.push_back(Value(Bound(s.FirstName, star)));
        }
        if (!s.LastName.isEmpty()) {
            // Names that begin with the last text and go on up to "z" are in.
            GUIDUtilityModule::AppendAndCondition(where, QStringLiteral("FirmName <= ?"));
            c.Params.push_back(Value(Bound(s.LastName, star) + QLatin1Char('z')));
        }
    }
    if (s.mode != Mode::OneClient && s.Type != ClientType::Both) {
        GUIDUtilityModule::AppendAndCondition(where, QStringLiteral("IsWeekPay = ?"));
        c.Params.push_back(Value::Integer(s.Type == ClientType::Weekly ? -1 : 0));
    }
    c.Where = where;
    return c;
}

QString ClientQuery(const Condition &w) {
    QString where = w.Where;
    GUIDUtilityModule::PrefixWhere(where);
    return QStringLiteral("SELECT * FROM Client") + where + QStringLiteral(" ORDER BY FirmName");
}

} // namespace ClientFilter
