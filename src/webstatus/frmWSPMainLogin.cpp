// The web status window's connection and its calls to the server: the
// asynchronous open with its visible, abortable wait, Login, Logout,
// UpdateCycleBegin, UpdateCycleEnd and the query opener of the upload and
// the download. Tokens and the password never reach a log line, a history
// status or an alert.
#include "data/GUIDUtilityModule.h"
#include "data/sfrmCalcC2.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include "shared/MousePointer.h"
#include "shared/QueryBuilderUtilities.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "webstatus/WSPCycleFiles.h"
#include "webstatus/WSPShell.h"
#include "webstatus/frmWSPMain.h"
#include <cstring>

using WSPWire::ParamType;

namespace {
// A token that fails the GUID test is sent as Null.
Value TokenOrNull(const Value &v) {
    return GUIDUtilityModule::IsGUID(v) ? v : Value::Null();
}
Value TokenOrNull(const QString &text) {
    return TokenOrNull(text.isEmpty() ? Value::Null() : Value::Text(text));
}
bool IsTrue(const Value &v) {
    return !v.IsNull() && v.ToBool();
}
QString TextOf(const Value &v) {
    return v.IsNull() ? QString() : v.ToText();
}
QString ErrorLine(int32_t number, const QString &description) {
    return "ExecuteCmdError:  #" + QString::number(number) + " " + description;
}
// The seconds a connection attempt may wait before it counts as timed out.
constexpr int ConnectWaitCounts = 60;

// A reason to show: its first line, with the password masked should it
// ever appear in it.
QString ShownReason(const QString &why, const QString &password) {
    QString shown = why.trimmed().section('\n', 0, 0).simplified();
    if (!password.isEmpty())
        shown.replace(password, "****");
    return shown;
}

// The client library's reason for a failed open, shortened to what the
// operator needs ("password authentication failed for user ...").
QString OpenFailureReason(QString why, const QString &password) {
    for (const char *mark : {"FATAL:", "failed:"})
        if (const int at = why.lastIndexOf(QLatin1String(mark)); at >= 0) {
            why = why.mid(at + int(strlen(mark)));
            break;
        }
    return ShownReason(why, password);
}
} // namespace

void frmWSPMain::ReportExecuteError(const QString &call, const WSPError &e) {
    Log("WSP " + call + " " + ErrorLine(e.Number, e.Description));
}

void frmWSPMain::ReportExecuteError(const QString &call, const DataError &e) {
    Log("WSP " + call + " " + ErrorLine(e.Number, e.Description));
}

void frmWSPMain::OpenWSPConnection() {
    if (IsConnected)
        return;
    IsConnected = false;
    SetHistoryStatus("Connecting...");

    WSPConnection::Settings s;
    OnWindow([&] {
        s.Host = SharedSubs::GetProgramSetting("WSPServer");
        s.Password = SharedSubs::GetProgramSetting("WSPDatabasePassword");
    });
    s.ApplicationName = "Quorvane " + WSPShell::ProgramVersionNumbers;
    s.CommandTimeoutSeconds = CommandTimeoutSeconds;
    Connection = std::make_unique<WSPConnection>();
    // The cycle's thread waits on the server; the window only goes away
    // once the waiting call has given up.
    Connection->WhileWaiting = [this] {
        if (m_abandon)
            throw Abandoned();
    };

    WSPConnection::OpenState state = Connection->StartOpen(s);
    const qint64 start = Seams::TickCount();
    qint64 lastCount = start;
    int n = 0;
    bool failed = state == WSPConnection::OpenState::Failed;
    while (!failed) {
        state = Connection->PollOpen(50);
        if (state == WSPConnection::OpenState::Open) {
            IsConnected = true;
            Log("WSP connected");
            SetHistoryStatus("Connected...");
            return;
        }
        if (state == WSPConnection::OpenState::Failed) {
            failed = true;
            break;
        }
        const qint64 now = Seams::TickCount();
        if (now - lastCount > 1000) {
            ++n;
            SetHistoryStatus("Connecting... " + QString::number(n));
            lastCount = now;
        }
        if (m_abandon)
            throw Abandoned();
        if (StopRequested) {
            SetHistoryStatus("Connection aborting...");
            ShowStatusAlert(AbortingAlert);
            OnWindow([] { MousePointer::PushBusyCursor(); });
            Connection->Close();
            SetHistoryStatus("Connection aborted.");
            ShowOpenForBusinessPending();
            OnWindow([] { MousePointer::PopBusyCursor(); });
            break;
        }
        if (n >= ConnectWaitCounts) {
            Log("WSP connection timeout.");
            SetHistoryStatus("Connection timeout.");
            break;
        }
    }
    if (failed) {
        // The client library says why (refused, wrong password, no such
        // host, its own 30-second limit); its text holds no password.
        const QString why = OpenFailureReason(Connection->ErrorText(), s.Password);
        if (why.contains("timeout", Qt::CaseInsensitive)) {
            Log("WSP connection timeout.");
            SetHistoryStatus("Connection timeout.");
        } else {
            Log("OpenWSPConnectionError: " + why);
            SetHistoryStatus("Connection failed: " + why);
            ShowStatusAlert("Connection failed: " + why);
        }
    }
    Connection.reset();
    OnWindow([] { MousePointer::PopBusyCursor(); });
}

