#pragma once
// What the web status windows read of the application shell, which sits
// above them: the owner's company code, the switches of the Special
// Functions words, the product version and the stall alert's silence flag.
// The shell sets these at program start; until then they read as empty.
#include <QString>
#include <functional>

namespace WSPShell {
inline std::function<QString()> OwnerCompanyCode;
inline std::function<bool()> AllowWspHurry;
inline std::function<bool()> AutoStartWsp;
inline std::function<bool()> ShowWspHolesStats;
// "Don't alert me!" of the stall alert.
inline std::function<void()> SuppressWspAlerts;
// Major, minor and revision of the program, e.g. "3.4.13".
inline QString ProgramVersionNumbers = QStringLiteral("3.4.0");

inline QString CompanyCode() { return OwnerCompanyCode ? OwnerCompanyCode() : QString(); }
inline bool Flag(const std::function<bool()> &f) { return f && f(); }
} // namespace WSPShell
