/*
 * Draws the form's current frame again into a framebuffer and delivers it as a PNG file, a
 * clipboard image or a C program. RenderPicture and SaveProgram take the same steps in the same
 * order: make the context current, sample the controls, bring the resources to the surface's pixel
 * ratio, then draw. The functions that ask for a name pass it on to the ones that write, and
 * failures travel as exceptions to the caller.
 */
#include "window/picture_output.h"

#include <QPlainTextEdit>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <stdexcept>

#include "core/c_program.h"
#include "core/frame.h"
#include "examples/example_table.h"
#include "platform/gl_surface.h"
#include "platform/offscreen.h"
#include "platform/save_file.h"
#include "window/experiment_io.h"
#include "window/file_dialog.h"
#include "window/form.h"

// MakeCurrent is the test and the switch in one: after a normal return the surface's context is
// current, which the drawing that follows relies on.
void RequireContext(GLSurface* surface) {
  if (!surface->MakeCurrent()) throw std::runtime_error("Es gibt kein Bild: OpenGL steht nicht zur Verf\u00fcgung.");
}

QImage RenderPicture(TForm1& form) {
  RequireContext(form.Surface);
  // The same frame as on screen, drawn into a framebuffer of the snapshot tool's format,
  // so that the file holds the very bytes the tool would write.
  const TControlValues controls = form.SampleControls();
  const QSize size = form.Surface->PixelSize();
  TContextResources& resources = form.Resources;
  // Must precede the drawing, which takes its glyphs and kept geometry from these resources.
  resources.Update(form.Surface->PixelRatio());
  return DrawIntoFramebuffer(size.width(), size.height(), [&] {
    DrawFrame(resources.Glyphs(), size.width(), size.height(), controls, resources.KeptGeometry());
  });
}

void SavePicture(TForm1& form, const QString& fileName) {
  // The picture carries the experiment that made it.
  const std::string experiment = ExperimentText(CurrentExperiment(form));
  // Drawn before the file is touched, so a missing context throws while an existing file of that
  // name is still unchanged.
  const QImage picture = RenderPicture(form);
  const QString error =
      SaveFileWhole(fileName, [&](QIODevice& file) { return WritePngWithExperiment(file, picture, experiment); });
  // One arg call fills in both parts, so a file name containing %2 stays as it is; with two
  // chained calls the error text would land inside the name.
  if (!error.isEmpty())
    throw std::runtime_error(QString(QStringLiteral("Das Bild konnte nicht gespeichert werden:\n%1\n%2"))
                                 .arg(QDir::toNativeSeparators(fileName), error)
                                 .toLocal8Bit()
                                 .toStdString());
  // Reached only after a successful write, so a failed one changes neither the remembered folder
  // nor what PictureSaved records.
  RememberFolderOf(fileName);
  PictureSaved(form, fileName);
}

void SavePictureAs(TForm1& form) {
  const TExample* example = FindExample(ViewerState.CurrentExample);
  const QString file = AskForFile(
      &form, {QString::fromUtf8("Bild speichern"), QStringLiteral("SavePictureDialog"),
              QStringLiteral("kavelmor-%1.png").arg(example ? QString::fromLatin1(example->Label) : "titel"),
              QStringLiteral("PNG-Bilder (*.png)"), QStringLiteral("png"), true, QStandardPaths::PicturesLocation});
  // An empty name means that no file was chosen, and nothing is drawn or written.
  if (!file.isEmpty()) SavePicture(form, file);
}

void SaveProgram(TForm1& form, const QString& fileName) {
  RequireContext(form.Surface);
  // Recorded from the frame of the window's state, drawn into a framebuffer as the
  // picture is, so that the window's own buffers stay as they are.
  const TControlValues controls = form.SampleControls();
  const QSize size = form.Surface->PixelSize();
  TContextResources& resources = form.Resources;
  resources.Update(form.Surface->PixelRatio());
  // The experiment's note, where one is written, heads the program.
  const std::string note = form.NoteEdit != nullptr ? form.NoteEdit->toPlainText().toStdString() : std::string();
  // Both results leave the drawing callback by reference; the image that DrawIntoFramebuffer
  // returns is not needed here.
  std::optional<std::string> program;
  std::string why;
  DrawIntoFramebuffer(size.width(), size.height(), [&] {
    program =
        FrameAsCProgram(resources.Glyphs(), size.width(), size.height(), controls, why, note, resources.KeptGeometry());
  });
  // From here on an empty error means success, so a missing program is reported through the text
  // in why.
  QString error = program ? QString() : QString::fromStdString(why);
  if (program)
    error = SaveFileWhole(fileName, [&](QIODevice& file) {
      // A short write counts as a failure too: write returns the number of bytes taken, or -1 on
      // an error, and only the full size passes.
      return file.write(program->data(), static_cast<qint64>(program->size())) == static_cast<qint64>(program->size());
    });
  if (!error.isEmpty())
    throw std::runtime_error(QString(QStringLiteral("Das C-Programm konnte nicht gespeichert werden:\n%1\n%2"))
                                 .arg(QDir::toNativeSeparators(fileName), error)
                                 .toLocal8Bit()
                                 .toStdString());
  RememberFolderOf(fileName);
}

void SaveProgramAs(TForm1& form) {
  const TExample* example = FindExample(ViewerState.CurrentExample);
  QString label = example ? QString::fromLatin1(example->Label) : QStringLiteral("titel");
  // Leaves the dot before the suffix as the only one: a label 2.5 gives kavelmor_2_5.c, while the
  // picture's name keeps it as kavelmor-2.5.png.
  label.replace('.', '_');
  const QString file =
      AskForFile(&form, {QString::fromUtf8("Als C-Programm speichern"), QStringLiteral("SaveProgramDialog"),
                         QStringLiteral("kavelmor_%1.c").arg(label), QStringLiteral("C-Programme (*.c)"),
                         QStringLiteral("c"), true, QStandardPaths::DocumentsLocation});
  if (!file.isEmpty()) SaveProgram(form, file);
}

// If RenderPicture throws, setImage is not reached and the clipboard keeps its content. Unlike the
// saved file, the copied image carries no experiment text.
void CopyPicture(TForm1& form) { QApplication::clipboard()->setImage(RenderPicture(form)); }
