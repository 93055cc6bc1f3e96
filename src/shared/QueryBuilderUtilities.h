#pragma once
// Who is working where: the user's and the machine's names from the
// operating system, for the About text and the web status login.
#include <QString>

namespace QueryBuilderUtilities {
// The user name; 256 blanks when the system cannot tell.
QString GetNetworkUserName();
// The host name; "" when the system cannot tell.
QString GetMachineName();
} // namespace QueryBuilderUtilities
