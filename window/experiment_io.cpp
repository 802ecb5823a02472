/*
 * Saves the window's state as an experiment, opens one from an experiment file or a PNG, and tells
 * whether the state has moved away from the file in play. ExperimentState takes a snapshot of the
 * controls; CurrentExperiment adds the angle and the call changes for saving. OpenExperiment tries
 * a file's changes on a trial frame before it sets any control. Saving and opening both end in
 * TakeInPlay, which stores the snapshot HasUnsavedChanges compares with. OpenExperiment does not
 * ask about unsaved changes itself, so a caller asks MayLetGoOfChanges first.
 */
#include "window/experiment_io.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <stdexcept>

#include "core/experiment.h"
#include "examples/example_table.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/offscreen.h"
#include "platform/radio_group.h"
#include "platform/save_file.h"
#include "platform/spin_edit.h"
#include "window/calls_window.h"
#include "window/control_groups.h"
#include "window/file_dialog.h"
#include "window/form.h"
#include "window/picture_output.h"

namespace {
const char* const kTitle = "Projekt KAVELMOR";

std::string Named(const QString& fileName) {
  return "Die Datei \u201e" + QDir::toNativeSeparators(fileName).toStdString() + "\u201c";
}

// Goes by the first 8 bytes, the length of the PNG signature, and not by the name. A file that
// cannot be opened counts as no PNG.
bool IsPngFile(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) && IsPng(file.read(8).toStdString());
}

// The file opened or saved is the one in play, with the state the window shows now.
void TakeInPlay(TForm1& form, const QString& fileName, bool picture) {
  // The snapshot comes before the title, which compares the window with it and so loses its
  // asterisk. A control set after this point would count as an unsaved change.
  form.ExperimentInPlay = {fileName, picture, ExperimentState(form), form.Changes()};
  ShowExperimentInTitle(form);
  RememberFolderOf(fileName);
}

// Draws one frame of the window's state with its calls recorded, so that the listing the
// changes are counted in is the frame's own.
void ListFrame(TForm1& form, TFrameChanges& changes, const TControlValues& controls) {
  RequireContext(form.Surface);
  const QSize size = form.Surface->PixelSize();
  TContextResources& resources = form.Resources;
  resources.Update(form.Surface->PixelRatio());
  // Also makes `changes` the object the recording layer reads, and listing stays on afterwards;
  // the callers put both back as they need.
  changes.SetListed(true);
  DrawIntoFramebuffer(size.width(), size.height(), [&] {
    DrawFrame(resources.Glyphs(), size.width(), size.height(), controls, resources.KeptGeometry());
  });
  changes.TakeFrame();
}

bool IsExperimentUrl(const QUrl& url) {
  const QString name = url.toLocalFile();
  return url.isLocalFile() && (name.endsWith(QLatin1String(".kavelmor"), Qt::CaseInsensitive) ||
                               name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive));
}

// Files dropped on the window or on the picture: the first .kavelmor file or PNG opens.
class TDropFilter : public QObject {
 public:
  explicit TDropFilter(TForm1& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // Qt derives the drag enter and move events from QDropEvent, so one cast serves both.
      // Accepting here is what lets a drop follow.
      auto* drag = static_cast<QDropEvent*>(event);
      if (First(drag->mimeData()).isEmpty()) return QObject::eventFilter(watched, event);
      drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      // Copied out now, because the mime data belongs to the drag and cannot be relied on once the
      // drop has ended.
      const QString file = First(drop->mimeData());
      if (file.isEmpty()) return QObject::eventFilter(watched, event);
      drop->acceptProposedAction();
      // Opened once the drop is over: the question about unsaved changes must not keep
      // the program the file came from waiting for the drop's end.
      TForm1* const form = &form_;
      QTimer::singleShot(0, form, [form, file] {
        RunGuarded(form, [form, file] {
          if (MayLetGoOfChanges(*form)) OpenExperiment(*form, file);
        });
      });
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The order in the drop decides: of a text file, a PNG and a .kavelmor file, in that order, the
  // PNG opens.
  static QString First(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
      if (IsExperimentUrl(url)) return url.toLocalFile();
    return {};
  }
  TForm1& form_;
};
}  // namespace

// Leaves the angle and the call changes unset. The angle moves on while the bodies turn, so a
// snapshot holding it would soon differ from the file in play; the changes are compared apart, in
// HasUnsavedChanges.
TExperimentFile ExperimentState(TForm1& form) {
  TExperimentFile experiment;
  const TExample* example = FindExample(ViewerState.CurrentExample);
  experiment.example = example ? example->Label : "";
  const TControlValues controls = form.SampleControls();
  experiment.values[0] = controls.Wert1, experiment.values[1] = controls.Wert2, experiment.values[2] = controls.Wert3;
  experiment.speed = controls.Speed;
  experiment.parallel = !ViewerState.PerspectiveProjection;
  experiment.axes = ViewerState.ShowAxes;
  experiment.motionOn = ViewerState.MotionEnabled;
  experiment.axisItem = std::max(0, form.RadioGroup1->ItemIndex());
  experiment.note = form.NoteEdit->toPlainText().toStdString();
  return experiment;
}

