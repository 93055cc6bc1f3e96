/*
 * Holds the shell's general services: asking for a job serial number, passing on picked dates,
 * running Special Functions by name, choosing the data and import folders, and opening the editor
 * of a text setting. Special Functions live in one table of words; WireSpecialFunction puts
 * handlers into it, and RunSpecialFunction looks the typed name up there. The folder choices share
 * AskForFile and FolderOfAnswer, and a change of data folder also closes the databases, checks
 * access again and resets the lookup caches.
 */
#include "app/KVTGeneral.h"
#include "app/AppVars.h"
#include "app/DataSteps.h"
#include "app/KVTTargets.h"
#include "data/sfrmCalcC2.h"
#include "masterdata/JobDataCacheModule.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include "shared/frmEditText.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <cmath>
#include <limits>

namespace KVTGeneral {

namespace {
using SHARED_StringUtilities::RightTrimBlanks;
using SHARED_StringUtilities::TrimBlanks;
} // namespace

// ---- Job serial number prompt ---------------------------------------------

SerialAnswer ExpandJobSerialAnswer(const QString &typed, int currentYear) {
    // Brings short forms to ten characters, a four-digit year and a six-digit number. In 2024, 15
    // becomes 2024000015, and 24-15 becomes 24000015 and then 2024000015. Lengths of 7, 9 or more
    // than 10 after the dash step are refused.
    SerialAnswer r;
    QString answer = TrimBlanks(typed);
    if (qsizetype dash = answer.indexOf(u'-'); dash >= 0) {
        QString head = answer.left(dash), tail = answer.mid(dash + 1);
        answer = head + QString(std::max<qsizetype>(0, 6 - tail.size()), u'0') + tail;
    }
    // Kept before the year is added, so a refused answer is offered again close to what was typed.
    r.text = answer;
    if (answer.isEmpty()) {
        r.kind = SerialAnswer::Cancelled;
        return r;
    }
    // Two-digit years from 91 on belong to the 1900s: 95-7 gives 1995000007, while 90-7 gives
    // 2090000007.
    if (answer.size() <= 6)
        answer = QString::number(currentYear).rightJustified(4, u'0') +
                 QString(6 - answer.size(), u'0') + answer;
    else if (answer.size() == 8)
        answer = (SharedFormats::Val(answer.left(2)) > 90 ? "19" : "20") + answer;
    if (answer.size() == 10) {
        // Assigned to a Long, the value is rounded half to even (a ten-character
        // answer may hold a decimal point).
        double v = std::nearbyint(SharedFormats::Val(answer));
        // A year from 2148 on makes a number beyond a Long: no room for it.
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            r.kind = SerialAnswer::Accepted;
            r.serial = int32_t(v);
            return r;
        }
    }
    r.kind = SerialAnswer::Refused;
    return r;
}

// Asks until the answer is accepted or empty. An empty answer sets Cancelled and leaves Serial and
// the remembered number as they were; an empty Prompt is filled in for the caller too, being a
// reference.
void AskJobSerialNumber(QString &Prompt, const QString &Title, bool &Cancelled, int32_t &Serial) {
    QString deflt = KVTGlobals::LastJobSerialNumber > 0
                        ? QString::number(KVTGlobals::LastJobSerialNumber)
                        : QString();
    if (Prompt.isEmpty())
        Prompt = DefaultSerialPrompt;
    for (;;) {
        Cancelled = false;
        SerialAnswer a = ExpandJobSerialAnswer(Dialogs::InputBox(Prompt, Title, deflt),
                                               Seams::Now().date().year());
        deflt = a.text;
        switch (a.kind) {
        case SerialAnswer::Cancelled:
            Cancelled = true;
            return;
        case SerialAnswer::Accepted:
            Serial = a.serial;
            KVTGlobals::LastJobSerialNumber = a.serial;
            return;
        case SerialAnswer::Refused:
            Dialogs::MsgBox(BadSerialMessage, Msg::OKOnly);
            break;
        }
    }
}

// The value 1 hands the dates to the lookup and leaves the stored report dates alone; without a
// lookup hook they are dropped.
void AfterPickDates(const QString &holdWhichReport, double startDate, double endDate) {
    if (holdWhichReport != "1") {
        KVTGlobals::ReportStartDate = startDate;
        KVTGlobals::ReportEndDate = endDate;
        return;
    }
    if (KVTTargets::StartLookupByDateReleased)
        KVTTargets::StartLookupByDateReleased(startDate, endDate);
}

// ---- Special Functions ----------------------------------------------------

QString NormaliseFunctionName(const QString &name) {
    // Show External Jobs becomes SHOWEXTERNALJOBS, the form in which the table's words must be
    // kept to be found.
    QString n = name.toUpper();
    n.remove(u' ');
    return n;
}

QStringList UnwiredSpecialFunctions() {
    QStringList out;
    for (const SpecialFunction &f : SpecialFunctions())
        if (!f.Handler)
            out << f.Word;
    return out;
}

// Replaces the handler the word had; an empty one unwires it. A word not in the table is not
// added, and false is returned.
bool WireSpecialFunction(const QString &word, std::function<void()> handler) {
    for (SpecialFunction &f : SpecialFunctions()) {
        if (f.Word == word) {
            f.Handler = std::move(handler);
            return true;
        }
    }
    return false;
}

