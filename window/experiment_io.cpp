/*
 * Writes the window's state to an experiment file and sets the window from such a file or a PNG,
 * chosen in a dialog or dropped. Saving runs from CurrentExperiment through ExperimentText to
 * SaveFileWhole. Opening has two halves: the file is read and its changes are tried on a borrowed
 * ViewerState, and only then are the controls set. Changes to calls are stored by their place in a
 * frame's listing, so both directions draw a frame with ListFrame when there are changes. Refusals
 * and failed saves are thrown as exceptions with the message for the user.
 */
#include "window/experiment_io.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUndoStack>
#include <QUrl>
#include <stdexcept>

#include "core/example_table.h"
#include "core/experiment.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/offscreen.h"
#include "platform/radio_group.h"
#include "platform/save_file.h"
#include "platform/spin_edit.h"
#include "window/calls_window.h"
#include "window/control_groups.h"
#include "window/form.h"
#include "window/picture_output.h"

namespace {
const char* const kTitle = "Projekt KAVELMOR";

std::string Named(const QString& fileName) {
  return "Die Datei \u201e" + QDir::toNativeSeparators(fileName).toStdString() + "\u201c";
}

void NameInTitle(TForm1& form, const QString& fileName) {
  form.setWindowTitle(QStringLiteral("%1 \u2013 %2").arg(QFileInfo(fileName).fileName(), QLatin1String(kTitle)));
}

// Draws one frame of the window's state with its calls recorded, so that the listing the
// changes are counted in is the frame's own.
void ListFrame(TForm1& form, TFrameChanges& changes, const TControlValues& controls) {
  // The GL context has to be current before the resources are updated or anything is drawn.
  RequireContext(form.Surface);
  const QSize size = form.Surface->PixelSize();
  TContextResources& resources = form.Resources;
  resources.Update(form.Surface->PixelRatio());
  // Switched on before the drawing, so that this frame's calls are recorded, and left on: a caller
  // that passes the window's own changes has to put the old setting back.
  changes.SetListed(true);
  DrawIntoFramebuffer(size.width(), size.height(), [&] {
    DrawFrame(resources.Glyphs(), size.width(), size.height(), controls, resources.KeptGeometry());
  });
  changes.TakeFrame();
}

QString Folder() {
  // The system may name a documents folder that does not exist; the home folder stands in for it
  // then.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return folder;
}

bool IsExperimentUrl(const QUrl& url) {
  // Judged by the ending alone, in upper or lower case; whether the file holds an experiment is
  // found out when it is opened.
  const QString name = url.toLocalFile();
  return url.isLocalFile() && (name.endsWith(QLatin1String(".kavelmor"), Qt::CaseInsensitive) ||
                               name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive));
}

// Files dropped on the window or on the picture: the first .kavelmor file or PNG opens.
class TDropFilter : public QObject {
 public:
  // A child of the form, so it is deleted with the form it refers to.
  explicit TDropFilter(TForm1& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // Enter and move events derive from QDropEvent in Qt, so one cast serves both. Unless they
      // are accepted, no drop follows.
      auto* drag = static_cast<QDropEvent*>(event);
      if (First(drag->mimeData()).isEmpty()) return QObject::eventFilter(watched, event);
      drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString file = First(drop->mimeData());
      if (file.isEmpty()) return QObject::eventFilter(watched, event);
      drop->acceptProposedAction();
      // OpenExperiment reports a refusal by throwing, so it is run through RunGuarded and not bare
      // inside Qt's event delivery.
      TForm1* const form = &form_;
      RunGuarded(form, [form, file] { OpenExperiment(*form, file); });
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static QString First(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    // The first fitting file wins and the rest are ignored: of "a.txt", "b.PNG" and "c.kavelmor",
    // "b.PNG" is opened.
    for (const QUrl& url : data->urls())
      if (IsExperimentUrl(url)) return url.toLocalFile();
    return {};
  }
  TForm1& form_;
};
}  // namespace

