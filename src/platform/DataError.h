#pragma once
// The one exception of the data layer and the value layer, carrying the
// original program's error number where callers branch on it.
#include <QString>
#include <stdexcept>

namespace ErrNo {
constexpr int Overflow = 6;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int ObjectNotSet = 91;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int TableExists = 3010;
constexpr int CouldNotUpdateLocked = 3218;
constexpr int TableLocked = 3260;
constexpr int ItemNotFound = 3265;
constexpr int FieldExists = 3191;
constexpr int IndexExists = 3284;
constexpr int FieldTooSmall = 3163;   // the value is too big for the field
constexpr int ZeroLengthString = 3315;
constexpr int RequiredNull = 3314;
constexpr int Syntax = 3075;
constexpr int Generic = 3146;         // other engine failure
} // namespace ErrNo

class DataError : public std::runtime_error {
public:
    DataError(int number, const QString &description, const QString &source = QString())
        : std::runtime_error(description.toStdString()), Number(number), Description(description),
          Source(source) {}
    int Number;
    QString Description;
    QString Source;
};
