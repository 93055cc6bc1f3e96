#pragma once
// A field value that may be Null. Nulls are never collapsed by accident:
// NullToEmpty and NullToZero are the explicit ways out.
#include "platform/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

// Dates are the original's day count: days since 30 December 1899, the
// fraction being the time of day; 0 is the zero date ("no date").
namespace DayCount {
double FromDate(const QDate &d);
double FromDateTime(const QDateTime &dt);          // the wall-clock fields, zone ignored
double FromParts(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);
QDate ToDate(double days);                          // the whole-day part
QTime ToTime(double days);                          // rounded to the second
QDateTime ToDateTime(double days);                  // zone-less (UTC spec)
double Today();                                     // from the clock seam
double Now();
} // namespace DayCount

class Value {
public:
    enum class Type { Null, Integer, Long, LongLong, Double, Text, Currency, Date, Boolean };

    Value() = default;                                   // Null
    static Value Null() { return Value(); }
    static Value Integer(int16_t v) { Value x; x.m_type = Type::Integer; x.m_data = int64_t(v); return x; }
    static Value Long(int32_t v) { Value x; x.m_type = Type::Long; x.m_data = int64_t(v); return x; }
    static Value LongLong(int64_t v) { Value x; x.m_type = Type::LongLong; x.m_data = v; return x; }
    static Value Dbl(double v) { Value x; x.m_type = Type::Double; x.m_data = v; return x; }
    static Value Text(const QString &v) { Value x; x.m_type = Type::Text; x.m_data = v; return x; }
    static Value Money(::Currency v) { Value x; x.m_type = Type::Currency; x.m_data = v; return x; }
    static Value Date(double days) { Value x; x.m_type = Type::Date; x.m_data = days; return x; }
    static Value Bool(bool v) { Value x; x.m_type = Type::Boolean; x.m_data = int64_t(v ? -1 : 0); return x; }

    Value(int v) : Value(Long(v)) {}
    Value(int64_t v) : Value(LongLong(v)) {}
    Value(double v) : Value(Dbl(v)) {}
    Value(const QString &v) : Value(Text(v)) {}
    Value(const char *v) : Value(Text(QString::fromUtf8(v))) {}
    Value(::Currency v) : Value(Money(v)) {}
    Value(bool v) : Value(Bool(v)) {}

    Type type() const { return m_type; }
    bool IsNull() const { return m_type == Type::Null; }
    bool IsNumeric() const;   // integer kinds, double, currency, boolean, date

    // Conversions as the original's: Null raises type mismatch (94 in the
    // original; callers use NullToZero/NullToEmpty first); text is parsed.
    int64_t ToInt64() const;          // rounded half to even; DataError 13 when not numeric
    int32_t ToLong() const;           // DataError 6 out of range
    int16_t ToInteger() const;        // DataError 6 out of range
    double ToDouble() const;
    ::Currency ToCurrency() const;
    bool ToBool() const;              // nonzero is true
    double ToDate() const;            // day count
    QString ToText() const;           // the plain text form; Null raises

    bool operator==(const Value &o) const;   // Null equals only Null; numbers by value

private:
    Type m_type = Type::Null;
    std::variant<std::monostate, int64_t, double, QString, ::Currency> m_data;
};

// Null to "", else the text form.
QString NullToEmpty(const Value &v);
// Null (or an empty text) to 0, else the numeric value.
double NullToZero(const Value &v);
// -1 for True, 0 for False, as stored.
constexpr int StoredBool(bool b) { return b ? -1 : 0; }
