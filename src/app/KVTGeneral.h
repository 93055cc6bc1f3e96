#pragma once
// The general module of the application shell: the job serial number
// prompt, the date-range follow-up, the Special Functions runner and its
// table of command words, the data and import folder choices and the
// owner's letterhead.
#include <QString>
#include <QStringList>

class DataError;
#include <cstdint>
#include <functional>
#include <vector>

namespace KVTGeneral {

// ---- Job serial number prompt ---------------------------------------------

inline const QString DefaultSerialPrompt =
    QStringLiteral("Enter the Job Serial Number in the blank below:");
inline const QString BadSerialMessage =
    QStringLiteral("This can't be adjusted to a valid Job Serial Number!");

// One answer of the prompt, completed to a job serial number.
struct SerialAnswer {
    enum Kind { Accepted, Cancelled, Refused } kind = Cancelled;
    QString text;       // the answer after the dash step: the next default
    int32_t serial = 0; // when Accepted
};
// Trims blanks, expands "year-sequence", pads a short sequence with the
// current year and an eight-digit answer with its century. A ten-character
// answer whose value does not fit a Long is refused.
SerialAnswer ExpandJobSerialAnswer(const QString &typed, int currentYear);

// Asks until the answer makes ten digits or is empty. An empty Prompt
// becomes the default prompt (also in the caller's variable). Serial and
// LastJobSerialNumber change only when a number was accepted.
void AskJobSerialNumber(QString &Prompt, const QString &Title, bool &Cancelled, int32_t &Serial);

// The date-range picker's Accept: "1" in HoldWhichReport starts the lookup of
// jobs released in the range (KVTTargets::StartLookupByDateReleased); any other
// text leaves the two dates in ReportStartDate and ReportEndDate.
void AfterPickDates(const QString &holdWhichReport, double startDate, double endDate);

// ---- Special Functions ----------------------------------------------------

// The command name as the runner compares it: upper case, every space
// removed wherever it stands (other white space stays).
QString NormaliseFunctionName(const QString &name);

// Runs the command of that name; an unknown name, or one whose target is not
// built yet, gives "No function exists with the name '<name as passed>'". A
// data error inside a command is reported in a box naming the command.
void RunSpecialFunction(const QString &Name);

// The box that reports a data error which a menu command or a Special
// Function did not handle: "Error <n> in <command>: <description>".
void ReportCommandError(const QString &command, const DataError &error);

// One command word. Accepted words end with "<WORD> Accepted".
struct SpecialFunction {
    QString Word;
    bool Accepted = false;
    std::function<void()> Handler; // empty until its target is built
};
// The whole table (seventy-three words), in the order they are documented.
std::vector<SpecialFunction> &SpecialFunctions();
// Sets the handler of a word; false when the word is not in the table.
bool WireSpecialFunction(const QString &word, std::function<void()> handler);
// The words whose handler is still empty.
QStringList UnwiredSpecialFunctions();

// The texts of the information commands.
inline constexpr int ProgramBuild[3] = {3, 4, 0}; // major, minor, revision
QString BuildText();                              // "Build 3.4.0"
QString LoginText();                              // SHOWLOGIN
QString PathsText();                              // SHOWPATHS: the stored folders, CR-separated
QString LastRestartText(qint64 upMilliseconds);
qint64 SystemUpMilliseconds();
// The run-time error texts MAKEERROR shows.
QString RunTimeErrorText(int32_t number);
// IMPORTALL: asks for the import folder when none is set and refuses to
// import without one; otherwise runs ImportAll. The imports wire the word
// with their own ImportAll.
void ImportAllCommand(const std::function<void()> &importAll);

// ---- Folders ---------------------------------------------------------------

// The preset folders of a new workstation: ~/tvn/kvt/ for data and ~/kvt/
// for import files (the home-folder form of the original's c:\tvn\kvt\ and
// c:\kvt\), each with its trailing separator.
QString DefaultDataFolder();
QString DefaultImportFolder();

// The file dialog for "Jobs.kv3" (a file that does not exist yet is
// accepted; Cancel keeps the preset): DataPath becomes the chosen file's
// folder, which is created when missing, and is stored. A changed folder
// rebuilds the linked database when it holds Jobs.kv3, then closes every
// open database.
void SelectDataPath();
// The same for the import folder ("Jobs.140"); nothing else is done.
void SelectImportPath();
// The folder of a chosen file with its final separator; text without one
// comes back unchanged.
QString FolderOfAnswer(const QString &answer);

// The long-text editor on a Default-table setting Keyword / Index, showing
// its stored text (empty when there is none), at most MaxLength characters
// and MaxLines lines; shown modeless. Setup > "Invoice Message" uses it.
void EditTextSetting(const QString &Title, const QString &Keyword, int16_t Index, int16_t MaxLength,
                     int16_t MaxLines);

// Fills the lookup caches when they were never filled.
void EnsureJobDataCache();

} // namespace KVTGeneral