TExperimentFile CurrentExperiment(TForm1& form) {
  TExperimentFile experiment;
  const TExample* example = FindExample(ViewerState.CurrentExample);
  experiment.example = example ? example->Label : "";
  const TControlValues controls = form.SampleControls();
  experiment.values[0] = controls.Wert1, experiment.values[1] = controls.Wert2, experiment.values[2] = controls.Wert3;
  experiment.speed = controls.Speed;
  experiment.parallel = !ViewerState.PerspectiveProjection;
  experiment.axes = ViewerState.ShowAxes;
  experiment.motionOn = ViewerState.MotionEnabled;
  // A negative index, with no item selected, is stored as item 0, no motion.
  experiment.axisItem = std::max(0, form.RadioGroup1->ItemIndex());
  // Without an axis the angle is stored as 0, whatever ViewerState still holds.
  experiment.angle = experiment.axisItem == 0 ? 0.0f : ViewerState.RotationAngle;
  // The changes as lines of the listing of this very frame. Without a change there is
  // nothing to count: the listing kept may be of a frame before another example was
  // chosen, whose changes went with it.
  TFrameChanges& changes = form.FrameChanges();
  if (!changes.Changes().empty()) {
    // ListFrame turns the listing on; the window's own setting is kept here and put back after the
    // frame.
    const bool listed = changes.Listed();
    ListFrame(form, changes, controls);
    changes.SetListed(listed);
    experiment.changes = ListedChanges(changes);
  }
  experiment.note = form.NoteEdit->toPlainText().toStdString();
  return experiment;
}

void SaveExperiment(TForm1& form, const QString& fileName) {
  const std::string text = ExperimentText(CurrentExperiment(form));
  // A write that takes fewer bytes than the text has counts as failed, not only one that reports
  // an error.
  const QString error = SaveFileWhole(fileName, [&](QIODevice& file) {
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  });
  if (!error.isEmpty())
    throw std::runtime_error(QString(QStringLiteral("Der Versuch konnte nicht gespeichert werden:\n%1\n%2"))
                                 .arg(QDir::toNativeSeparators(fileName), error)
                                 .toLocal8Bit()
                                 .toStdString());
  // Reached only after a successful save, so the title does not name a file that was not written.
  NameInTitle(form, fileName);
}

