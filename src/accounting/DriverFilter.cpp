#include "accounting/DriverFilter.h"
#include "data/GUIDUtilityModule.h"

namespace DriverFilter {

namespace {
// A typed prefix as a LIKE pattern with "\" as its escape: "*" matches any
// run of characters, the engine's own wildcards only themselves.
QString PrefixPattern(const QString &typed) {
    QString out;
    for (QChar c : typed) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + QLatin1Char('%');
}

// A bound of the name range: trimmed, and "*" read as "%" as in every
// typed name of the panel (the value is bound, so no apostrophe doubles).
QString RangeBound(const QString &typed) {
    return typed.trimmed().replace(QLatin1Char('*'), QLatin1Char('%'));
}
} // namespace

Condition Build(const PanelState &s) {
    Condition c;
    QString where;
    if (s.mode == Mode::OneDriver) {
        if (s.HeldNumber != 0) {
            where = QStringLiteral("SerialNumber = ?");
            c.Params.push_back(Value::Long(s.HeldNumber));
        } else {
            where = QStringLiteral("DriverName LIKE ? ESCAPE '\\'");
            c.Params.push_back(Value(PrefixPattern(s.FirstName.trimmed())));
        }
    } else if (s.mode == Mode::NameRange) {
        if (!s.FirstName.trimmed().isEmpty()) {
            GUIDUtilityModule::AppendAndCondition(where, QStringLiteral("DriverName >= ?"));
            c.Params.push_back(Value(RangeBound(s.FirstName)));
        }
        if (!s.LastName.trimmed().isEmpty()) {
            // Names that begin with the last text and go on up to "z" are in.
            GUIDUtilityModule::AppendAndCondition(where, QStringLiteral("DriverName <= ?"));
            c.Params.push_back(Value(RangeBound(s.LastName) + QLatin1Char('z')));
        }
    }
    GUIDUtilityModule::AppendAndCondition(where, QStringLiteral("SerialNumber > 0"));
    c.Where = where;
    return c;
}

QString DriverQuery(const Condition &w) {
    QString where = w.Where;
    GUIDUtilityModule::PrefixWhere(where);
    return QStringLiteral("SELECT * FROM Driver") + where + QStringLiteral(" ORDER BY DriverName");
}

} // namespace DriverFilter
