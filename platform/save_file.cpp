#include "platform/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  return slash == 0 ? "/" : path.left(slash);
}

// Where the bytes of `path` go: a symbolic link is followed (also one whose target does not
// exist yet), so that the link stays a link and its target gets the content.
bool FollowLinks(QByteArray& path, QString& why) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target - 1);
    if (length < 0) {
      why = SystemError(errno);
      return false;
    }
    const QByteArray next(target, length);
    path = next.startsWith('/') ? next : FolderOf(path) + '/' + next;
  }
  why = SystemError(ELOOP);
  return false;
}

struct Target {
  QByteArray path;      // the file the bytes go to, links followed
  bool direct = false;  // a pipe or device: written in place, never renamed over
  mode_t mode = 0;      // the permissions to keep, for a regular file that exists
  bool exists = false;
  QByteArray temporary;  // the file written beside it, until it is renamed into place
};

QString Examine(const QString& given, Target& target) {
  if (given == QStringLiteral("-")) {
    target.direct = true;
    return QString();
  }
  target.path = QFile::encodeName(given);
  struct stat info;
  if (::stat(target.path.constData(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return QStringLiteral("is a folder");
    target.exists = true;
    target.direct = !S_ISREG(info.st_mode);
    target.mode = info.st_mode & 07777;
    if (target.direct) return QString();  // opened by its own name: /dev/stdout is a link to a pipe
    char real[PATH_MAX];
    if (!::realpath(target.path.constData(), real)) return SystemError(errno);
    target.path = real;  // the file a link points to is replaced, not the link
    return QString();
  }
  if (errno != ENOENT) return SystemError(errno);
  QString why;
  if (!FollowLinks(target.path, why)) return why;
  struct stat folder;
  if (::stat(FolderOf(target.path).constData(), &folder) != 0) return QStringLiteral("the folder does not exist");
  if (!S_ISDIR(folder.st_mode)) return QStringLiteral("the folder is not a folder");
  return QString();
}

// Runs `write` on an open descriptor and flushes it; "" or the reason.
QString WriteTo(int descriptor, const OutputFile& output) {
  QFile file;
  if (!file.open(descriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return file.errorString();
  errno = 0;
  const bool written = output.write(file) && file.flush();
  const int error = errno;
  if (written) return QString();
  if (error != 0) return SystemError(error);
  return file.errorString().isEmpty() ? QStringLiteral("write error") : file.errorString();
}

QString WriteBeside(Target& target, const OutputFile& output) {
  const QByteArray name = target.path.mid(target.path.lastIndexOf('/') + 1);
  QByteArray pattern = FolderOf(target.path) + "/." + name + ".XXXXXX";
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return SystemError(errno);
  target.temporary = pattern;
  mode_t mode = target.mode;
  if (!target.exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  QString why = WriteTo(descriptor, output);
  if (why.isEmpty() && ::fchmod(descriptor, mode) != 0) why = SystemError(errno);
  if (::close(descriptor) != 0 && why.isEmpty()) why = SystemError(errno);
  return why;
}

QString WriteInPlace(const Target& target, const OutputFile& output, bool waitForReader) {
  if (target.path.isEmpty()) return WriteTo(STDOUT_FILENO, output);
  // No O_CREAT: the node exists, and if it went away meanwhile nothing new is made. A pipe
  // opened without waiting fails at once where nothing reads it (a window must not freeze
  // until something does); once open, it is written as any other.
  const int descriptor =
      ::open(target.path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | (waitForReader ? 0 : O_NONBLOCK));
  if (descriptor < 0) return errno == ENXIO ? QStringLiteral("nothing reads from this pipe") : SystemError(errno);
  if (!waitForReader && ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    const QString why = SystemError(errno);
    ::close(descriptor);
    return why;
  }
  QString why = WriteTo(descriptor, output);
  if (::close(descriptor) != 0 && why.isEmpty()) why = SystemError(errno);
  return why;
}

struct Failure {
  int index = -1;  // the output that failed, -1 for none
  QString why;
};

Failure Save(const std::vector<OutputFile>& outputs, bool waitForReader) {
  std::vector<Target> targets(outputs.size());
  Failure failure;
  const auto fail = [&](size_t index, const QString& why) {
    failure = {static_cast<int>(index), why};
    for (const Target& target : targets)
      if (!target.temporary.isEmpty()) ::unlink(target.temporary.constData());
    return failure;
  };
  for (size_t k = 0; k < outputs.size(); ++k)
    if (const QString why = Examine(outputs[k].path, targets[k]); !why.isEmpty()) return fail(k, why);
  // Files first, beside their targets; then pipes and devices, which cannot be taken back;
  // the renames last, when nothing can fail any more but a rename itself.
  for (size_t k = 0; k < outputs.size(); ++k)
    if (!targets[k].direct)
      if (const QString why = WriteBeside(targets[k], outputs[k]); !why.isEmpty()) return fail(k, why);
  for (size_t k = 0; k < outputs.size(); ++k)
    if (targets[k].direct)
      if (const QString why = WriteInPlace(targets[k], outputs[k], waitForReader); !why.isEmpty()) return fail(k, why);
  for (size_t k = 0; k < outputs.size(); ++k) {
    if (targets[k].direct) continue;
    if (::rename(targets[k].temporary.constData(), targets[k].path.constData()) != 0)
      return fail(k, SystemError(errno));
    targets[k].temporary.clear();
  }
  return failure;
}
}  // namespace

QString SaveFilesWhole(const std::vector<OutputFile>& outputs) {
  const Failure failure = Save(outputs, /*waitForReader=*/true);
  if (failure.index < 0) return QString();
  const QString& path = outputs[failure.index].path;
  return QStringLiteral("%1: %2").arg(
      path == QStringLiteral("-") ? QStringLiteral("standard output") : "'" + path + "'", failure.why);
}

QString SaveFileWhole(const QString& path, const std::function<bool(QIODevice& file)>& write) {
  return Save({{path, write}}, /*waitForReader=*/false).why;
}

bool SameFile(const QString& a, const QString& b) {
  struct stat first, second;
  const QByteArray pathA = QFile::encodeName(a), pathB = QFile::encodeName(b);
  const bool hasA = ::stat(pathA.constData(), &first) == 0, hasB = ::stat(pathB.constData(), &second) == 0;
  if (hasA || hasB) return hasA && hasB && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // Neither exists yet: the same name in the same real folder (links to a missing target
  // followed first).
  QByteArray targetA = pathA, targetB = pathB;
  QString why;
  if (!FollowLinks(targetA, why) || !FollowLinks(targetB, why)) return false;
  const auto place = [](const QByteArray& path) {
    const QString folder = QFileInfo(QFile::decodeName(FolderOf(path))).canonicalFilePath();
    return folder + '/' + QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
  };
  return place(targetA) == place(targetB);
}
