#pragma once
// The permissions of the files the program makes where other users work too
// (the shared data folder, the settings files). A file made through a
// temporary file or by the engine would otherwise be private to its maker
// (0600) or miss the group's write bit (0644), and a workstation running as
// another user could not open it.
#include <QString>

namespace FileMode {
// The mode a file the user creates gets: 0666 less the process's umask.
unsigned UserFileMode();

// Gives path the mode a file the user creates gets. False when refused.
bool GiveUserMode(const QString &path);

// A file's permission bits and group, to be given to the file that replaces
// it: a file written anew and renamed over the old one then takes no access
// away from anyone.
struct Access {
    bool known = false; // false: no file was there
    unsigned mode = 0;
    unsigned group = 0;
};
Access AccessOf(const QString &path);
// Gives path the bits and the group (where the writer may give that group;
// otherwise the writer's own stays). False when refused or not known.
bool GiveAccess(const QString &path, const Access &access);

// Makes an empty file under a name unique to this call, in the folder of
// path and starting with its name ("Jobs.kv3.AbC123.tmp"), with the mode a
// file the user creates gets. Empty when the folder refuses the file.
QString MakeUniqueSibling(const QString &path, const QString &suffix = QStringLiteral(".tmp"));

// Renames from over to in one step (to is replaced or made); on failure
// from is removed and the reason returned; empty on success.
QString ReplaceWith(const QString &from, const QString &to);
} // namespace FileMode
