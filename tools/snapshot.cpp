// kavelmor-snapshot: renders one frame of the viewer, exactly as the viewer draws it in
// a client area of the given size and state, into a PNG file.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "core/c_program.h"
#include "core/context_resources.h"
#include "core/experiment.h"
#include "core/explain.h"
#include "core/explain_json.h"
#include "core/frame.h"
#include "core/frame_changes.h"
#include "platform/offscreen.h"
#include "platform/save_file.h"
#include "platform/startup.h"
#include "tools/snapshot_args.h"

int main(int argc, char** argv) {
  SnapshotOptions options;
  bool fileRefused = false;
  const std::string error = ParseSnapshotArgs(std::vector<std::string>(argv + 1, argv + argc), options, &fileRefused);
  if (!error.empty()) {
    std::fprintf(stderr, fileRefused ? "kavelmor-snapshot: %s\n" : "kavelmor-snapshot: %s (see --help)\n",
                 error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kSnapshotUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kavelmor-snapshot %s\n", KAVELMOR_VERSION);
    return 0;
  }

  if (!options.calls.empty() && options.calls != "-" &&
      SameFile(QString::fromLocal8Bit(options.out.c_str()), QString::fromLocal8Bit(options.calls.c_str()))) {
    std::fprintf(stderr, "kavelmor-snapshot: --out and --calls name the same file '%s' (see --help)\n",
                 options.calls.c_str());
    return 2;
  }

  for (const std::string& other : {options.out, options.calls})
    if (!options.program.empty() && !other.empty() && other != "-" &&
        SameFile(QString::fromLocal8Bit(options.program.c_str()), QString::fromLocal8Bit(other.c_str()))) {
      std::fprintf(stderr, "kavelmor-snapshot: --program names the same file as --out or --calls '%s' (see --help)\n",
                   options.program.c_str());
      return 2;
    }

  int qtArgc = 1;  // the options are ours, not Qt's
  const auto application = StartApplication<QGuiApplication>(qtArgc, argv, "kavelmor-snapshot");
  if (!application) return 1;

  std::string why;
  OffscreenTarget target;
  if (!target.Create(options.pixelWidth, options.pixelHeight, why)) {
    std::fprintf(stderr, "kavelmor-snapshot: %s\n", why.c_str());
    return 1;
  }
  TContextResources resources([&target] {
    target.MakeCurrent();
    return true;
  });
  resources.Make(options.scale);
  const TGlyphSets& glyphs = resources.Glyphs();
  ChooseRotation(options.axisItem);
  ViewerState.RotationAngle = static_cast<float>(options.angle);
  ViewerState.PerspectiveProjection = !options.parallel;
  ViewerState.ShowAxes = options.axes;
  ViewerState.CurrentExample = options.example;
  TFrameChanges changes;
  if (!options.changes.empty()) {
    // The changes are read against the listing of the frame as the example draws it.
    const TViewerState start = ViewerState;
    changes.SetListed(true);
    DrawFrame(glyphs, options.pixelWidth, options.pixelHeight, options.controls);
    changes.TakeFrame();
    ViewerState = start;
    // Line numbers of the same listing: what is put in or left out moves none of them.
    if (const auto refused = TakeListingChanges(changes, options.changes)) {
      const TExperimentChange& change = options.changes[refused->index];
      if (options.changesFromFile)
        std::fprintf(stderr, "kavelmor-snapshot: %s\n",
                     RefusedChangeMessage(options.openName, options.changes, *refused).c_str());
      else if (change.kind == TExperimentChange::Kind::Set)
        std::fprintf(stderr, "kavelmor-snapshot: --set '%d=%s': %s (see --help)\n", change.line, change.call.c_str(),
                     refused->why.c_str());
      else if (change.kind == TExperimentChange::Kind::Remove)
        std::fprintf(stderr, "kavelmor-snapshot: --remove %d: %s (see --help)\n", change.line, refused->why.c_str());
      else
        std::fprintf(stderr, "kavelmor-snapshot: --insert '%d=%s': %s (see --help)\n", change.line, change.call.c_str(),
                     refused->why.c_str());
      return 2;
    }
  }
  changes.SetListed(!options.calls.empty());
  DrawFrame(glyphs, options.pixelWidth, options.pixelHeight, options.controls);
  changes.TakeFrame();
  const QImage image = target.Read();
  std::string explanation;
  if (options.explainX >= 0) {
    // The frame again, taken apart at the pixel; the picture above is the one written.
    try {
      explanation = ExplanationJson(ExplainPixel(glyphs, options.pixelWidth, options.pixelHeight, options.controls,
                                                 options.explainX, options.explainY));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "kavelmor-snapshot: cannot explain the pixel: %s\n", error.what());
      return 1;
    }
  }
  std::string program;
  if (!options.program.empty()) {
    std::string why;
    const std::optional<std::string> written =
        FrameAsCProgram(glyphs, options.pixelWidth, options.pixelHeight, options.controls, why, options.experiment.note,
                        resources.KeptGeometry());
    if (!written) {
      std::fprintf(stderr, "kavelmor-snapshot: --program: %s\n", why.c_str());
      return 2;
    }
    program = *written;
  }
  resources.Free();

  // Written whole or not at all: no picture without its listing, nothing left of a failed run.
  std::string listing;
  const TFrameListing& listed = changes.Listing();
  for (size_t k = 0; k < listed.lines.size(); ++k) {
    listing += listed.lines[k];
    // A changed line says what the example itself calls there, a line put in that it is
    // not the example's; a line left out stands commented out.
    if (listed.KindOf(k) == TLineKind::Inserted)
      listing += "  // eingef\u00fcgt, nicht im Beispiel";
    else if (listed.KindOf(k) != TLineKind::LeftOut && changes.IsChanged(k))
      listing += "  // ge\u00e4ndert, im Beispiel: " + listed.originals[k];
    listing += "\n";
  }
  const auto text = [](const std::string& content) {
    return [&content](QIODevice& file) {
      return file.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size());
    };
  };
  std::vector<OutputFile> outputs = {{QString::fromLocal8Bit(options.out.c_str()), [&](QIODevice& file) {
                                        return WritePngWithExperiment(file, image, ExperimentText(options.experiment));
                                      }}};
  if (!options.calls.empty()) outputs.push_back({QString::fromLocal8Bit(options.calls.c_str()), text(listing)});
  if (!options.program.empty()) outputs.push_back({QString::fromLocal8Bit(options.program.c_str()), text(program)});
  if (!explanation.empty()) outputs.push_back({QStringLiteral("-"), text(explanation)});
  if (const QString why = SaveFilesWhole(outputs); !why.isEmpty()) {
    std::fprintf(stderr, "kavelmor-snapshot: cannot write %s\n", why.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
