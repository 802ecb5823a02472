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
// Why a save failed: an errno, or one of these of our own.
enum : int { kIsFolder = -1, kNoFolder = -2, kFolderIsNoFolder = -3, kNoReader = -4, kWriteError = -5 };

QString EnglishReason(int why) {
  switch (why) {
    case kIsFolder:
      return QStringLiteral("is a folder");
    case kNoFolder:
      return QStringLiteral("the folder does not exist");
    case kFolderIsNoFolder:
      return QStringLiteral("the folder is not a folder");
    case kNoReader:
      return QStringLiteral("nothing reads from this pipe");
    case kWriteError:
      return QStringLiteral("write error");
    default:
      return QString::fromLocal8Bit(std::strerror(why));
  }
}

// The window's messages are German whatever the locale: the reasons a student meets.
QString GermanReason(int why) {
  switch (why) {
    case kIsFolder:
    case EISDIR:
      return QStringLiteral("das ist ein Ordner");
    case kNoFolder:
    case ENOENT:
      return QStringLiteral("den Ordner gibt es nicht");
    case kFolderIsNoFolder:
    case ENOTDIR:
      return QStringLiteral("ein Teil des Pfads ist kein Ordner");
    case kNoReader:
      return QStringLiteral("aus dieser Pipe liest niemand");
    case EACCES:
    case EPERM:
      return QStringLiteral("keine Schreibrechte");
    case ENOSPC:
      return QStringLiteral("auf dem Datenträger ist kein Platz mehr");
    case EDQUOT:
      return QStringLiteral("das Kontingent auf dem Datenträger ist erschöpft");
    case EROFS:
      return QStringLiteral("das Dateisystem ist nur lesbar");
    case ENAMETOOLONG:
      return QStringLiteral("der Name ist zu lang");
    case ELOOP:
      return QStringLiteral("zu viele symbolische Verknüpfungen");
    case EIO:
    case kWriteError:
      return QStringLiteral("Fehler beim Schreiben");
    default:
      return QStringLiteral("Systemfehler %1 (%2)").arg(why).arg(EnglishReason(why));
  }
}

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  return slash == 0 ? "/" : path.left(slash);
}

// Where the bytes of `path` go: a symbolic link is followed (also one whose target does not
// exist yet), so that the link stays a link and its target gets the content.
bool FollowLinks(QByteArray& path, int& why) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target - 1);
    if (length < 0) {
      why = errno;
      return false;
    }
    const QByteArray next(target, length);
    path = next.startsWith('/') ? next : FolderOf(path) + '/' + next;
  }
  why = ELOOP;
  return false;
}

struct Target {
  QByteArray path;      // the file the bytes go to, links followed
  bool direct = false;  // a pipe or device: written in place, never renamed over
  mode_t mode = 0;      // the permissions to keep, for a regular file that exists
  bool exists = false;
  QByteArray temporary;  // the file written beside it, until it is renamed into place
};