void frmWSPMain::LoginToWebServer() {
    const QString loginToken = sfrmCalcC2::GetDefaultOn(Files().Defaults(), "WSPLoginID", 0);
    IsLoggedIn = false;
    UpdatesPermitted = false;
    // Unless the office has web status switched off, a failed login is
    // tried again: an unattended workstation must come back by itself.
    RetryLogin = LoginRetry::BackOff;
    OpenWSPConnection();
    if (!IsConnected)
        return;

    SetHistoryStatus("Logging in...");
    const QString code = WSPShell::CompanyCode();
    std::map<QString, Value> out;
    try {
        out = Connection->Execute(
            WSPWire::Login(),
            {{"TVNCode", Value::Text(code)},
             {"MachineName", Value::Text(QueryBuilderUtilities::GetMachineName())},
             {"UserName", Value::Text(QueryBuilderUtilities::GetNetworkUserName())},
             {"UpdateTokenInput", TokenOrNull(UpdateToken)},
             {"LoginTokenInput", TokenOrNull(loginToken)}});
    } catch (const WSPError &e) {
        SetHistoryStatus("Execute Login Failed");
        ReportExecuteError("Login", e);
        DropConnection();
        return;
    } catch (const DataError &e) {
        SetHistoryStatus("Execute Login Failed");
        ReportExecuteError("Login", e);
        DropConnection();
        return;
    }

    if (!IsTrue(out["LoginSuccessful"])) {
        // The server's reason ("Unknown company code") is what the operator
        // needs to put it right.
        QString password;
        OnWindow([&] { password = SharedSubs::GetProgramSetting("WSPDatabasePassword"); });
        const QString why = ShownReason(TextOf(out["StatusMsg"]), password);
        ShowStatusAlert(why.isEmpty() ? QString("Login failed!") : "Login failed: " + why);
        SetHistoryStatus(why.isEmpty() ? QString("Login failed") : "Login failed: " + why);
        Log("WSP Login Failed: " + why);
        return;
    }
    SetHistoryStatus("Login complete");
    if (GUIDUtilityModule::IsGUID(out["LoginTokenOutput"])) {
        Log("WSP New Login Token: ");
        // On the cycle's own connection: a counter file held elsewhere
        // ends the cycle as a failed one after the write's usual wait.
        sfrmCalcC2::SetDefaultOn(Files().Defaults(), out["LoginTokenOutput"].ToText(),
                                 "WSPLoginID", 0);
    }
    if (IsTrue(out["WSPEnabled"])) {
        UpdateToken = out["UpdateTokenOutput"];
        if (GUIDUtilityModule::IsGUID(UpdateToken)) {
            UpdatesPermitted = true;
            Log("WSP Update Token ");
        } else {
            const QString machine = TextOf(out["LastUpdatesMachineName"]);
            const QString user = TextOf(out["LastUpdatesUserName"]);
            Log("WSP Updates Not Permitted");
            Log("WSP Last Updates Machine = " + machine);
            Log("WSP Last Updates User = " + user);
            SetHistoryStatus("Last Updates Machine: " + machine);
            AddHistoryRow();
            SetHistoryStatus("Last Updates User: " + user);
            AddHistoryRow();
            SetHistoryStatus("Updates Not Permitted");
            AddHistoryRow();
            ShowStatusAlert("Updates Not Permitted!");
            // The right may pass to this workstation later: asked again
            // at the pace.
            RetryLogin = LoginRetry::AtPace;
        }
    } else {
        RetryLogin = LoginRetry::No;
        UpdateToken = Value::Null();
        ShowStatusAlert("WSP Not Authorized!");
        SetHistoryStatus("WSP Not Authorized");
        AddHistoryRow();
        Log("WSP Not Authorized for " + code);
    }
    IsLoggedIn = true;
}