void SaveExperimentAs(TForm1& form) {
  const TExample* example = FindExample(ViewerState.CurrentExample);
  const QString name =
      QStringLiteral("versuch-%1.kavelmor").arg(example ? QString::fromLatin1(example->Label) : "titel");
  QFileDialog dialog(&form, QString::fromUtf8("Versuch speichern"), QDir(Folder()).filePath(name),
                     QStringLiteral("KAVELMOR-Versuche (*.kavelmor)"));
  dialog.setObjectName(QStringLiteral("SaveExperimentDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("kavelmor"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveExperiment(form, dialog.selectedFiles().first());
}

// Throws when the file cannot be read, names no usable example or holds a change that is refused.
// These checks come before the first control is set.
void OpenExperiment(TForm1& form, const QString& fileName) {
  const std::string name = Named(fileName);
  TExperimentFile experiment;
  std::string why = ReadExperimentFile(fileName.toLocal8Bit().toStdString(), experiment);
  int8_t code = 0;
  if (why.empty()) why = ExperimentExample(experiment, name, code);
  // The message is kept as UTF-8 and turned into the local 8-bit encoding for the exception's
  // text, as in SaveExperiment.
  if (!why.empty()) throw std::runtime_error(QString::fromStdString(why).toLocal8Bit().toStdString());
  const TControlValues controls = ExperimentControls(experiment, code);

  // The changes are tried on a frame of the experiment's state first: refused, nothing
  // of the window has changed.
  TFrameChanges trial;
  {
    // The frame is drawn from the global ViewerState, so the experiment's state is put there for
    // the trial and the window's own is restored on every way out.
    const TViewerState before = ViewerState;
    TFrameChanges& kept = form.FrameChanges();
    std::optional<TRefusedChange> refused;
    try {
      ViewerState.CurrentExample = code;
      ViewerState.PerspectiveProjection = !experiment.parallel;
      ViewerState.ShowAxes = experiment.axes;
      // The rotation is chosen before the angle is set, here and in the second half, so that the
      // file's angle has the last word.
      ChooseRotation(experiment.axisItem);
      ViewerState.RotationAngle = experiment.angle;
      if (!experiment.changes.empty()) {
        ListFrame(form, trial, controls);
        refused = TakeListingChanges(trial, experiment.changes);
      }
    } catch (...) {
      ViewerState = before;
      kept.SetListed(kept.Listed());
      throw;
    }
    // Restored before a refusal is thrown, so that the window goes on with the state it had.
    ViewerState = before;
    kept.SetListed(kept.Listed());  // the recording layer reads the window's changes again
    if (refused)
      throw std::runtime_error(
          QString::fromStdString(RefusedChangeMessage(name, experiment.changes, *refused)).toLocal8Bit().toStdString());
  }

  // Taken: every control set as a student sets it, then the changes.
  if (const TExample* example = FindExample(code)) {
    // The pointer's distance from the start of the table is the example's index, which also picks
    // its menu item. This comes before the values, so that those from the file are the ones that
    // remain.
    form.Fall1Click(form.ExampleItems[static_cast<size_t>(example - Examples.data())]);
  } else {
    // No example belongs to the code, so the title state is set by hand: no changes, no message,
    // and the general help texts.
    ViewerState.CurrentExample = 0;
    form.FrameChanges().ResetAll();
    form.CallsWindow->ClearMessage();
    ShowValueHelp(form);
  }
  form.Wert1->SetValue(controls.Wert1);
  form.Wert2->SetValue(controls.Wert2);
  form.Wert3->SetValue(controls.Wert3);
  form.SpinEdit1->SetValue(controls.Speed);
  form.RadioGroup1->Item(experiment.axisItem)->setChecked(true);
  // Called outright, because a radio group reports only a change of selection: if the item was
  // already chosen, nothing would fire.
  form.RadioGroup1Click();
  ViewerState.RotationAngle = experiment.angle;
  form.RadioGroup2->Item(experiment.parallel ? 1 : 0)->setChecked(true);
  form.RadioGroup2Click();
  // Setting the mark from the program does not emit clicked, so the state and the mark are each
  // set, here and for the motion.
  ViewerState.ShowAxes = experiment.axes;
  form.CheckBox1->setChecked(experiment.axes);
  ViewerState.MotionEnabled = experiment.motionOn;
  form.CheckBox2->setChecked(experiment.motionOn);
  // The trial's changes replace the window's whole set, and an experiment without changes brings
  // an empty one. Whether calls are listed belongs to the window, so that setting is carried over.
  const bool listed = form.FrameChanges().Listed();
  form.FrameChanges() = trial;
  form.FrameChanges().SetListed(listed);
  form.ClearFrameHistory();  // an experiment opened starts with no step to undo
  form.NoteEdit->setPlainText(QString::fromStdString(experiment.note));
  // The pane is opened only for a note that has text; an empty note still replaces the old one but
  // leaves the pane as it is.
  if (!experiment.note.empty()) form.Workspace.OpenPane(form.NotePane);
  NameInTitle(form, fileName);
  form.DrawChangeSoon();
}

void OpenExperimentAs(TForm1& form) {
  QFileDialog dialog(&form, QString::fromUtf8("Versuch \u00f6ffnen"), Folder(),
                     QStringLiteral("KAVELMOR-Versuche und Bilder (*.kavelmor *.png);;Alle Dateien (*)"));
  dialog.setObjectName(QStringLiteral("OpenExperimentDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenExperiment(form, dialog.selectedFiles().first());
}

void MakeExperimentParts(TForm1& form) {
  // One filter serves both widgets. It has to be installed on each, as a filter sees only the
  // events of the objects it is installed on, and the surface must exist by now.
  auto* filter = new TDropFilter(form);
  form.setAcceptDrops(true);
  form.installEventFilter(filter);
  form.Surface->installEventFilter(filter);
}
