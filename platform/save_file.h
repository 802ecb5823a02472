// Writing the outputs of one run all or nothing. A regular file (or none yet) is written
// beside the target and renamed into place, so that a failure leaves no partial file.
// Anything else is never renamed over: a pipe or a device is written directly and its
// errors reported, a symbolic link is followed to its target, a directory is refused.
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

struct OutputFile {
  QString path;                                // "-" for standard output
  std::function<bool(QIODevice& file)> write;  // writes the contents; false on failure
};

// Writes every output or, as far as a file system allows, none: no file is renamed into
// place before all of them were written. Returns "" when all are in place, or
// "'path': reason" for the first that failed.
QString SaveFilesWhole(const std::vector<OutputFile>& outputs);

// One output, for the window; returns "" or the reason in German (without the path). A
// pipe that nothing reads is refused at once rather than waited for.
QString SaveFileWhole(const QString& path, const std::function<bool(QIODevice& file)>& write);

// Whether two paths name the same file: the same inode when it exists (through "./", a
// symbolic or a hard link), else the same place in the same real folder.
bool SameFile(const QString& a, const QString& b);
