#include "shared/QueryBuilderUtilities.h"
#include "platform/Seams.h"
#include "shared/sWindowsCalls.h"

namespace QueryBuilderUtilities {

QString GetNetworkUserName() {
    const QString name = sWindowsCalls::TrimAtNul(Seams::UserName());
    // A failed query answers with the untouched buffer of 256 blanks, which
    // the callers show or send as it is.
    if (name.isEmpty())
        return QString(256, QLatin1Char(' '));
    return name;
}

QString GetMachineName() {
    return sWindowsCalls::TrimAtNul(Seams::MachineName());
}

} // namespace QueryBuilderUtilities
