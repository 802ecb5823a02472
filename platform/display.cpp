#include "platform/display.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

bool CanOpenDisplay(std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "no X display: DISPLAY is not set (start it in a desktop session, or under Xvfb: xvfb-run -a <command>)";
    return false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    why = std::string("cannot open the X display \"") + name +
          "\" (start it in a desktop session, or under Xvfb: xvfb-run -a <command>)";
    return false;
  }
  // The first connection is kept for the life of the process: closing the only client
  // of a bare X server (Xvfb) resets it, and Qt's own connection right after would then
  // be refused.
  static Display* const kept = display;
  if (display != kept) XCloseDisplay(display);
  return true;
}

void InitGlut() {
  static bool done = false;
  if (done) return;
  int argc = 1;
  char name[] = "kavelmor";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  done = true;
}

namespace {
constexpr size_t kKeptBytes = 160u << 20;  // freed heap at its top that glibc keeps
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps a heap of its own
namespace {
// Whether the kernel hands out 2 MB pages to memory that asks for them.
bool HugePagesOnRequest() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(file, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

constexpr size_t kReservedBytes = 96u << 20;  // heap grown on 2 MB pages at start-up
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kPage = 4096;

// Grows the heap by kReservedBytes and asks for 2 MB pages there. They must be asked for
// before anything touches the memory, so the heap is grown untouched: a block larger
// than its free top, with glibc padding the growth by M_TOP_PAD. What lies beyond the
// block stays free at the heap's top, which the trim threshold keeps.
void GrowHeapOnHugePages() {
  char* const before = static_cast<char*>(sbrk(0));
  const size_t firstBytes = mallinfo2().keepcost + (1u << 20);
  mallopt(M_TOP_PAD, static_cast<int>(kReservedBytes));
  void* const first = std::malloc(firstBytes);
  mallopt(M_TOP_PAD, 128 * 1024);  // glibc's default
  char* const after = static_cast<char*>(sbrk(0));
  // The page after the block holds glibc's record of the free top.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(first) + firstBytes + kPage + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(after) & ~(kHugePage - 1);
  std::free(first);
  if (first == nullptr || after - before < static_cast<long>(kReservedBytes) || end <= begin) return;
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
}  // namespace
#endif

void KeepFreedMemoryForFrames() {
  // Setting the trim threshold ends glibc's own growth of the mmap threshold, so that
  // is set too, to the highest it would grow to.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptBytes));
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps a heap of its own
  // Without 2 MB pages the heap grows as the frames ask, 4 kB at a time.
  if (HugePagesOnRequest()) GrowHeapOnHugePages();
#endif
}

void PreferX11Platform() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "xcb", 0);
}

bool LoadQtTranslation() {
  static QTranslator translator;
  if (!translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}