void frmWSPMain::LogoutFromWebServer() {
    SetHistoryStatus("Logging out...");
    if (IsConnected) {
        const QString loginToken = sfrmCalcC2::GetDefaultOn(Files().Defaults(), "WSPLoginID", 0);
        try {
            std::map<QString, Value> out = Connection->Execute(
                WSPWire::Logout(), {{"TVNCode", Value::Text(WSPShell::CompanyCode())},
                                    {"UpdateToken", TokenOrNull(UpdateToken)},
                                    {"LoginToken", TokenOrNull(loginToken)}});
            if (!out["LogoutSuccessful"].IsNull() && !out["LogoutSuccessful"].ToBool())
                Log("WSP Logout Failed: " + TextOf(out["StatusMsg"]));
            SetHistoryStatus("Closing connection...");
            Connection->Close();
        } catch (const WSPError &e) {
            ReportExecuteError("Logout", e);
        }
    }
    IsLoggedIn = false;
    SetHistoryStatus("Logged Out");
    DropConnection();
}

void frmWSPMain::RunUpdateCycleBegin(bool &Granted) {
    Granted = false;
    OnWindow([this] {
        ShowOpenForBusinessPending();
        if (OpenForBusinessState != 4)
            OpenForBusinessState = 2;
        for (int r = 1; r < vsfgStatus->Rows(); ++r)
            vsfgStatus->SetTextMatrix(r, StatusCol("Records"), QString());
    });
    OpenWSPConnection();
    if (!IsConnected)
        return;
    std::map<QString, Value> out;
    try {
        out = Connection->Execute(WSPWire::UpdateCycleBegin(),
                                  {{"TVNCode", Value::Text(WSPShell::CompanyCode())},
                                   {"UpdateToken", TokenOrNull(UpdateToken)}});
    } catch (const WSPError &e) {
        ReportExecuteError("UpdateCycleBegin", e);
        SetHistoryStatus("UpdateCycleBegin Failed");
        DropConnection();
        return;
    }
    if (IsTrue(out["PermissionGranted"])) {
        Granted = true;
    } else {
        SetHistoryStatus("Cycle Permission Denied");
        Log("WSP Cycle Permission Denied: " + TextOf(out["StatusMsg"]));
    }
}

void frmWSPMain::RunUpdateCycleEnd(float UpSecs, int32_t UpCount, bool AllDone, float DownSecs,
                                   int32_t DownCount) {
    OnWindow([this] {
        if (OpenForBusinessState == 3) {
            OpenForBusinessState = 4;
            ShowOpenForBusinessPending();
        }
    });
    if (!IsConnected)
        return;
    std::map<QString, Value> out;
    try {
        out = Connection->Execute(WSPWire::UpdateCycleEnd(),
                                  {{"TVNCode", Value::Text(WSPShell::CompanyCode())},
                                   {"UploadCycleDuration", Value::Dbl(UpSecs)},
                                   {"UploadRecordCount", Value::Long(UpCount)},
                                   {"AllTablesDone", Value::Bool(AllDone)},
                                   {"DownloadCycleDuration", Value::Dbl(DownSecs)},
                                   {"DownloadRecordCount", Value::Long(DownCount)}});
    } catch (const WSPError &e) {
        ReportExecuteError("UpdateCycleEnd", e);
        SetHistoryStatus("UpdateCycleEnd Failed");
        DropConnection();
        return;
    }
    // A Null pace or allowance keeps the values the window has.
    if (!out["MaxCycleRecords"].IsNull())
        MaxCycleRecords = out["MaxCycleRecords"].ToLong();
    OnWindow([&] {
        if (!out["NextCycleSeconds"].IsNull())
            CycleCountdown = out["NextCycleSeconds"].ToLong();
        SharedSubs::SetStatusSetting("LastWSPUpdate", SharedFormats::GeneralDate(DayCount::Now()));
    });
}

bool frmWSPMain::OpenRSWithSP(const QString &Function,
                              const std::vector<std::pair<WSPWire::ParamType, Value>> &Args,
                              std::vector<WSPResultSet> &Sets) {
    Sets.clear();
    if (!Connection || !Connection->IsOpen()) {
        OnWindow([] {
            Dialogs::MsgBox("Failed to open ADO Connection.  OpenRSWithSP aborting.", Msg::OKOnly);
        });
        return false;
    }
    try {
        Sets = Connection->Query(Function, Args);
        return true;
    } catch (const WSPError &e) {
        // A server restart or a dropped link must not end the program: the
        // cycle reports it and backs off; a later cycle reconnects.
        ReportExecuteError(Function, e);
        SetHistoryStatus(Function + " Failed");
        DropConnection();
        return false;
    }
}