int Examine(const QString& given, Target& target) {
  if (given == QStringLiteral("-")) {
    target.direct = true;
    return 0;
  }
  target.path = QFile::encodeName(given);
  struct stat info;
  if (::stat(target.path.constData(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return kIsFolder;
    target.exists = true;
    target.direct = !S_ISREG(info.st_mode);
    target.mode = info.st_mode & 07777;
    if (target.direct) return 0;  // opened by its own name: /dev/stdout is a link to a pipe
    char real[PATH_MAX];
    if (!::realpath(target.path.constData(), real)) return errno;
    target.path = real;  // the file a link points to is replaced, not the link
    return 0;
  }
  if (errno != ENOENT) return errno;
  int why = 0;
  if (!FollowLinks(target.path, why)) return why;
  struct stat folder;
  if (::stat(FolderOf(target.path).constData(), &folder) != 0) return kNoFolder;
  if (!S_ISDIR(folder.st_mode)) return kFolderIsNoFolder;
  return 0;
}

// Runs `write` on an open descriptor and flushes it; 0 or the reason.
int WriteTo(int descriptor, const OutputFile& output) {
  QFile file;
  if (!file.open(descriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return kWriteError;
  errno = 0;
  const bool written = output.write(file) && file.flush();
  const int error = errno;
  if (written) return 0;
  return error != 0 ? error : kWriteError;
}

int WriteBeside(Target& target, const OutputFile& output) {
  const QByteArray name = target.path.mid(target.path.lastIndexOf('/') + 1);
  QByteArray pattern = FolderOf(target.path) + "/." + name + ".XXXXXX";
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return errno;
  target.temporary = pattern;
  mode_t mode = target.mode;
  if (!target.exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int why = WriteTo(descriptor, output);
  if (why == 0 && ::fchmod(descriptor, mode) != 0) why = errno;
  if (::close(descriptor) != 0 && why == 0) why = errno;
  return why;
}

int WriteInPlace(const Target& target, const OutputFile& output, bool waitForReader) {
  if (target.path.isEmpty()) return WriteTo(STDOUT_FILENO, output);
  // No O_CREAT: the node exists, and if it went away meanwhile nothing new is made. A pipe
  // opened without waiting fails at once where nothing reads it (a window must not freeze
  // until something does); once open, it is written as any other.
  const int descriptor =
      ::open(target.path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | (waitForReader ? 0 : O_NONBLOCK));
  if (descriptor < 0) return errno == ENXIO ? kNoReader : errno;
  if (!waitForReader && ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int why = errno;
    ::close(descriptor);
    return why;
  }
  int why = WriteTo(descriptor, output);
  if (::close(descriptor) != 0 && why == 0) why = errno;
  return why;
}

struct Failure {
  int index = -1;  // the output that failed, -1 for none
  int why = 0;
};

Failure Save(const std::vector<OutputFile>& outputs, bool waitForReader) {
  std::vector<Target> targets(outputs.size());
  Failure failure;
  const auto fail = [&](size_t index, int why) {
    failure = {static_cast<int>(index), why};
    for (const Target& target : targets)
      if (!target.temporary.isEmpty()) ::unlink(target.temporary.constData());
    return failure;
  };
  for (size_t k = 0; k < outputs.size(); ++k)
    if (const int why = Examine(outputs[k].path, targets[k]); why != 0) return fail(k, why);
  // Files first, beside their targets; then pipes and devices, which cannot be taken back;
  // the renames last, when nothing can fail any more but a rename itself.
  for (size_t k = 0; k < outputs.size(); ++k)
    if (!targets[k].direct)
      if (const int why = WriteBeside(targets[k], outputs[k]); why != 0) return fail(k, why);
  for (size_t k = 0; k < outputs.size(); ++k)
    if (targets[k].direct)
      if (const int why = WriteInPlace(targets[k], outputs[k], waitForReader); why != 0) return fail(k, why);
  for (size_t k = 0; k < outputs.size(); ++k) {
    if (targets[k].direct) continue;
    if (::rename(targets[k].temporary.constData(), targets[k].path.constData()) != 0) return fail(k, errno);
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
      path == QStringLiteral("-") ? QStringLiteral("standard output") : "'" + path + "'", EnglishReason(failure.why));
}

QString SaveFileWhole(const QString& path, const std::function<bool(QIODevice& file)>& write) {
  const Failure failure = Save({{path, write}}, /*waitForReader=*/false);
  return failure.index < 0 ? QString() : GermanReason(failure.why);
}

bool SameFile(const QString& a, const QString& b) {
  struct stat first, second;
  const QByteArray pathA = QFile::encodeName(a), pathB = QFile::encodeName(b);
  const bool hasA = ::stat(pathA.constData(), &first) == 0, hasB = ::stat(pathB.constData(), &second) == 0;
  if (hasA || hasB) return hasA && hasB && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // Neither exists yet: the same name in the same real folder (links to a missing target
  // followed first).
  QByteArray targetA = pathA, targetB = pathB;
  int why = 0;
  if (!FollowLinks(targetA, why) || !FollowLinks(targetB, why)) return false;
  const auto place = [](const QByteArray& path) {
    const QString folder = QFileInfo(QFile::decodeName(FolderOf(path))).canonicalFilePath();
    return folder + '/' + QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
  };
  return place(targetA) == place(targetB);
}