bool HasUnsavedChanges(TForm1& form) {
  const TExperimentInPlay& inPlay = form.ExperimentInPlay;
  // Without a file in play the answer is no, whatever has been set, so neither the question nor
  // the asterisk appears.
  return !inPlay.fileName.isEmpty() && (form.Changes() != inPlay.changes || ExperimentState(form) != inPlay.state);
}

void ShowExperimentInTitle(TForm1& form) {
  const QString& fileName = form.ExperimentInPlay.fileName;
  // One arg call with all three texts replaces in a single pass, so a file name containing %2
  // stays as it is.
  const QString title =
      fileName.isEmpty() ? QLatin1String(kTitle)
                         : QStringLiteral("%1%2 \u2013 %3")
                               .arg(QFileInfo(fileName).fileName(),
                                    HasUnsavedChanges(form) ? QStringLiteral("*") : QString(), QLatin1String(kTitle));
  if (form.windowTitle() != title) form.setWindowTitle(title);
}

// True lets the caller replace the state: nothing was unsaved, the user discarded it, or saving
// went through. Cancelling and a save that throws both give false.
bool MayLetGoOfChanges(TForm1& form) {
  if (!HasUnsavedChanges(form)) return true;
  // A copy, since saving replaces form.ExperimentInPlay while the name is still in use.
  const TExperimentInPlay inPlay = form.ExperimentInPlay;
  QMessageBox box(QMessageBox::Warning, QLatin1String(kTitle),
                  QString::fromUtf8("\u00c4nderungen am Versuch \u201e%1\u201c speichern?")
                      .arg(QFileInfo(inPlay.fileName).fileName()),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &form);
  box.setObjectName(QStringLiteral("SaveQuestion"));
  box.setInformativeText(QString::fromUtf8("Ohne Speichern gehen sie verloren."));
  box.button(QMessageBox::Save)->setText(QStringLiteral("Speichern"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("Verwerfen"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  const QMessageBox::StandardButton answer =
      box.clickedButton() != nullptr ? box.standardButton(box.clickedButton()) : QMessageBox::Cancel;
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  try {
    if (inPlay.picture) {
      SavePicture(form, inPlay.fileName);
    } else {
      SaveExperiment(form, inPlay.fileName);
    }
  } catch (const std::exception& error) {
    ShowErrorBox(&form, QString::fromLocal8Bit(error.what()));
    return false;
  }
  return true;
}

void PictureSaved(TForm1& form, const QString& fileName) {
  const TExperimentInPlay& inPlay = form.ExperimentInPlay;
  // Only saving over the picture in play renews the snapshot; a picture saved elsewhere, or while
  // an experiment file is in play, changes nothing here. Comparing as QFileInfo lets two spellings
  // of one path match.
  if (inPlay.picture && QFileInfo(fileName) == QFileInfo(inPlay.fileName)) TakeInPlay(form, fileName, true);
}

TExperimentFile CurrentExperiment(TForm1& form) {
  TExperimentFile experiment = ExperimentState(form);
  experiment.angle = experiment.axisItem == 0 ? 0.0f : ViewerState.RotationAngle;
  const TControlValues controls = form.SampleControls();
  // The changes as lines of the listing of this very frame. Without a change there is
  // nothing to count: the listing kept may be of a frame before another example was
  // chosen, whose changes went with it.
  TFrameChanges& changes = form.FrameChanges();
  if (!changes.Changes().empty()) {
    const bool listed = changes.Listed();
    ListFrame(form, changes, controls);
    changes.SetListed(listed);
    experiment.changes = ListedChanges(changes);
  }
  return experiment;
}

void SaveExperiment(TForm1& form, const QString& fileName) {
  // The text is complete before SaveFileWhole is called, so a failure while building it leaves the
  // file on disk alone.
  const std::string text = ExperimentText(CurrentExperiment(form));
  const QString error = SaveFileWhole(fileName, [&](QIODevice& file) {
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  });
  if (!error.isEmpty())
    throw std::runtime_error(QString(QStringLiteral("Der Versuch konnte nicht gespeichert werden:\n%1\n%2"))
                                 .arg(QDir::toNativeSeparators(fileName), error)
                                 .toLocal8Bit()
                                 .toStdString());
  TakeInPlay(form, fileName, false);
}

void SaveExperimentAs(TForm1& form) {
  const TExample* example = FindExample(ViewerState.CurrentExample);
  const QString file = AskForFile(
      &form, {QString::fromUtf8("Versuch speichern"), QStringLiteral("SaveExperimentDialog"),
              QStringLiteral("versuch-%1.kavelmor").arg(example ? QString::fromLatin1(example->Label) : "titel"),
              QStringLiteral("KAVELMOR-Versuche (*.kavelmor)"), QStringLiteral("kavelmor"), true,
              QStandardPaths::DocumentsLocation});
  if (!file.isEmpty()) SaveExperiment(form, file);
}

// Works in two stages: the file, its example and its changes are tested while the window keeps its
// old state, and only then are the controls set. A refusal is thrown with its reason as local
// 8-bit text.
void OpenExperiment(TForm1& form, const QString& fileName) {
  const std::string name = Named(fileName);
  TExperimentFile experiment;
  // Each check returns its reason, empty when all is well; the second runs only if the first
  // passed, since it needs the experiment read.
  std::string why = ReadExperimentFile(fileName.toLocal8Bit().toStdString(), experiment);
  int8_t code = 0;
  if (why.empty()) why = ExperimentExample(experiment, name, code);
  if (!why.empty()) throw std::runtime_error(QString::fromStdString(why).toLocal8Bit().toStdString());
  const TControlValues controls = ExperimentControls(experiment, code);

  // The changes are tried on a frame of the experiment's state first: refused, nothing
  // of the window has changed.
  TFrameChanges trial;
  {
    // The trial frame is drawn from the global ViewerState, so the experiment's state has to stand
    // there for a while. The copy goes back on success, refusal and exception alike.
    const TViewerState before = ViewerState;
    TFrameChanges& kept = form.FrameChanges();
    std::optional<TRefusedChange> refused;
    try {
      ViewerState.CurrentExample = code;
      ViewerState.PerspectiveProjection = !experiment.parallel;
      ViewerState.ShowAxes = experiment.axes;
      ChooseRotation(experiment.axisItem);
      ViewerState.RotationAngle = experiment.angle;
      if (!experiment.changes.empty()) {
        ListFrame(form, trial, controls);
        refused = TakeListingChanges(trial, experiment.changes);
      }
    } catch (...) {
      // The trial object dies as the exception leaves, so the recording layer must be given back
      // to the window's changes first.
      ViewerState = before;
      kept.SetListed(kept.Listed());
      throw;
    }
    ViewerState = before;
    kept.SetListed(kept.Listed());  // the recording layer reads the window's changes again
    if (refused)
      throw std::runtime_error(
          QString::fromStdString(RefusedChangeMessage(name, experiment.changes, *refused)).toLocal8Bit().toStdString());
  }

  // Taken: every control set as a student sets it, then the changes.
  if (const TExample* example = FindExample(code)) {
    // ExampleItems runs parallel to Examples: the distance from the table's start is the menu
    // item's index, 2 for the third entry. Choosing an example drops the changes made before, so
    // the file's own go in only further down.
    form.Fall1Click(form.ExampleItems[static_cast<size_t>(example - Examples.data())]);
  } else {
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
  // Selecting an item already selected fires nothing, so the handler is called outright.
  form.RadioGroup1Click();
  ViewerState.RotationAngle = experiment.angle;
  form.RadioGroup2->Item(experiment.parallel ? 1 : 0)->setChecked(true);
  form.RadioGroup2Click();
  // Setting a mark from the program does not run the click handler, so state and mark are each
  // set.
  ViewerState.ShowAxes = experiment.axes;
  form.CheckBox1->setChecked(experiment.axes);
  ViewerState.MotionEnabled = experiment.motionOn;
  form.CheckBox2->setChecked(experiment.motionOn);
  // The assignment replaces the whole object, so the window's own choice whether frames are listed
  // is saved first and put back.
  const bool listed = form.FrameChanges().Listed();
  form.FrameChanges() = trial;
  form.FrameChanges().SetListed(listed);
  form.ClearFrameHistory();  // an experiment opened starts with no step to undo
  form.NoteEdit->setPlainText(QString::fromStdString(experiment.note));
  if (!experiment.note.empty()) form.Workspace.OpenPane(form.NotePane);
  // Comes after the controls, the changes and the note, because it takes the snapshot. The file's
  // contents decide whether a later save writes a picture or an experiment file.
  TakeInPlay(form, fileName, IsPngFile(fileName));
  form.DrawChangeSoon();
}

void OpenExperimentAs(TForm1& form) {
  const QString file =
      AskForFile(&form, {QString::fromUtf8("Versuch \u00f6ffnen"), QStringLiteral("OpenExperimentDialog"), QString(),
                         QStringLiteral("KAVELMOR-Versuche und Bilder (*.kavelmor *.png);;Alle Dateien (*)"), QString(),
                         false, QStandardPaths::DocumentsLocation});
  // The question comes after the dialog, so choosing no file never raises it.
  if (!file.isEmpty() && MayLetGoOfChanges(form)) OpenExperiment(form, file);
}

void MakeExperimentParts(TForm1& form) {
  auto* filter = new TDropFilter(form);
  form.setAcceptDrops(true);
  form.installEventFilter(filter);
  form.Surface->installEventFilter(filter);
  TForm1* const f = &form;
  // Texts are compared, not edits counted: a note typed back to its saved wording loses the
  // asterisk again if nothing else differs.
  QObject::connect(form.NoteEdit, &QPlainTextEdit::textChanged, f, [f] { ShowExperimentInTitle(*f); });
}
