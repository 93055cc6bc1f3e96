#include "accounting/ClientStatements.h"

namespace ClientStatements {

void PrintStatements(const ClientFilter::Condition &, const ReportPeriod::Period &,
                     const QString &, const QString &, bool) {}

} // namespace ClientStatements