void ReportCommandError(const QString &command, const DataError &error) {
    GivenUpStep::TellNotDone(command, error);
}

void RunSpecialFunction(const QString &Name) {
    const QString word = NormaliseFunctionName(Name);
    for (const SpecialFunction &f : SpecialFunctions()) {
        // A word without a handler is passed over and ends in the same box as an unknown name.
        if (f.Word != word || !f.Handler)
            continue;
        // A copy: a command may wire or unwire words while it runs.
        std::function<void()> run = f.Handler;
        const bool accepted = f.Accepted;
        // A DataError ends in a report and no Accepted box; other exceptions go on to the caller.
        try {
            run();
        } catch (const DataError &e) {
            ReportCommandError(word, e);
            return;
        }
        if (accepted)
            Dialogs::MsgBox(word + " Accepted", Msg::OKOnly);
        return;
    }
    Dialogs::MsgBox("No function exists with the name '" + Name + "'", Msg::OKOnly);
}

// ---- Folders ---------------------------------------------------------------

QString DefaultDataFolder() {
    return QDir::homePath() + "/tvn/kvt/";
}
QString DefaultImportFolder() {
    return QDir::homePath() + "/kvt/";
}

// Keeps the closing slash, since file names are appended to the folder directly:
// /data/kvt/Jobs.kv3 gives /data/kvt/.
QString FolderOfAnswer(const QString &answer) {
    qsizetype slash = answer.lastIndexOf(u'/');
    return slash < 0 ? answer : answer.left(slash + 1);
}

namespace {
// The file dialog of both folder choices; Cancel keeps the preset.
QString AskForFile(const QString &preset, const QString &filter, const QString &title) {
    // The user picks where the files are (or are to be), not a file to save.
    QString answer = Dialogs::ChooseFileToUse(title, preset, filter, false, "Choose");
    return answer.isEmpty() ? preset : answer;
}
} // namespace

void SelectDataPath() {
    using KVTGlobals::DataPath;
    const QString before = DataPath;
    const QString preset = (DataPath.isEmpty() ? DefaultDataFolder() : DataPath) + "Jobs.kv3";
    // The file dialog can only open in a folder that exists; a new
    // workstation's default folder is made so the dialog starts there.
    if (DataPath.isEmpty())
        QDir().mkpath(DefaultDataFolder());
    // Cancel gives the preset back, so on a workstation without a data folder it settles on the
    // default one and stores it.
    QString answer = RightTrimBlanks(AskForFile(preset, "KVT Version 3 Data Files (*.kv3)",
                                                "Select the drive and folder for KVT data files"));
    if (!answer.isEmpty()) {
        DataPath = FolderOfAnswer(answer);
        // A new workstation's preset folder does not exist yet; the data
        // files are created in it next.
        if (DataPath.contains(u'/') && !QFileInfo(DataPath).isDir())
            QDir().mkpath(DataPath);
        SharedSubs::SetProgramSetting("DataPath", DataPath);
    }
    // With the folder unchanged, open databases and caches still fit and are left alone.
    if (DataPath == before)
        return;
    if (QFileInfo::exists(DataPath + "Jobs.kv3"))
        DataSteps::CreateLinkedDB(QString());
    DataSteps::CloseAllDatabases();
    // The windows that change data follow the new folder's access.
    DataSteps::CheckDataFolderAccess(false);
    // The lookup caches hold the old folder's lists.
    JobDataCacheModule::ResetDataCaches();
}

void SelectImportPath() {
    using KVTGlobals::ImportPath;
    const QString preset = (ImportPath.isEmpty() ? DefaultImportFolder() : ImportPath) + "Jobs.140";
    if (ImportPath.isEmpty())
        QDir().mkpath(DefaultImportFolder());
    // Here too Cancel returns the preset, so the default import folder is stored when none was
    // set.
    QString answer =
        RightTrimBlanks(AskForFile(preset, "KVT Version 3 Import Files (*.140)",
                                   "Select the drive and folder for KVT import files"));
    if (answer.isEmpty())
        return;
    ImportPath = FolderOfAnswer(answer);
    SharedSubs::SetProgramSetting("ImportPath", ImportPath);
}

void EditTextSetting(const QString &Title, const QString &Keyword, int16_t Index, int16_t MaxLength,
                     int16_t MaxLines) {
    // The window deletes itself on closing and show returns at once, so the caller gets no result.
    // The labels carry the keyword, index and limits into the editor.
    auto *editor = new frmEditText;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->SetStoredText(sfrmCalcC2::GetDefault(Keyword, Index));
    editor->lblTitle->setText(Title);
    editor->lblDefaultKeyword->setText(Keyword);
    editor->lblDefaultIndex->setText(QString::number(Index));
    editor->lblMaxLength->setText(QString::number(MaxLength));
    editor->lblMaxLines->setText(QString::number(MaxLines));
    editor->show();
}

void EnsureJobDataCache() {
    JobDataCacheModule::EnsureDataCaches();
}

} // namespace KVTGeneral
